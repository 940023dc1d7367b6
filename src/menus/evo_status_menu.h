#pragma once
// The evolution status scene (a preview character in the chosen form) and the form buttons
// of the evolution list that lead to it.
#include <string>

#include "platform/engine.h"
#include "platform/ui/ui.h"

// A column of the evolution list (and the scroll view of the story list).
class C_EvoCharaScrollbar : public eng::Component {
    PURRO_COMPONENT(C_EvoCharaScrollbar)
public:
    eng::Ref<eng::RichText> m_BlockNameText;
    eng::Ref<eng::GameObject> m_CharaScrollbarPoint;  // the buttons go under it
    template <class V>
    void Fields(V& v) {
        v("m_BlockNameText", m_BlockNameText);
        v("m_CharaScrollbarPoint", m_CharaScrollbarPoint);
    }
};

// Builds the evolution list: a column per evolution block, a button per form.
class C_CharaEvoListButtonMaster : public eng::Component {
    PURRO_COMPONENT(C_CharaEvoListButtonMaster)
public:
    static constexpr float kColumnSpacing = 430;
    static constexpr float kButtonSpacing = 400;
    eng::PrefabRef m_EvoCharaButtonPrefabObj;
    eng::PrefabRef m_EvoCharaScrollViewPrefabObj;
    template <class V>
    void Fields(V& v) {
        v("m_EvoCharaButtonPrefabObj", m_EvoCharaButtonPrefabObj);
        v("m_EvoCharaScrollViewPrefabObj", m_EvoCharaScrollViewPrefabObj);
    }
    void Start() override;
};

class C_EvoCharaButton : public eng::Component {
    PURRO_COMPONENT(C_EvoCharaButton)
public:
    eng::Ref<eng::Image> m_Sprite;
    eng::Ref<eng::RichText> m_CharaNameText;
    eng::Ref<eng::RichText> m_RateNumText;
    eng::Ref<eng::GameObject> m_UnKnownObj;
    std::string m_EvoName;
    template <class V>
    void Fields(V& v) {
        v("m_Sprite", m_Sprite);
        v("m_CharaNameText", m_CharaNameText);
        v("m_RateNumText", m_RateNumText);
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
