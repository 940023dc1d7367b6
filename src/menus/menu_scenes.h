#pragma once
// The small components of the menu scenes: each scene hides the pick-up windows before its
// first frame, and each has its way back.
#include <string>

#include "platform/engine.h"
#include "platform/ui/ui.h"

// Changes scene behind the loading screen.
void MenuSceneChange(const std::string& name);
// Hides the pick-up windows, as every menu scene does first.
void MenuHidePickUps();

// A button that changes to a named scene behind the loading screen (the story list's way
// back, which has no component of its own).
class C_SceneChangeButton : public eng::Component {
    PURRO_COMPONENT(C_SceneChangeButton)
public:
    std::string m_NextSceneName;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_NextSceneName);
    }
    template <class V>
    static void Methods(V& v) {
        v("ButtonPush", &C_SceneChangeButton::ButtonPush);
    }
    void ButtonPush() { MenuSceneChange(m_NextSceneName); }
};
