// The weapon manager's mounting calls (the character status does the mounting) and the run
// report's weapon figures.
#include "characters/chara_manager.h"
#include "base/player_names.h"
#include "characters/chara_status.h"
#include "combat/object_hit_attack.h"
#include "run/run_report.h"
#include "weapons/start_weapon_set.h"
#include "weapons/weapon_manager.h"
#include "weapons/weapon_obj.h"
#include "weapons/weapon_stats.h"

// Static and tolerant of null, so callers can pass the result of a component look-up directly.
void C_WeaponManager::WeaponAllUnEquipment(C_CharaStatus* s_CharaSt) {
    if (s_CharaSt) s_CharaSt->WeaponAllUnEquipment();
}

// Finds the character by name and passes its status on. An unknown name is logged, while a
// character without a status is silently left as it is.
void C_WeaponManager::CharaWeaponAllUnEquipment(const std::string& s_Name) {
    C_CharaManager* charas = C_CharaManager::Instance();
    eng::GameObject* chara = charas ? charas->GetCharaObjSearch(s_Name) : nullptr;
    if (!chara) {
        eng::Log::Error("C_WeaponManager: no character named \"" + s_Name + "\" to unequip");
        return;
    }
    WeaponAllUnEquipment(chara->GetComponent<C_CharaStatus>());
}

eng::GameObject* C_WeaponManager::WeaponEqulipmentName(eng::GameObject* s_CharaObj,
                                                       const std::string& s_WeaponPointName,
                                                       const eng::PrefabRef& s_WeaponObj) {
    // A null character is an ordinary outcome of a failed search and returns quietly; an object
    // without a status is logged as an error.
    if (!s_CharaObj) return nullptr;
    auto* c = s_CharaObj->GetComponent<C_CharaStatus>();
    if (!c) {
        eng::Log::Error("C_WeaponManager: '" + s_CharaObj->name() + "' carries no C_CharaStatus");
        return nullptr;
    }
    return c->WeaponEqulipmentName(s_WeaponPointName, s_WeaponObj);
}

eng::GameObject* C_WeaponManager::CharaWeaponEqulipmentName(const std::string& s_WeaponPointName,
                                                            const std::string& s_CharaName,
                                                            const eng::PrefabRef& s_WeaponObj) {
    C_CharaManager* charas = C_CharaManager::Instance();
    eng::GameObject* chara = charas ? charas->GetCharaObjSearch(s_CharaName) : nullptr;
    // Unlike the unequip call by name, an unknown character gives null here without a log entry,
    // so the caller has to check the result.
    if (!chara) return nullptr;
    return WeaponEqulipmentName(chara, s_WeaponPointName, s_WeaponObj);
}

namespace {

// ---- figures ----

const bool kReport = purro::RegisterRunReport(40, [](YAML::Node& root) {
    // The figures are read when the report is written, not when this function is registered.
    const weapon_stats::Figures& f = weapon_stats::Current();
    YAML::Node w;
    w["shots_fired"] = f.shotsFired;
    w["hits"] = f.hits;
    w["damage_dealt"] = f.damageDealt;
    // Typed as a sequence from the start, so that a player with nothing mounted yields an empty
    // list and not null.
    YAML::Node mounted(YAML::NodeType::Sequence);
    C_CharaManager* charas = C_CharaManager::_instance.get();
    eng::GameObject* player = charas ? charas->GetCharaObjSearch(purro::kPlayerCharaName) : nullptr;
    // Without a manager or a player the status stays null, and the report still gets every key: an
    // empty mounted list, manual_aim false and a null cursor.
    auto* status = player ? player->GetComponent<C_CharaStatus>() : nullptr;
    if (status)
        for (auto& p : status->m_WeaponPointList)
            if (p.m_ActiveFlg && p.m_WeaponObj && !p.m_WeaponObj->destroyPending())
                mounted.push_back(p.m_WeaponObj->name());
    w["mounted"] = mounted;
    // Manual aiming: whether the player aims by hand now, its aim cursor, and its last shot.
    w["manual_aim"] = status && status->m_ManualAttackFlg;
    YAML::Node cursor;  // null while there is none
    if (status)
        for (auto& p : status->m_WeaponPointList) {
            // Weapons already marked for destruction still hang on their point until they go, so
            // they are passed over.
            auto* wo = p.m_WeaponObj && !p.m_WeaponObj->destroyPending()
                           ? p.m_WeaponObj->GetComponent<C_WeaponObj>()
                           : nullptr;
            if (!wo || !wo->m_UI_TargetCir) continue;
            eng::Vector3 at = wo->m_UI_TargetCir->transform()->position();
            cursor.push_back(at.x);
            cursor.push_back(at.y);
            // Only the first cursor found is reported, which keeps the value a single x, y pair
            // even with several weapons aiming.
            break;
        }
    w["cursor"] = cursor;
    YAML::Node last;
    // Stays null until the player's first long-range shot of the run fills these figures.
    if (f.lastShot) {
        last["x"] = f.lastShotX;
        last["y"] = f.lastShotY;
        last["angle"] = f.lastShotAngle;
        last["aim_x"] = f.lastAimX;
        last["aim_y"] = f.lastAimY;
    }
    w["last_shot"] = last;
    YAML::Node switched(YAML::NodeType::Sequence);
    for (const auto& s : f.switched) {
        YAML::Node one;
        one["point"] = s.point;
        one["weapon"] = s.weapon;
        one["frame"] = s.frame;
        switched.push_back(one);
    }
    w["switched_by_chips"] = switched;
    // These two counters live in other classes and not in Figures, which is why Reset clears them
    // one by one.
    w["hit_effects"] = C_ObjectHitAttack::PlayerHitEffects();
    w["guardians_woken"] = C_NonActiveWeapon::Woken();
    root["weapons"] = w;
});

}  // namespace

namespace weapon_stats {
// A function-local static is built on first use, so code in other files can call this during
// start-up whatever the initialisation order.
Figures& Current() {
    static Figures f;
    return f;
}
void Reset() {
    // Assigns over the same object, so references taken earlier from Current stay valid and see
    // the cleared values. A new counter kept outside Figures needs its own line here, or it would
    // run on into the next run.
    Current() = Figures{};
    C_ObjectHitAttack::PlayerHitEffects() = 0;
    C_NonActiveWeapon::Woken() = 0;
}
}  // namespace weapon_stats
