// Starting weapons, the slot change button and the weapon status panel.
#include <string>

#include "audio/audio_util.h"
#include "base/player_names.h"
#include "base/shown_text.h"
#include "platform/content/texts.h"
#include "characters/chara_manager.h"
#include "characters/chara_status.h"
#include "platform/tween/tween.h"
#include "weapons/start_weapon_set.h"
#include "weapons/weapon_slot.h"

using WS = TovrelEditer::C_WeaponStatus;

namespace {
constexpr const char* kPlayerName = purro::kPlayerCharaName;

// The s_PlayerObjSource hook, when set, decides alone: a null from it is returned as it is, with
// no fallback to the search by name. Callers must check the result, since it is also null while
// there is no character manager.
eng::GameObject* FindPlayer() {
    if (C_UI_WeaponStatus::s_PlayerObjSource) return C_UI_WeaponStatus::s_PlayerObjSource();
    C_CharaManager* charas = C_CharaManager::Instance();
    return charas ? charas->GetCharaObjSearch(kPlayerName) : nullptr;
}

// Unset references are skipped, so a panel may leave out widgets it has no use for.
void SetShown(const eng::Ref<eng::GameObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}
}  // namespace

// ---- C_StartWeaponSet ----

void C_StartWeaponSet::WeaponSet() {
    auto* status = GetComponent<C_CharaStatus>();
    if (!status) {
        eng::Log::Error("C_StartWeaponSet: '" + gameObject()->name() + "' carries no C_CharaStatus");
        return;
    }
    C_WeaponManager* weapons = C_WeaponManager::Instance();
    for (auto& e : m_StartSetWeaponList) {
        std::string weaponName = e.m_SetWeaponName;
        // The fixed name stays in use when the random flag is set but its list is empty, so Range
        // is not called with an empty span.
        if (e.m_RandomSetWeaponFlg && !e.m_RandomSetWeaponNameList.empty())
            weaponName = e.m_RandomSetWeaponNameList[static_cast<size_t>(
                eng::Random::Range(0, static_cast<int>(e.m_RandomSetWeaponNameList.size())))];
        // Without a weapon manager the entry is null as well, so each listed weapon then ends in
        // the error below instead of a dereference.
        const C_WeaponManager::WeaponObj* entry =
            weapons ? weapons->GetWeaponNameSearch(weaponName) : nullptr;
        if (!entry)
            eng::Log::Error("C_StartWeaponSet: '" + gameObject()->name() + "' starts with \"" + weaponName +
                            "\", which the weapon database does not list");
        else status->CharaWeaponADD(e.m_SlotNum, e.m_WeaponPointName, *entry);
        status->CharaWeaponSet();
    }
}

PURRO_REGISTER_COMPONENT(C_StartWeaponSet)

// ---- C_WeaponSlotChangeButton ----

void C_WeaponSlotChangeButton::Update() {
    // The counter keeps falling below zero while the button is idle; WeaponSlotChange blocks on
    // values above zero only.
    m_PushCoolDownCounter -= eng::Time::deltaTime();
    eng::GameObject* player = FindPlayer();
    auto* c = player ? player->GetComponent<C_CharaStatus>() : nullptr;
    // Slots count from 0 in the data and from 1 on the button: slot 0 reads "1".
    if (c && m_Text) m_Text->SetText(std::to_string(c->m_NowCharaWeapon + 1));
}

void C_WeaponSlotChangeButton::WeaponSlotChange() {
    // The cooldown and the punch come before the player lookup, so a press without a player still
    // uses up the cooldown and animates, but makes no sound and changes nothing.
    if (m_PushCoolDownCounter > 0) return;
    m_PushCoolDownCounter = m_PushCoolDown;
    // A punch still running is finished first, which puts the scale back at rest. Otherwise the
    // new punch would start from a half-scaled button and quick presses could leave it at the
    // wrong size.
    eng::DOComplete(transform(), false);
    eng::DOPunchScale(transform(), eng::Vector3{0.1f, 0.1f, 0}, 0.5f, 10, 1);
    eng::GameObject* player = FindPlayer();
    auto* c = player ? player->GetComponent<C_CharaStatus>() : nullptr;
    if (!c) return;
    int next;
    // Toggles between slots 0 and 1. With another index, such as 2, the press ends here, before
    // the sound.
    if (c->m_NowCharaWeapon == 1) next = 0;
    else if (c->m_NowCharaWeapon == 0) next = 1;
    else return;
    if (auto* audio = AudioUtil::Instance())
        audio->Play("SE14_WeaponChange", AudioUtil::AudioType::SE, nullptr, false, false);
    c->m_NowCharaWeapon = next;
    c->CharaWeaponSet();
    c->m_ActionGravityTimer = 1;
}

