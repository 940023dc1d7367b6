/*
 * Keeps a character's weapon points and mounts the weapons of its current slot on them.
 * AddWeaponPoint builds the points, CharaWeaponADD fills slot entries, and CharaWeaponSet then
 * clears the mounts and equips what slot m_NowCharaWeapon holds. Slot contents are reached through
 * one hook table shared by all characters, and a slot index is checked before it is used.
 */
#include "characters/chara_status.h"

#include "base/main_system.h"

PURRO_REGISTER_COMPONENT(C_CharaStatus)

C_CharaStatus::WeaponHooks& C_CharaStatus::Hooks() {
    // Built on the first call, so hooks can be filled during static initialisation whatever order
    // the source files are initialised in.
    static WeaponHooks hooks;
    return hooks;
}

void C_CharaStatus::Start() {
    m_JumpFlg = false;
    m_ActionGravityTimer = 0;
    m_SetWeaponSlot = Hooks().newSlot ? Hooks().newSlot() : std::any();
    m_NowShortWeaponflg = false;
}

void C_CharaStatus::Update() {
    // The bound is the number of weapon points, not of slots; slot users stay within 0 and 1.
    int points = static_cast<int>(m_WeaponPointList.size());
    if (m_NowCharaWeapon > points) m_NowCharaWeapon = points;
    if (m_NowCharaWeapon < 0) m_NowCharaWeapon = 0;
    // Not stopped at zero: the timer keeps falling below it until something sets it again.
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
    // The point is added even when no mount was created, but GetWeaponPoint then skips it. Growing
    // the list can move its elements, so don't keep a pointer from GetWeaponPoint across this
    // call.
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

bool C_CharaStatus::SlotIndexValid(int s_Slot) {
    if (!m_WeaponSlot || !Hooks().slotCount) return false;
    return s_Slot >= 0 && s_Slot < Hooks().slotCount(*this);
}

std::optional<C_CharaStatus::SlotEntry> C_CharaStatus::FindSlotEntry(int s_SetSlot,
                                                                     const std::string& s_SetPointName) {
    if (!SlotIndexValid(s_SetSlot) || !Hooks().slotEntries) return std::nullopt;
    for (auto& e : Hooks().slotEntries(*this, s_SetSlot))
        if (e.m_PointName == s_SetPointName) return e;
    return std::nullopt;
}

void C_CharaStatus::CharaWeaponADD(int s_SetSlot, const std::string& s_SetPointName,
                                   const std::any& s_WeaponObj) {
    if (!SlotIndexValid(s_SetSlot) || !Hooks().weaponAdd) return;
    Hooks().weaponAdd(*this, s_SetSlot, s_SetPointName, s_WeaponObj);
}

void C_CharaStatus::CharaWeaponSet() {
    // Unmounting comes first, so an invalid slot index or a missing hook below leaves the
    // character with no weapon mounted.
    if (Hooks().weaponAllUnEquipment) {
        Hooks().weaponAllUnEquipment(*this);
    } else {
        for (auto& p : m_WeaponPointList) {
            if (!p.m_Obj) continue;
            TovrelEditer::C_MainSystemM::ObjectChildDelete(p.m_Obj.get());
            p.m_ActiveFlg = false;
        }
    }
    if (!SlotIndexValid(m_NowCharaWeapon) || !Hooks().slotEntries || !Hooks().weaponEqulipmentName) return;
    for (auto& e : Hooks().slotEntries(*this, m_NowCharaWeapon))
        if (e.m_Obj.get()) Hooks().weaponEqulipmentName(gameObject(), e.m_PointName, e.m_Obj);
}

bool C_CharaStatus::GetNowCharaWeaponCheck(int s_SetSlot, const std::string& s_SetPointName) {
    auto e = FindSlotEntry(s_SetSlot, s_SetPointName);
    // The entry needs both a database name and a loadable template before the database is asked
    // about the name.
    if (!e || e->m_ObjName.empty() || !e->m_Obj.get()) return false;
    return Hooks().weaponNameCheck && Hooks().weaponNameCheck(e->m_ObjName);
}

eng::GameObject* C_CharaStatus::GetNowCharaWeaponObj(int s_SetSlot, const std::string& s_SetPointName) {
    auto e = FindSlotEntry(s_SetSlot, s_SetPointName);
    if (!e || !Hooks().createWeaponName) return nullptr;
    return Hooks().createWeaponName(e->m_ObjName);
}

void C_CharaStatus::SlotInit() {
    if (m_WeaponSlot && Hooks().slotInit) Hooks().slotInit(*this);
}

void C_CharaStatus::AllSlotAllWeaponInit() {
    if (m_WeaponSlot && Hooks().allSlotAllWeaponInit) Hooks().allSlotAllWeaponInit(*this);
}
