/*
 * Looks up weapon templates and edits the entries of a character's weapon slots. An entry is found
 * by a linear search for its weapon point name, and nothing here keeps that name unique within a
 * slot, so the methods differ in which of several matches they use.
 */
#include "characters/carried_weapons.h"

#include "base/main_system.h"
#include "characters/weapon_status.h"

eng::GameObject* WeaponTemplate(const std::string& s_Name) {
    // The main system takes a path without the "Prefab/" folder; the fallback reference has to
    // spell it out.
    if (auto* sys = TovrelEditer::C_MainSystemM::Instance.get()) return sys->GetPrefab("Weapon/" + s_Name);
    eng::PrefabRef ref("Prefab/Weapon/" + s_Name);
    return ref.get();
}

bool C_WeaponSlot::C_Slot::GetWeaponPointCheck(const std::string& s_WeaponPointName) const {
    for (auto& w : m_WeaponObjList)
        if (w.m_SetPointName == s_WeaponPointName) return true;
    return false;
}

// The pointer leads into the slot's vector, so adding or deleting entries can invalidate it.
C_WeaponSlot::C_WeaponObj* C_WeaponSlot::C_Slot::GetWeaponObjSetPointName(const std::string& s_SetPointName) {
    for (auto& w : m_WeaponObjList)
        if (w.m_SetPointName == s_SetPointName) return &w;
    return nullptr;
}

void C_WeaponSlot::C_Slot::SetWeaponObjSetPointName(const std::string& s_SetPointName,
                                                    const C_WeaponObj& s_WeaponPointObj) {
    C_WeaponObj copy = s_WeaponPointObj;  // the source may be one of the entries
    for (auto& w : m_WeaponObjList) {
        // Every entry on the point is overwritten, not just the first; without a match nothing is
        // added.
        if (w.m_SetPointName != s_SetPointName) continue;
        w.m_ObjName = copy.m_ObjName;
        w.m_WeaponObj = copy.m_WeaponObj;
    }
}

void C_WeaponSlot::C_Slot::WeaponPointDelete(const std::string& s_SetPointName) {
    for (auto it = m_WeaponObjList.begin(); it != m_WeaponObjList.end(); ++it)
        if (it->m_SetPointName == s_SetPointName) {
            // Removes the first match only, so a second entry on the same point moves up to be
            // found next.
            m_WeaponObjList.erase(it);
            return;
        }
}

std::string C_WeaponSlot::C_Slot::GetWeaponNameSetPointNameJp(const std::string& s_SetPointName) const {
    for (auto& w : m_WeaponObjList) {
        if (w.m_SetPointName != s_SetPointName) continue;
        // An entry without a template is passed over for a later one on the same point, but the
        // first with a template decides, even if it yields an empty name.
        if (eng::GameObject* t = w.m_WeaponObj.m_Obj.get()) {
            auto* st = t->GetComponent<TovrelEditer::C_WeaponStatus>();
            return st ? st->m_WeaponNameJp : std::string();
        }
    }
    return {};
}

std::string C_WeaponSlot::C_Slot::GetWeaponNameSetPointName(const std::string& s_SetPointName) const {
    for (auto& w : m_WeaponObjList) {
        if (w.m_SetPointName != s_SetPointName) continue;
        if (w.m_WeaponObj.m_Obj.get()) return w.m_ObjName;
    }
    return {};
}

C_WeaponSlot::C_Slot* C_WeaponSlot::GetSlot(int i) {
    // GetSlotMax is the last index, not the count: 3 slots give 2, and an empty list gives -1,
    // which rejects index 0 too.
    if (i < 0 || i > GetSlotMax()) return nullptr;
    return &m_SlotList[static_cast<size_t>(i)];
}

PURRO_REGISTER_COMPONENT(C_WeaponSlot)
