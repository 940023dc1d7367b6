/*
 * Turns an item chip into a mounted weapon. A random chip picks a database entry while it awakes
 * and writes it into its item; on collection Take finds the owning character, lets ChipPoint
 * choose the weapon point, and puts the weapon into the current slot. Items reach Take through a
 * function hook filled in at program start.
 */
#include "weapons/weapon_chip.h"

#include "audio/audio_util.h"
#include "base/player_names.h"
#include "base/shown_text.h"
#include "characters/chara_status.h"
#include "messages/game_message_manager.h"
#include "platform/content/texts.h"
#include "weapons/weapon_manager.h"
#include "weapons/weapon_stats.h"

using WS = TovrelEditer::C_WeaponStatus;

namespace {

const WS* TemplateStatus(const eng::GameObject* weaponTemplate) {
    return weaponTemplate ? weaponTemplate->GetComponent<WS>() : nullptr;
}

C_CharaStatus* OwningCharacter(eng::GameObject* collector) {
    // The walk starts at the collector itself, so a child collider and the character's root object
    // both lead to the nearest status upward.
    for (eng::Transform* t = collector ? collector->transform() : nullptr; t; t = t->parent())
        if (auto* status = t->gameObject()->GetComponent<C_CharaStatus>()) return status;
    return nullptr;
}

}  // namespace

void C_RandomWeaponChip::Awake() {
    auto* item = GetComponent<C_ItemObj>();
    if (!item || m_WeaponNameList.empty()) return;
    // The upper bound is exclusive: three names give index 0, 1 or 2. A name listed twice is twice
    // as likely.
    const std::string& name = m_WeaponNameList[static_cast<size_t>(
        eng::Random::Range(0, static_cast<int>(m_WeaponNameList.size())))];
    C_WeaponManager* weapons = C_WeaponManager::Instance();
    const C_WeaponManager::WeaponObj* entry = weapons ? weapons->GetWeaponNameSearch(name) : nullptr;
    // An unknown name leaves the item's weapon as the template set it.
    if (!entry) {
        eng::Log::Error("C_RandomWeaponChip: '" + gameObject()->name() + "' lists \"" + name +
                        "\", which the weapon database does not hold");
        return;
    }
    item->m_SelectWeapon.m_ObjName = entry->m_ObjName;
    item->m_SelectWeapon.m_Obj = entry->m_Obj;
}

PURRO_REGISTER_COMPONENT(C_RandomWeaponChip)

namespace weapon_chip {

std::string ChipPoint(C_CharaStatus& status, WS::en_WeaponType chipType) {
    if (status.m_WeaponPointList.empty()) return "";
    C_WeaponSlot::C_Slot* slot =
        status.m_WeaponSlot ? status.m_WeaponSlot->GetSlot(status.m_NowCharaWeapon) : nullptr;
    // A point also counts as empty when there is no slot, or when its entry has no template with a
    // weapon status.
    auto held = [&](const std::string& point) -> const WS* {
        C_WeaponSlot::C_WeaponObj* e = slot ? slot->GetWeaponObjSetPointName(point) : nullptr;
        return e ? TemplateStatus(e->m_WeaponObj.m_Obj.get()) : nullptr;
    };
    // With a long-range weapon on A and nothing on B, a long-range chip takes A and a short-range
    // one B. If both hold long-range weapons, a short-range chip falls through to A.
    for (auto& p : status.m_WeaponPointList)
        if (const WS* s = held(p.m_Name); s && s->m_WeaponType == chipType) return p.m_Name;
    for (auto& p : status.m_WeaponPointList)
        if (!held(p.m_Name)) return p.m_Name;
    return status.m_WeaponPointList.front().m_Name;
}

std::string Take(eng::GameObject* collector, const C_ItemObj::C_SelectWeapon& weapon) {
    C_CharaStatus* status = OwningCharacter(collector);
    const WS* chip = TemplateStatus(weapon.m_Obj.get());
    if (!status || !chip) return "";
    const std::string point = ChipPoint(*status, chip->m_WeaponType);
    // The last way out before anything changes; the calls below alter the character.
    if (point.empty()) return "";
    WeaponEntry entry;
    entry.m_ObjName = weapon.m_ObjName;
    entry.m_Obj = weapon.m_Obj;
    status->CharaWeaponADD(status->m_NowCharaWeapon, point, entry);
    status->CharaWeaponSet();
    status->m_ActionGravityTimer = 1;
    if (auto* audio = AudioUtil::Instance())
        audio->Play("SE14_WeaponChange", AudioUtil::AudioType::SE, nullptr, false, false);
    if (status->gameObject()->CompareTag(purro::kPlayerTag))
        weapon_stats::Current().switched.push_back(
            {point, weapon.m_ObjName, static_cast<int64_t>(eng::Time::frameCount())});
    const std::string shown = purro::WeaponName(chip->m_WeaponNameEng, chip->m_WeaponNameJp);
    // The pick-up line may wait behind a chest's coins: the feed says it at once.
    if (status->gameObject()->CompareTag(purro::kPlayerTag))
        if (C_GameMessageManager* feed = C_GameMessageManager::Instance())
            feed->CreateGameMessage(eng::Texts::Format("feed.weapon_taken", {{"weapon", shown}}));
    return shown;
}

}  // namespace weapon_chip

namespace {
// Filling the hook from a static initialiser lets the item code call Take without depending on the
// weapon code.
const bool kChipHook = [] {
    C_ItemObj::WeaponChipTake() = &weapon_chip::Take;
    return true;
}();
}  // namespace
