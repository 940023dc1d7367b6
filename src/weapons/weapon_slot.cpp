/*
 * Resolves a weapon category or type name to its registered icon object by scanning the manager's
 * lists in order, with separate look-ups for screen and world icons; nothing is created or changed
 * here.
 */
#include "weapons/weapon_slot.h"

// ---- C_WeaponIconManager ----

eng::GameObject* C_WeaponIconManager::GetWeaponCategoryIconObjCategorySearchUGui(
    const std::string& s_Category) const {
    // The first entry with the name wins, so later duplicates are never reached; the entry's own
    // m_WeaponType plays no part.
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
    // The match is exact and case-sensitive: "LongRangeWeapon" can match, "longrangeweapon" falls
    // through to null.
    for (auto& e : m_WeaponTypeIconList)
        if (eng::EnumName(e.m_WeaponType) == s_Type) return e.m_SpriteObj.get();
    return nullptr;
}

PURRO_REGISTER_COMPONENT(C_WeaponIconManager)