PURRO_REGISTER_COMPONENT(C_WeaponSlotChangeButton)

// ---- C_UI_WeaponStatus ----

void C_UI_WeaponStatus::Update() {
    // A character assigned to the panel takes precedence; otherwise the player is looked up anew
    // each frame, so no pointer to it is kept. With neither, the panel keeps its last state.
    if (m_CharaObj) {
        Refresh(m_CharaObj.get());
        return;
    }
    if (eng::GameObject* player = FindPlayer()) Refresh(player);
}

void C_UI_WeaponStatus::Refresh(eng::GameObject* chara) {
    auto* c = chara ? chara->GetComponent<C_CharaStatus>() : nullptr;
    if (!c) return;
    C_CharaStatus::C_WeaponPoint* p = nullptr;
    // A slot number outside the character's list leaves p null and is shown as an empty slot.
    if (m_WeaponSlotNum >= 0 && m_WeaponSlotNum < static_cast<int>(c->m_WeaponPointList.size()))
        p = &c->m_WeaponPointList[static_cast<size_t>(m_WeaponSlotNum)];
    // A weapon already marked for destruction counts as gone, so the panel turns empty without
    // waiting for the object to disappear.
    eng::GameObject* w =
        p && p->m_WeaponObj && !p->m_WeaponObj->destroyPending() ? p->m_WeaponObj.get() : nullptr;
    if (!w) {
        SetShown(m_BaseObj, false);
        SetShown(m_EmptyWeaponBaseObj, true);
        return;
    }
    SetShown(m_BaseObj, true);
    SetShown(m_EmptyWeaponBaseObj, false);
    auto* s = w->GetComponent<WS>();
    if (!s) return;
    if (m_SlotNameText) m_SlotNameText->SetText(p->m_DisplayName.empty() ? p->m_Name : p->m_DisplayName);
    if (m_WeaponNameText) m_WeaponNameText->SetText(purro::WeaponName(s->m_WeaponNameEng, s->m_WeaponNameJp));
    // All hints go off first, because the weapon may have changed since the last frame and its old
    // hint would stay visible.
    SetShown(m_HouToUseLongTap, false);
    SetShown(m_HouToUseFlick, false);
    SetShown(m_HouToUseDetach, false);
    SetShown(m_HouToUseAuto, false);
    // Weapons that fire by themselves say so; the press hints are for firing by hand.
    auto* cs = chara->GetComponent<C_CharaStatus>();
    // The auto hint replaces the press hints only if the panel has one; a panel without it shows
    // the press hint even in auto attack mode.
    if (m_HouToUseAuto && cs && cs->m_AutoAttackModeFlg) {
        SetShown(m_HouToUseAuto, true);
    } else {
        if (s->m_AttackTiming == WS::AttackTiming::PushLong) SetShown(m_HouToUseLongTap, true);
        if (s->m_AttackTiming == WS::AttackTiming::PushEnd) SetShown(m_HouToUseDetach, true);
        if (s->m_AttackTiming == WS::AttackTiming::PushStart) SetShown(m_HouToUseFlick, true);
    }
    for (auto& g : m_MagazineStatusGaugeObjList) {
        for (auto& icon : m_WeaponCategoryIconObjList)
            SetShown(icon.m_Obj,
                     std::string(eng::EnumName(icon.m_WeaponCategory)) == eng::EnumName(s->m_WeaponCategory));
        for (auto& icon : m_WeaponTypeIconObjList)
            SetShown(icon.m_Obj,
                     std::string(eng::EnumName(icon.m_WeaponType)) == eng::EnumName(s->m_WeaponType));
        // During a reload the gauge objects are left as they were and the reload object is shown
        // instead.
        if (s->m_ReloadCount > 0) {
            SetShown(m_ReloadMagazineObj, true);
            continue;
        }
        SetShown(m_ReloadMagazineObj, false);
        // The casts keep the fraction: 3 rounds of 12 give 25, where integer division would give
        // 0. Gauges with a proportion of 25 or less are then shown and the higher ones hidden.
        float percent =
            static_cast<float>(s->m_MagazineCount) / static_cast<float>(s->m_MagazineCountMax) * 100.f;
        SetShown(g.m_Obj, g.m_Proportion <= percent);
    }
}

PURRO_REGISTER_COMPONENT(C_UI_WeaponStatus)
