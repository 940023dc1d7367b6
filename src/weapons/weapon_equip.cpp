// Mounting weapons on characters, and the hooks through which the character status reaches
// its weapon slots and the weapon database.
#include <any>

#include "base/main_system.h"
#include "characters/chara_manager.h"
#include "characters/chara_obj.h"
#include "characters/chara_status.h"
#include "combat/object_hit_attack.h"
#include "run/run_report.h"
#include "weapons/weapon_manager.h"
#include "weapons/weapon_obj.h"
#include "weapons/weapon_slot.h"
#include "weapons/weapon_stats.h"

using TovrelEditer::C_MainSystemM;
using WS = TovrelEditer::C_WeaponStatus;

// Deletes the children of each mount object and marks the point inactive. The point's m_WeaponObj
// is not cleared here, so code that reads it afterwards must also look at m_ActiveFlg or
// destroyPending, as the run report below does. A null character is accepted and ignored.
void C_WeaponManager::WeaponAllUnEquipment(C_CharaStatus* s_CharaSt) {
    if (!s_CharaSt) return;
    for (auto& p : s_CharaSt->m_WeaponPointList) {
        // A point whose mount object is gone has nothing to strip and keeps its flag as it was.
        if (!p.m_Obj) continue;
        C_MainSystemM::ObjectChildDelete(p.m_Obj.get());
        p.m_ActiveFlg = false;
    }
    // The melee weapon that was asked to swing is gone with the rest.
    s_CharaSt->m_NowShortWeaponflg = false;
}

void C_WeaponManager::CharaWeaponAllUnEquipment(const std::string& s_Name) {
    C_CharaManager* charas = C_CharaManager::Instance();
    eng::GameObject* chara = charas ? charas->GetCharaObjSearch(s_Name) : nullptr;
    if (!chara) {
        eng::Log::Error("C_WeaponManager: no character named \"" + s_Name + "\" to unequip");
        return;
    }
    // A character without C_CharaStatus passes null on, which the callee ignores.
    WeaponAllUnEquipment(chara->GetComponent<C_CharaStatus>());
}

// Creates the weapon, hangs it on the point, then links weapon, point and character to each other.
// Nothing is created until the character and the point are known to exist, so a failed look-up
// leaves no stray object behind. A weapon already on the point is not removed here; that is the
// job of WeaponAllUnEquipment.
eng::GameObject* C_WeaponManager::WeaponEqulipmentName(eng::GameObject* s_CharaObj,
                                                       const std::string& s_WeaponPointName,
                                                       const eng::PrefabRef& s_WeaponObj) {
    if (!s_CharaObj) return nullptr;
    auto* c = s_CharaObj->GetComponent<C_CharaStatus>();
    if (!c) {
        eng::Log::Error("C_WeaponManager: '" + s_CharaObj->name() + "' carries no C_CharaStatus");
        return nullptr;
    }
    C_CharaStatus::C_WeaponPoint* p = c->GetWeaponPoint(s_WeaponPointName);
    if (!p) return nullptr;
    eng::GameObject* w = eng::Instantiate(s_WeaponObj, eng::Vector3{}, 0);
    if (!w) return nullptr;
    // Parent first: the local position and angles set next are relative to the mount object.
    w->transform()->SetParent(p->m_Obj->transform(), true);
    w->transform()->SetLocalPosition(p->m_Pos);
    w->transform()->SetLocalEulerAngles(p->m_Rot);
    // The mirror factor is taken once, now: a weapon mounted facing right is drawn mirrored.
    float flip = 1;
    if (auto* body = s_CharaObj->GetComponent<C_CharaObj>(); body && body->m_FlipChara)
        flip = body->m_FlipChara->transform()->localScale().x;
    eng::Vector3 ls = w->transform()->localScale();
    // Only x takes the mirror factor. With flip -1, a template scale of (1, 1, 1) and a point
    // scale of (2, 2, 1), the weapon ends at (-2, 2, 1).
    w->transform()->SetLocalScale({flip * ls.x * p->m_Scale.x, ls.y * p->m_Scale.y, ls.z * p->m_Scale.z});
    // C_WeaponObj finds the character's status through this link in Start, and its Update does
    // nothing without it.
    if (auto* wo = w->GetComponent<C_WeaponObj>()) wo->Character = s_CharaObj;
    if (auto* hit = w->GetComponent<C_ObjectHitAttack>()) hit->m_MasterObject = s_CharaObj;
    auto* st = w->GetComponent<WS>();
    p->m_WeaponObj = w;
    // Data goes both ways: the point learns the weapon's type, and the weapon takes the point's
    // attack animation name.
    if (st) {
        p->m_WeaponType = st->m_WeaponType;
        st->m_AttackAnimeName = p->m_AttackAnimeName;
    }
    p->m_ActiveFlg = true;
    // Melee weapons swing on the character's melee request, which names the point.
    if (st && st->m_WeaponType == WS::en_WeaponType::ShortRangeWeapon) {
        // Copies the point as it stands, so its weapon, type and active flag have to be filled in
        // before this line.
        c->m_NowShortWeapon = *p;
        c->m_NowShortWeaponflg = true;
    }
    return w;
}

