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

// ---- custom menu ----
class C_CharaCustomMain : public eng::Component {
    PURRO_COMPONENT(C_CharaCustomMain)
public:
    template <class V>
    void Fields(V&) {}
    void Start() override;
};

class C_CustomMenu : public eng::Component {
    PURRO_COMPONENT(C_CustomMenu)
public:
    template <class V>
    void Fields(V&) {}
    template <class V>
    static void Methods(V& v) {
        v("ReturnToModeSelect", &C_CustomMenu::ReturnToModeSelect);
    }
    void ReturnToModeSelect();
};

// ---- stories ----
class C_StoryPartMain : public eng::Component {
    PURRO_COMPONENT(C_StoryPartMain)
public:
    template <class V>
    void Fields(V&) {}
    void Start() override;
};

// Builds the story list: a button per story, locked ones under a cover with their hint.
class C_StoryListButtonMaster : public eng::Component {
    PURRO_COMPONENT(C_StoryListButtonMaster)
public:
    static constexpr float kButtonSpacing = 170;
    eng::PrefabRef m_StorySelectButtonPrefabObj;
    eng::PrefabRef m_StorySelectButtonScrollViewPrefabObj;
    template <class V>
    void Fields(V& v) {
        v("m_StorySelectButtonPrefabObj", m_StorySelectButtonPrefabObj);
        v("m_StorySelectButtonScrollViewPrefabObj", m_StorySelectButtonScrollViewPrefabObj);
    }
    void Start() override;
};

// One story of the story list; opens the reader unless its cover is up.
class C_StorySelectButton : public eng::Component {
    PURRO_COMPONENT(C_StorySelectButton)
public:
    eng::Ref<eng::RichText> m_StoryNameText;
    eng::Ref<eng::RichText> m_IDNumText;
    eng::Ref<eng::RichText> m_UnlockText;
    eng::Ref<eng::GameObject> m_UnKnownObj;
    std::string m_StoryName;
    template <class V>
    void Fields(V& v) {
        v("m_StoryNameText", m_StoryNameText);
        v("m_IDNumText", m_IDNumText);
        v("m_UnlockText", m_UnlockText);
        v("m_UnKnownObj", m_UnKnownObj);
        v("m_StoryName", m_StoryName);
    }
    template <class V>
    static void Methods(V& v) {
        v("StorySelectButtonPush", &C_StorySelectButton::StorySelectButtonPush);
    }
    void StorySelectButtonPush();
};

// The story reader.
class C_StoryPart : public eng::Component {
    PURRO_COMPONENT(C_StoryPart)
public:
    template <class V>
    void Fields(V&) {}
    template <class V>
    static void Methods(V& v) {
        v("ReturnToStorySelectMenu", &C_StoryPart::ReturnToStorySelectMenu);
    }
    void ReturnToStorySelectMenu();
};

// A button that changes to a named scene behind the loading screen (the story list's way
// back, which has no component of its own).
class C_SceneChangeButton : public eng::Component {
    PURRO_COMPONENT(C_SceneChangeButton)
public:
    std::string m_NextSceneName;
    template <class V>
    void Fields(V& v) {
        v("m_NextSceneName", m_NextSceneName);
    }
    template <class V>
    static void Methods(V& v) {
        v("ButtonPush", &C_SceneChangeButton::ButtonPush);
    }
    void ButtonPush() { MenuSceneChange(m_NextSceneName); }
};
