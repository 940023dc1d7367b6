#pragma once
// The evolution status scene (a preview character in the chosen form) and the form buttons
// of the evolution list that lead to it.
#include <string>

#include "platform/engine.h"

class C_EvoCharaButton : public eng::Component {
    PURRO_COMPONENT(C_EvoCharaButton)
public:
    eng::Ref<eng::GameObject> m_UnKnownObj;
    std::string m_EvoName;
    template <class V>
    void Fields(V& v) {
        v("m_UnKnownObj", m_UnKnownObj);
        v("m_EvoName", m_EvoName);
    }
    template <class V>
    static void Methods(V& v) {
        v("EvoCharaButtonPush", &C_EvoCharaButton::EvoCharaButtonPush);
    }
    // Unless the form is still covered: it becomes the current form, and its status opens.
    void EvoCharaButtonPush();
};

class C_EvoStatusMenu : public eng::Component {
    PURRO_COMPONENT(C_EvoStatusMenu)
public:
    template <class V>
    void Fields(V&) {}
    template <class V>
    static void Methods(V& v) {
        v("ReturnToCustomMenu", &C_EvoStatusMenu::ReturnToCustomMenu);
    }
    void ReturnToCustomMenu();
};

class C_EvoStatusMenuMain : public eng::Component {
    PURRO_COMPONENT(C_EvoStatusMenuMain)
public:
    eng::Ref<eng::GameObject> m_PlayerObj;
    template <class V>
    void Fields(V& v) {
        v("m_PlayerObj", m_PlayerObj);
    }
    void Start() override;
};
