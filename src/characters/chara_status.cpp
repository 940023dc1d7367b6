/*
 * Keeps a character's weapon mounts and equips them from its weapon slots. A slot entry names a
 * mount point and a weapon; CharaWeaponSet strips the character, then mounts the current slot's
 * entries through WeaponEqulipmentName. Mounting ties each weapon to its carrier, scales its
 * attack by m_AttackRate and publishes a melee weapon in m_NowShortWeapon. Each frame the slot
 * index is clamped and the action gravity timer runs down.
 */
#include "characters/chara_status.h"

#include "base/main_system.h"
#include "characters/chara_obj.h"
#include "characters/weapon_status.h"
#include "combat/object_hit_attack.h"
#include "combat/object_status.h"

using WS = TovrelEditer::C_WeaponStatus;

PURRO_REGISTER_COMPONENT(C_CharaStatus)

void C_CharaStatus::Start() {
    m_JumpFlg = false;
    m_ActionGravityTimer = 0;
    m_NowShortWeaponflg = false;
}

void C_CharaStatus::Update() {
    // The bound is the number of weapon points, not of slots; slot users stay within 0 and 1.
    int points = static_cast<int>(m_WeaponPointList.size());
    if (m_NowCharaWeapon > points) m_NowCharaWeapon = points;
    if (m_NowCharaWeapon < 0) m_NowCharaWeapon = 0;
    // Nothing stops it at 0 here; an expired timer goes on into negative values.
    m_ActionGravityTimer -= eng::Time::deltaTime();
}

std::string C_CharaStatus::AddWeaponPoint(const std::string& m_Name) {
    C_WeaponPoint point;
    point.m_Name = m_Name;
    if (eng::GameObject* mount = eng::Instantiate(m_WeaponPointBase, eng::Vector3{}, 0)) {
        mount->transform()->SetParent(transform(), true);
        mount->transform()->SetLocalPosition(eng::Vector3{});
        mount->SetName(m_Name);
        point.m_Obj = mount;
    }
    // The point is stored even when no mount was created; GetWeaponPoint then skips it. Growing
    // the list can move its elements, so pointers obtained earlier from GetWeaponPoint must not be
    // kept across this call.
    m_WeaponPointList.push_back(std::move(point));
    return m_Name;
}

C_CharaStatus::C_WeaponPoint* C_CharaStatus::GetWeaponPoint(const std::string& s_WeaponPointName) {
    // With duplicate names the first point that has a mount wins.
    for (auto& p : m_WeaponPointList)
        if (p.m_Obj && p.m_Name == s_WeaponPointName) return &p;
    return nullptr;
}

bool C_CharaStatus::GetWeaponPointCheck(const std::string& s_WeaponPointName) {
    return GetWeaponPoint(s_WeaponPointName) != nullptr;
}

C_WeaponSlot::C_Slot* C_CharaStatus::Slot(int s_Slot) {
    return m_WeaponSlot ? m_WeaponSlot->GetSlot(s_Slot) : nullptr;
}

const C_WeaponSlot::C_WeaponObj* C_CharaStatus::FindSlotEntry(int s_SetSlot,
                                                              const std::string& s_SetPointName) {
    C_WeaponSlot::C_Slot* slot = Slot(s_SetSlot);
    if (!slot) return nullptr;
    for (auto& e : slot->m_WeaponObjList)
        if (e.m_SetPointName == s_SetPointName) return &e;
    return nullptr;
}

void C_CharaStatus::CharaWeaponADD(int s_SetSlot, const std::string& s_SetPointName,
                                   const WeaponEntry& s_WeaponObj) {
    C_WeaponSlot::C_Slot* slot = Slot(s_SetSlot);
    if (!slot) return;
    C_WeaponSlot::C_WeaponObj entry;
    entry.m_SetPointName = s_SetPointName;
    entry.m_WeaponObj.SetAll(s_WeaponObj);
    // An entry already present for this point is overwritten, so a point does not collect a second
    // weapon in the same slot.
    if (slot->GetWeaponPointCheck(s_SetPointName)) slot->SetWeaponObjSetPointName(s_SetPointName, entry);
    else slot->m_WeaponObjList.push_back(entry);
}

// Rescales by the ratio of new to old rate, since mounted weapons already carry the old one: going
// from 100 to 150 turns an attack of 10 into 15, and going on to 300 gives 30. An old rate of 0 is
// skipped because it cannot be divided by.
void C_CharaStatus::SetAttackRate(float percent) {
    if (percent < 0) percent = 0;
    for (auto& p : m_WeaponPointList) {
        if (!p.m_WeaponObj || m_AttackRate <= 0) continue;
        if (auto* ws = p.m_WeaponObj->GetComponent<C_ObjectStatus>())
            ws->m_AttackPoint *= percent / m_AttackRate;
    }
    m_AttackRate = percent;
}

