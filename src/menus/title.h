#pragma once
// The title screen (music, volumes, random speech, version, a touch to go on) and the title
// menu with its four buttons.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui/ui.h"

class C_TitleMain : public eng::Component {
    PURRO_COMPONENT(C_TitleMain)
public:
    enum class en_NowProc { Create = 0, StartInit = 1, StartEndInit = 2, Main = 3 };
    en_NowProc m_NowProc = en_NowProc::Create;
    // The start line, told in the words of the device at hand: its own text (a touch) stays on
    // a touch screen; elsewhere it shows the text m_DesktopStartTextId names.
    eng::Ref<eng::RichText> m_StartText;
    std::string m_DesktopStartTextId;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_StartText);
        PURRO_FIELD(m_DesktopStartTextId);
    }
    // The text id of the start line for a device with or without a touch screen ("": keep it).
    std::string StartTextId(bool touchScreen) const;
    void Start() override;
    // Applies the stored volumes once, on the first frame.
    void Update() override;
};

class C_TitleAction : public eng::Component {
    PURRO_COMPONENT(C_TitleAction)
public:
    eng::Ref<eng::GameObject> m_LoadingUI;
    eng::AsyncOperation* m_Async = nullptr;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_LoadingUI);
    }
    template <class V>
    static void Methods(V& v) {
        v("StartButtonPush", &C_TitleAction::StartButtonPush);
    }
    void Update() override { TouchCheck(); }
    // A press of the primary pointer (mouse button or touch) goes on to the title menu.
    void TouchCheck();
    // The same for keys and pads: the start prompt, which the pointer does not hit.
    void StartButtonPush();
};

class C_TitleMenuMain : public eng::Component {
    PURRO_COMPONENT(C_TitleMenuMain)
public:
    template <class V>
    void Fields(V&) {}
    void Start() override;
};

class C_TitleMenu : public eng::Component {
    PURRO_COMPONENT(C_TitleMenu)
public:
    template <class V>
    void Fields(V&) {}
    template <class V>
    static void Methods(V& v) {
        v("GameStartButtonPush", &C_TitleMenu::GameStartButtonPush);
        v("CustomButtonPush", &C_TitleMenu::CustomButtonPush);
        v("OptionButtonPush", &C_TitleMenu::OptionButtonPush);
        v("StoryButtonPush", &C_TitleMenu::StoryButtonPush);
        v("QuitButtonPush", &C_TitleMenu::QuitButtonPush);
    }
    void GameStartButtonPush();
    void CustomButtonPush();
    void OptionButtonPush();
    void StoryButtonPush();
    // Saves the progress and ends the program.
    void QuitButtonPush();
};

// Shows "v" and the build's version.
class C_VersionText : public eng::Component {
    PURRO_COMPONENT(C_VersionText)
public:
    eng::Ref<eng::RichText> m_VersionText;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_VersionText);
    }
    void Start() override;
};

PURRO_ENUM(C_TitleMain::en_NowProc, Create, StartInit, StartEndInit, Main)