eng::GameObject* C_WeaponManager::CharaWeaponEqulipmentName(const std::string& s_WeaponPointName,
                                                            const std::string& s_CharaName,
                                                            const eng::PrefabRef& s_WeaponObj) {
    C_CharaManager* charas = C_CharaManager::Instance();
    eng::GameObject* chara = charas ? charas->GetCharaObjSearch(s_CharaName) : nullptr;
    // An unknown name gives null without a log entry, unlike the unequip call above.
    if (!chara) return nullptr;
    return WeaponEqulipmentName(chara, s_WeaponPointName, s_WeaponObj);
}

// ---- hooks of the character status ----

namespace {

C_WeaponSlot* SlotsOf(C_CharaStatus& c) { return c.m_WeaponSlot.As<C_WeaponSlot>().get(); }

// The database entry a caller handed over, by value or by pointer.
const C_WeaponManager::WeaponObj* AsWeaponObj(const std::any& a) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing. It matches
    // the exact type only, hence separate tries for const and non-const pointers. In the by-value
    // case the result points into the std::any itself and is valid only as long as that lives.
    if (auto* v = std::any_cast<C_WeaponManager::WeaponObj>(&a)) return v;
    if (auto* p = std::any_cast<const C_WeaponManager::WeaponObj*>(&a)) return *p;
    if (auto* p = std::any_cast<C_WeaponManager::WeaponObj*>(&a)) return *p;
    return nullptr;
}

C_WeaponManager* Manager() { return C_WeaponManager::Instance(); }

// The lambda runs once while static objects are initialised and fills the hook table; the bool
// exists only to give that call something to initialise.
const bool kHooks = [] {
    auto& h = C_CharaStatus::Hooks();
    h.slotCount = [](C_CharaStatus& c) {
        C_WeaponSlot* s = SlotsOf(c);
        return s ? static_cast<int>(s->m_SlotList.size()) : 0;
    };
    h.slotEntries = [](C_CharaStatus& c, int slot) {
        std::vector<C_CharaStatus::SlotEntry> out;
        C_WeaponSlot* s = SlotsOf(c);
        C_WeaponSlot::C_Slot* sl = s ? s->GetSlot(slot) : nullptr;
        // An unknown slot, or a character without slots, reads as an empty list.
        if (!sl) return out;
        for (auto& e : sl->m_WeaponObjList)
            out.push_back({e.m_SetPointName, e.m_ObjName, e.m_WeaponObj.m_Obj});
        return out;
    };
    // Keeps one entry per point name: an entry for a known point is replaced, otherwise a new one
    // is appended. If the std::any holds none of the accepted types, the entry still goes in,
    // carrying just the point name.
    h.weaponAdd = [](C_CharaStatus& c, int slot, const std::string& point, const std::any& weapon) {
        C_WeaponSlot* s = SlotsOf(c);
        C_WeaponSlot::C_Slot* sl = s ? s->GetSlot(slot) : nullptr;
        if (!sl) return;
        C_WeaponSlot::C_WeaponObj entry;
        entry.m_SetPointName = point;
        if (const auto* w = AsWeaponObj(weapon)) entry.m_WeaponObj.SetAll(*w);
        if (sl->GetWeaponPointCheck(point)) sl->SetWeaponObjSetPointName(point, entry);
        else sl->m_WeaponObjList.push_back(entry);
    };
    h.weaponAllUnEquipment = [](C_CharaStatus& c) { C_WeaponManager::WeaponAllUnEquipment(&c); };
    h.weaponEqulipmentName = [](eng::GameObject* chara, const std::string& point,
                                const eng::PrefabRef& weapon) {
        C_WeaponManager::WeaponEqulipmentName(chara, point, weapon);
    };
    h.weaponNameCheck = [](const std::string& name) {
        C_WeaponManager* m = Manager();
        return m && m->WeaponNameCheck(name);
    };
    h.createWeaponName = [](const std::string& name) -> eng::GameObject* {
        C_WeaponManager* m = Manager();
        return m ? m->CreateWeaponName(name) : nullptr;
    };
    // Removes the slots themselves, so slotCount gives 0 afterwards. The next hook empties each
    // slot but keeps the slots, leaving the count unchanged.
    h.slotInit = [](C_CharaStatus& c) {
        if (C_WeaponSlot* s = SlotsOf(c)) s->m_SlotList.clear();
    };
    h.allSlotAllWeaponInit = [](C_CharaStatus& c) {
        if (C_WeaponSlot* s = SlotsOf(c))
            for (auto& sl : s->m_SlotList) sl.m_WeaponObjList.clear();
    };
    // The slot travels by value inside the std::any, so the receiver has to cast to exactly
    // C_WeaponSlot::C_Slot.
    h.newSlot = [] { return std::any(C_WeaponSlot::C_Slot{}); };
    // An empty optional means there is no weapon or it has no status, which no timing value could
    // express.
    h.attackTiming = [](eng::GameObject* w) -> std::optional<weapon_kinds::AttackTiming> {
        auto* st = w ? w->GetComponent<WS>() : nullptr;
        if (!st) return std::nullopt;
        return st->m_AttackTiming;
    };
    // Raises or drops the fire request. C_WeaponObj::Update acts on it and CharaAttack lowers it
    // once the attack is made, so a request raised during the cool-down waits rather than being
    // lost.
    h.setShotFlg = [](eng::GameObject* w, bool shot) {
        if (auto* wo = w ? w->GetComponent<C_WeaponObj>() : nullptr) wo->m_ShotFlg = shot;
    };
    return true;
}();