void C_CharaStatus::CharaWeaponSet() {
    // Stripping comes before the slot lookup, so a missing slot leaves the character unarmed.
    WeaponAllUnEquipment();
    C_WeaponSlot::C_Slot* slot = Slot(m_NowCharaWeapon);
    if (!slot) return;
    // Copied: mounting may run code that edits the slot.
    const C_WeaponSlot::WeaponObjList entries = slot->m_WeaponObjList;
    for (auto& e : entries)
        if (e.m_WeaponObj.m_Obj.get()) WeaponEqulipmentName(e.m_SetPointName, e.m_WeaponObj.m_Obj);
}

bool C_CharaStatus::GetNowCharaWeaponCheck(int s_SetSlot, const std::string& s_SetPointName) {
    const auto* e = FindSlotEntry(s_SetSlot, s_SetPointName);
    if (!e || e->m_WeaponObj.m_ObjName.empty() || !e->m_WeaponObj.m_Obj.get()) return false;
    return WeaponTemplate(e->m_WeaponObj.m_ObjName) != nullptr;
}

eng::GameObject* C_CharaStatus::GetNowCharaWeaponObj(int s_SetSlot, const std::string& s_SetPointName) {
    const auto* e = FindSlotEntry(s_SetSlot, s_SetPointName);
    eng::GameObject* t = e ? WeaponTemplate(e->m_WeaponObj.m_ObjName) : nullptr;
    return t ? eng::Instantiate(t, eng::Vector3{}, 0) : nullptr;
}

void C_CharaStatus::SlotInit() {
    // Removes the slots themselves, so every index is out of range until slots are added again;
    // AllSlotAllWeaponInit keeps the slots and empties them.
    if (m_WeaponSlot) m_WeaponSlot->m_SlotList.clear();
}

void C_CharaStatus::AllSlotAllWeaponInit() {
    if (m_WeaponSlot)
        for (auto& sl : m_WeaponSlot->m_SlotList) sl.m_WeaponObjList.clear();
}

void C_CharaStatus::WeaponAllUnEquipment() {
    for (auto& p : m_WeaponPointList) {
        if (!p.m_Obj) continue;
        TovrelEditer::C_MainSystemM::ObjectChildDelete(p.m_Obj.get());
        p.m_ActiveFlg = false;
    }
    // The melee weapon that was asked to swing is gone with the rest.
    m_NowShortWeaponflg = false;
}

eng::GameObject* C_CharaStatus::WeaponEqulipmentName(const std::string& s_WeaponPointName,
                                                     const eng::PrefabRef& s_WeaponObj) {
    C_WeaponPoint* p = GetWeaponPoint(s_WeaponPointName);
    if (!p) return nullptr;
    eng::GameObject* w = eng::Instantiate(s_WeaponObj, eng::Vector3{}, 0);
    if (!w) return nullptr;
    // Parented first, because the position and angles that follow are local to the mount.
    w->transform()->SetParent(p->m_Obj->transform(), true);
    w->transform()->SetLocalPosition(p->m_Pos);
    w->transform()->SetLocalEulerAngles(p->m_Rot);
    // The mirror factor is taken once, now: a weapon mounted facing right is drawn mirrored.
    float flip = 1;
    if (auto* body = GetComponent<C_CharaObj>(); body && body->m_FlipChara)
        flip = body->m_FlipChara->transform()->localScale().x;
    eng::Vector3 ls = w->transform()->localScale();
    w->transform()->SetLocalScale({flip * ls.x * p->m_Scale.x, ls.y * p->m_Scale.y, ls.z * p->m_Scale.z});
    // SetAttackRate relies on this: a weapon joins with the current rate already applied.
    if (m_AttackRate != 100)
        if (auto* ws = w->GetComponent<C_ObjectStatus>()) ws->m_AttackPoint *= m_AttackRate / 100;
    if (auto* carried = w->GetComponent<CarriedWeapon>()) carried->Character = gameObject();
    if (auto* hit = w->GetComponent<C_ObjectHitAttack>()) hit->m_MasterObject = gameObject();
    auto* st = w->GetComponent<WS>();
    p->m_WeaponObj = w;
    if (st) {
        p->m_WeaponType = st->m_WeaponType;
        st->m_AttackAnimeName = p->m_AttackAnimeName;
    }
    p->m_ActiveFlg = true;
    // Melee weapons swing on the character's melee request, which names the point.
    if (st && st->m_WeaponType == WS::en_WeaponType::ShortRangeWeapon) {
        // A copy, taken after the point's weapon, type and active flag are set so that it carries
        // them. With several melee weapons the last one mounted stays.
        m_NowShortWeapon = *p;
        m_NowShortWeaponflg = true;
    }
    return w;
}
