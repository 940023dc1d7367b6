/*
 * Looks weapons up in two separate ways and stores generated ones. Creating, checking and fetching
 * a prefab go through WeaponTemplate, while the search methods walk the database list, so a name
 * known to one need not be known to the other.
 */
#include "weapons/weapon_manager.h"

#include "base/main_system.h"
#include "weapons/weapon_stats.h"

using TovrelEditer::C_MainSystemM;

void C_WeaponManager::RandomCreateWeaponObj::SetAll(const RandomCreateWeaponObj& s) {
    *this = s;
    // The status has its own copy method, which shares the list entries with the source.
    m_RandomWeaponStatus.SetAll(s.m_RandomWeaponStatus);
}

void C_WeaponManager::Init() {
    ComponentWithInit::Init();
    // The weapon figures belong to one run: they start over when the main game scene starts.
    if (eng::World* world = eng::World::CurrentOrNull())
        world->AddActiveSceneChanged(
            [](eng::Scene*, eng::Scene* next) {
                // Other scene changes leave the figures standing, so they can still be read after
                // the run.
                if (next && next->name() == "S_PurroMain") weapon_stats::Reset();
            },
            this);
}

void C_WeaponManager::RandomWeaponSetAdd(const RandomCreateWeaponObj& s_RandomCreateWeapon) {
    m_RandomCreateWeaponObjList.emplace_back();
    m_RandomCreateWeaponObjList.back().SetAll(s_RandomCreateWeapon);
}

eng::GameObject* C_WeaponManager::CreateWeaponName(const std::string& s_Name) {
    eng::GameObject* t = WeaponTemplate(s_Name);
    if (!t) return nullptr;
    return eng::Instantiate(t, eng::Vector3{}, 0);
}

bool C_WeaponManager::WeaponNameCheck(const std::string& s_Name) const {
    return WeaponTemplate(s_Name) != nullptr;
}

eng::GameObject* C_WeaponManager::GetWeaponPrefab(const std::string& s_Name) const {
    return WeaponTemplate(s_Name);
}

const C_WeaponManager::WeaponObj* C_WeaponManager::GetWeaponNameSearch(const std::string& s_Name) const {
    // The pointer leads into the list itself, so it must not be kept across a change to the list.
    for (auto& w : m_WeaponObjList)
        if (w.m_ObjName == s_Name) return &w;
    return nullptr;
}

eng::GameObject* C_WeaponManager::GetWeaponObjNameSearch(const std::string& s_Name) const {
    const WeaponObj* w = GetWeaponNameSearch(s_Name);
    // Null means either no such entry or an entry whose object is empty.
    return w ? w->m_Obj.get() : nullptr;
}

eng::GameObject* C_WeaponManager::GetWeaponObjGONameSearch(const std::string& s_GOName) const {
    for (auto& w : m_WeaponObjList) {
        eng::GameObject* t = w.m_Obj.get();
        if (t && t->name() == s_GOName) return t;
    }
    return nullptr;
}

PURRO_REGISTER_COMPONENT(C_WeaponManager)
