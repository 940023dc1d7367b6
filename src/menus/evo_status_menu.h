#pragma once
// The evolution status scene (a preview character in the chosen form) and the form buttons
// of the evolution list that lead to it.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui/ui.h"

struct C_EvolutionChara;

// A column of the evolution list (and the scroll view of the story list).
class C_EvoCharaScrollbar : public eng::Component {
    PURRO_COMPONENT(C_EvoCharaScrollbar)
public:
    eng::Ref<eng::RichText> m_BlockNameText;
    eng::Ref<eng::GameObject> m_CharaScrollbarPoint;  // the buttons go under it
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_BlockNameText);
        PURRO_FIELD(m_CharaScrollbarPoint);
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
        PURRO_FIELD(m_EvoCharaButtonPrefabObj);
        PURRO_FIELD(m_EvoCharaScrollViewPrefabObj);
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
        PURRO_FIELD(m_Sprite);
        PURRO_FIELD(m_CharaNameText);
        PURRO_FIELD(m_RateNumText);
        PURRO_FIELD(m_UnKnownObj);
        PURRO_FIELD(m_EvoName);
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
    // Gap between two panels of the weapon list, in canvas units.
    static constexpr float kWeaponPanelGap = 10;

    eng::Ref<eng::GameObject> m_PlayerObj;
    // The weapon list: one panel (a C_UI_WeaponStatus pointed at the preview) per weapon point
    // of the preview that holds a weapon, stacked under m_WeaponListPoint; m_EmptyWeaponListObj
    // shows while there is none.
    eng::PrefabRef m_WeaponStatusPrefab;
    // Optional: a label (RichText) under each panel with the weapon's numbers.
    eng::PrefabRef m_WeaponDetailPrefab;
    eng::Ref<eng::GameObject> m_WeaponListPoint;
    eng::Ref<eng::GameObject> m_EmptyWeaponListObj;
    // The shown form's name and the arrows' position ("3 / 13") among the known forms.
    eng::Ref<eng::RichText> m_FormNameText;
    eng::Ref<eng::RichText> m_FormIndexText;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_PlayerObj);
        PURRO_FIELD(m_WeaponStatusPrefab);
        PURRO_FIELD(m_WeaponDetailPrefab);
        PURRO_FIELD(m_WeaponListPoint);
        PURRO_FIELD(m_EmptyWeaponListObj);
        PURRO_FIELD(m_FormNameText);
        PURRO_FIELD(m_FormIndexText);
    }
    template <class V>
    static void Methods(V& v) {
        v("NextForm", &C_EvoStatusMenuMain::NextForm);
        v("PrevForm", &C_EvoStatusMenuMain::PrevForm);
    }
    void Start() override;
    // Page Up / Page Down and the pad's shoulder buttons work the arrows too.
    void Update() override;
    void OnDestroy() override;

    // The arrows: the next or previous known form (evolution list order, wrapping round).
    void NextForm();
    void PrevForm();
    // Shows the form on the preview as a run would: earlier weapons and points are stripped,
    // the form is applied (picture, a new point with its weapon) and the list is rebuilt.
    void ShowForm(const C_EvolutionChara* form);
    // Known forms in the order of the evolution list (each once): those whose story is
    // unlocked, every form in debug mode, and the chosen one.
    std::vector<const C_EvolutionChara*> KnownForms() const;
    // The numbers of a mounted weapon for its line in the list ("威力 10  射程 9.0 ..."); empty
    // for an object that is no weapon.
    static std::string WeaponDetailText(const eng::GameObject* weapon);
    // The panels of the weapon list now.
    const std::vector<eng::Ref<eng::GameObject>>& WeaponPanels() const { return m_WeaponPanels; }

private:
    void StepForm(int step);
    void ApplyToPreview();
    void RebuildWeaponList();
    std::vector<eng::Ref<eng::GameObject>> m_WeaponPanels;
    std::vector<eng::Ref<eng::GameObject>> m_WeaponDetails;
};
