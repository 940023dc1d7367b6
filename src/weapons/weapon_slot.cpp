/*
 * Finds and edits the weapon entries of a character's slots by weapon point name, and looks up
 * icon prefabs by the member name of a category or type. The look-ups scan from the front and
 * answer a miss with false, null or an empty string. Entries and slots are held by value in
 * vectors, so a pointer returned from here must be fetched again after its list changes size.
 */
#include "weapons/weapon_slot.h"

// ---- C_WeaponSlot ----

bool C_WeaponSlot::C_Slot::GetWeaponPointCheck(const std::string& s_WeaponPointName) const {
    for (auto& w : m_WeaponObjList)
        if (w.m_SetPointName == s_WeaponPointName) return true;
    return false;
}

C_WeaponSlot::C_WeaponObj* C_WeaponSlot::C_Slot::GetWeaponObjSetPointName(const std::string& s_SetPointName) {
    for (auto& w : m_WeaponObjList)
        if (w.m_SetPointName == s_SetPointName) return &w;
    return nullptr;
}

// Replaces the weapon but keeps the entry's own point name. Updates every entry with that name and
// adds nothing when there is none.
void C_WeaponSlot::C_Slot::SetWeaponObjSetPointName(const std::string& s_SetPointName,
                                                    const C_WeaponObj& s_WeaponPointObj) {
    C_WeaponObj copy = s_WeaponPointObj;  // the source may be one of the entries
    for (auto& w : m_WeaponObjList) {
        if (w.m_SetPointName != s_SetPointName) continue;
        w.m_ObjName = copy.m_ObjName;
        w.m_WeaponObj = copy.m_WeaponObj;
    }
}

void C_WeaponSlot::C_Slot::WeaponPointDelete(const std::string& s_SetPointName) {
    for (auto it = m_WeaponObjList.begin(); it != m_WeaponObjList.end(); ++it)
        if (it->m_SetPointName == s_SetPointName) {
            // Erasing invalidates the iterator, so the loop must end here; a later entry with the
            // same name stays.
            m_WeaponObjList.erase(it);
            return;
        }
}

std::string C_WeaponSlot::C_Slot::GetWeaponNameSetPointNameJp(const std::string& s_SetPointName) const {
    for (auto& w : m_WeaponObjList) {
        if (w.m_SetPointName != s_SetPointName) continue;
        // An entry without an object is passed over, but the first one with an object settles the
        // result, even if it has no status component and gives an empty name.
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
    // GetSlotMax() is the last index, not the count: with two slots it is 1, so index 2 gives
    // null; with none it is -1 and every index does.
    if (i < 0 || i > GetSlotMax()) return nullptr;
    return &m_SlotList[static_cast<size_t>(i)];
}

PURRO_REGISTER_COMPONENT(C_WeaponSlot)

// ---- C_WeaponIconManager ----

eng::GameObject* C_WeaponIconManager::GetWeaponCategoryIconObjCategorySearchUGui(
    const std::string& s_Category) const {
    // The first entry of the category decides, whatever its m_WeaponType.
    for (auto& e : m_WeaponCategoryIconList)
        if (eng::EnumName(e.m_WeaponCategory) == s_Category) return e.m_UGuiObj.get();
    return nullptr;
}
eng::GameObject* C_WeaponIconManager::GetWeaponCategoryIconObjCategorySearchSprite(
    const std::string& s_Category) const {
    for (auto& e : m_WeaponCategoryIconList)
        if (eng::EnumName(e.m_WeaponCategory) == s_Category) return e.m_SpriteObj.get();
    return nullptr;
}
eng::GameObject* C_WeaponIconManager::GetWeaponTypeIconObjTypeSearchUGui(const std::string& s_Type) const {
    for (auto& e : m_WeaponTypeIconList)
        if (eng::EnumName(e.m_WeaponType) == s_Type) return e.m_UGuiObj.get();
    return nullptr;
}
eng::GameObject* C_WeaponIconManager::GetWeaponTypeIconObjTypeSearchSprite(const std::string& s_Type) const {
    for (auto& e : m_WeaponTypeIconList)
        if (eng::EnumName(e.m_WeaponType) == s_Type) return e.m_SpriteObj.get();
    return nullptr;
}

PURRO_REGISTER_COMPONENT(C_WeaponIconManager)