// ---- figures ----

const bool kReport = purro::RegisterRunReport(40, [](YAML::Node& root) {
    const weapon_stats::Figures& f = weapon_stats::Current();
    YAML::Node w;
    w["shots_fired"] = f.shotsFired;
    w["hits"] = f.hits;
    w["damage_dealt"] = f.damageDealt;
    // Created as a sequence so that a player without weapons is reported as an empty list, not as
    // null.
    YAML::Node mounted(YAML::NodeType::Sequence);
    C_CharaManager* charas = C_CharaManager::_instance.get();
    eng::GameObject* player = charas ? charas->GetCharaObjSearch("Chara_Player1") : nullptr;
    auto* status = player ? player->GetComponent<C_CharaStatus>() : nullptr;
    // Stripped weapons can still be referenced by their point until they are gone, so the active
    // flag and the pending destruction are both tested.
    if (status)
        for (auto& p : status->m_WeaponPointList)
            if (p.m_ActiveFlg && p.m_WeaponObj && !p.m_WeaponObj->destroyPending())
                mounted.push_back(p.m_WeaponObj->name());
    w["mounted"] = mounted;
    // Manual aiming: whether the player aims by hand now, its aim cursor, and its last shot.
    w["manual_aim"] = status && status->m_ManualAttackFlg;
    YAML::Node cursor;  // null while there is none
    // Takes the first weapon that has a cursor and stops. The two push_back calls turn the null
    // node into a list of x and y.
    if (status)
        for (auto& p : status->m_WeaponPointList) {
            auto* wo = p.m_WeaponObj && !p.m_WeaponObj->destroyPending()
                           ? p.m_WeaponObj->GetComponent<C_WeaponObj>()
                           : nullptr;
            if (!wo || !wo->m_UI_TargetCir) continue;
            eng::Vector3 at = wo->m_UI_TargetCir->transform()->position();
            cursor.push_back(at.x);
            cursor.push_back(at.y);
            break;
        }
    w["cursor"] = cursor;
    YAML::Node last;
    // Until a player's ranged shot has been recorded the node stays null, which tells no shot
    // apart from a shot at 0, 0.
    if (f.lastShot) {
        last["x"] = f.lastShotX;
        last["y"] = f.lastShotY;
        last["angle"] = f.lastShotAngle;
        last["aim_x"] = f.lastAimX;
        last["aim_y"] = f.lastAimY;
    }
    w["last_shot"] = last;
    root["weapons"] = w;
});

}  // namespace

namespace weapon_stats {
// A function-local static is built on first use, so the figures can be reached even during static
// initialisation. All callers share this one object.
Figures& Current() {
    static Figures f;
    return f;
}
// Overwrites the values in place, so references obtained from Current stay valid.
void Reset() { Current() = Figures{}; }
}  // namespace weapon_stats
