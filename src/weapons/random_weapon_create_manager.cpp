/*
 * Builds a random weapon at Start, or whenever CreateRandomWeapon is called. The choices narrow
 * step by step: a weighted category, one of its rarities weighted by the "Average" preset, then
 * one of that rarity's bullet parts. The results are copied into the m_Select members, which the
 * part and stat steps read, so those steps must come after the choices. Parts are written into the
 * C_WeaponPartsData of the base weapon object itself, and the finished entry goes to m_LastCreated
 * and, when there is one, to the weapon manager.
 */
#include "weapons/random_weapon_create_manager.h"

#include "weapons/start_weapon_set.h"

namespace {

// Sums the weights, draws in [0, total] and walks the list until the rest is 0 or below.
template <class List, class Weight>
int WeightedPick(const List& list, Weight weight) {
    float total = 0;
    for (auto& e : list) total += weight(e);
    // A table that weighs nothing cannot choose; the caller reports it.
    if (!(total > 0)) return -1;
    // With weights 1, 3 and 6 and a draw of 3.5, the rest becomes 2.5, then -0.5, so index 1 is
    // chosen.
    float r = eng::Random::Range(0.f, total);
    for (size_t i = 0; i < list.size(); ++i) {
        r -= weight(list[i]);
        if (r <= 0) return static_cast<int>(i);
    }
    // Rounding in the subtractions can leave r just above 0 after the last entry; callers treat
    // that as no choice too.
    return -1;
}

float Draw(eng::Vector2 range) { return eng::Random::Range(range.x, range.y); }

template <class List>
const typename List::value_type* UniformEntry(const List& list) {
    // Guards the index draw below, whose upper end is excluded: three entries give 0, 1 or 2. The
    // returned pointer refers into the list, so it holds only while the list is unchanged.
    if (list.empty()) return nullptr;
    return &list[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(list.size())))];
}

const char* kGen = "C_RandomWeaponCreateManager: ";

}  // namespace

const C_RandomWeaponCreateManager::C_WeaponCategory* C_RandomWeaponCreateManager::WeaponCategorySelect()
    const {
    int i = WeightedPick(m_WeaponCategoryList, [](const C_WeaponCategory& c) { return c.m_Rate; });
    if (i < 0) return nullptr;
    eng::Log::Info(eng::EnumName(m_WeaponCategoryList[i].m_WeaponCategory));
    return &m_WeaponCategoryList[i];
}

const C_RandomWeaponCreateManager::C_WeaponRarity*
C_RandomWeaponCreateManager::C_WeaponCategory::WeaponRaritySelect(const std::string& s_PresetName) const {
    // The weights live in the manager's preset table, not in the category, hence the detour
    // through the instance. A rarity the preset does not list weighs 0.
    C_RandomWeaponCreateManager* gen = C_RandomWeaponCreateManager::Instance();
    if (!gen) return nullptr;
    int i = WeightedPick(m_WeaponRarityList, [&](const C_WeaponRarity& r) {
        return gen->GetPresetRareRate(s_PresetName, r.m_Rarity);
    });
    if (i < 0) return nullptr;
    eng::Log::Info(eng::EnumName(m_WeaponRarityList[i].m_Rarity));
    return &m_WeaponRarityList[i];
}

const C_RandomWeaponCreateManager::C_BulletPartsObj*
C_RandomWeaponCreateManager::C_WeaponRarity::BulletPartsSelect() const {
    int i = WeightedPick(m_BulletPartsObjList, [](const C_BulletPartsObj& b) { return b.m_Rate; });
    if (i < 0) return nullptr;
    eng::Log::Info(m_BulletPartsObjList[i].m_Name);
    return &m_BulletPartsObjList[i];
}

float C_RandomWeaponCreateManager::GetPresetRareRate(const std::string& s_PresetName,
                                                     WS::en_Rarity s_Rarity) const {
    // Presets sharing a name are searched in turn until one lists the rarity. An unknown preset
    // and an unlisted rarity both end at 0.
    for (auto& preset : m_RareRatePresetList) {
        if (preset.m_Name != s_PresetName) continue;
        for (auto& rate : preset.m_RareRateList)
            if (rate.m_Rarity == s_Rarity) return rate.m_Rate;
    }
    return 0;
}

void C_RandomWeaponCreateManager::WeaponRandomPartsSet() {
    // This is the base object itself, not a clone: each generation overwrites the parts the
    // previous one left on it.
    m_CreateWeapon = m_BaseWeaponObj;
    m_CreateWeaponPartsData = m_BaseWeaponObj ? m_BaseWeaponObj->GetComponent<C_WeaponPartsData>() : nullptr;
    if (!m_CreateWeaponPartsData) return;
    C_WeaponPartsData& parts = *m_CreateWeaponPartsData;
    const C_WeaponRarity& r = m_SelectRarity;
    // Draw order: base, magazine, scope, stock, muzzle; the barrel comes from the bullet part.
    if (auto* e = UniformEntry(r.m_WeaponPartsBaseList)) parts.m_BaseObj = e->m_Obj;
    // An empty list would leave the previous weapon's part in place, which is why
    // CreateRandomWeapon rejects empty lists before calling this.
    if (auto* e = UniformEntry(r.m_WeaponPartsMagazinList)) parts.m_MagazinObj = e->m_Obj;
    parts.m_BarrelObj = m_SelectBulletParts.m_BarrelObj.m_Obj;
    if (auto* e = UniformEntry(r.m_WeaponPartsScopeList)) parts.m_ScopeObj = e->m_Obj;
    if (auto* e = UniformEntry(r.m_WeaponPartsStockList)) parts.m_StockObj = e->m_Obj;
    if (auto* e = UniformEntry(r.m_WeaponPartsMuzzleList)) parts.m_MuzzleObj = e->m_Obj;
}

void C_RandomWeaponCreateManager::CreateRandomName() {
    // Both names come from one entry, so the two languages stay matched.
    if (auto* n = UniformEntry(m_CommonWeaponNameList)) {
        m_CreateNameJp = n->m_NameJp;
        m_CreateNameEng = n->m_NameEng;
    }
}

void C_RandomWeaponCreateManager::Start() { CreateRandomWeapon(); }

// All checks run before the base object is touched, so a failure leaves its parts and
// m_LastCreated as they were. The m_Select members may by then hold choices of the failed attempt,
// and m_CreateNameJp is already empty.
bool C_RandomWeaponCreateManager::CreateRandomWeapon() {
    auto fail = [&](const std::string& why) {
        eng::Log::Error(std::string(kGen) + why + " (on '" + name() + "'); no weapon generated");
        return false;
    };
    m_CreateNameJp.clear();
    const C_WeaponCategory* category = WeaponCategorySelect();
    if (!category) return fail("no weapon category could be chosen: the category list is empty or weighs 0");
    m_SelectCategory = *category;
    const C_WeaponRarity* rarity = category->WeaponRaritySelect("Average");
    if (!rarity)
        return fail(std::string("no rarity of category ") + eng::EnumName(category->m_WeaponCategory) +
                    " is weighed above 0 by the preset \"Average\"");
    m_SelectRarity = *rarity;
    const C_BulletPartsObj* bullet = rarity->BulletPartsSelect();
    if (!bullet)
        return fail(std::string("rarity ") + eng::EnumName(rarity->m_Rarity) + " of category " +
                    eng::EnumName(category->m_WeaponCategory) + " has no bullet part of positive weight");
    m_SelectBulletParts = *bullet;
    if (rarity->m_WeaponPartsBaseList.empty() || rarity->m_WeaponPartsMagazinList.empty() ||
        rarity->m_WeaponPartsScopeList.empty() || rarity->m_WeaponPartsStockList.empty() ||
        rarity->m_WeaponPartsMuzzleList.empty())
        return fail(std::string("rarity ") + eng::EnumName(rarity->m_Rarity) + " of category " +
                    eng::EnumName(category->m_WeaponCategory) +
                    " lacks a base, magazine, scope, stock or muzzle part list entry");
    if (m_CommonWeaponNameList.empty()) return fail("m_CommonWeaponNameList is empty");
    if (!m_BaseWeaponObj || !m_BaseWeaponObj->GetComponent<C_WeaponPartsData>())
        return fail("m_BaseWeaponObj is missing or carries no C_WeaponPartsData");

    // Must precede the emitter step below, which reads the barrel and muzzle stored here.
    WeaponRandomPartsSet();
    CreateRandomName();

    // The ranges come from the chosen rarity; category and weapon type add no numbers of their
    // own.
    const C_BaseWeaponStatus& b = m_SelectRarity.m_WeaponStatus;
    C_WeaponManager::C_RandomWeaponStatus v;
    v.m_AttackAnimeName = b.m_AttackAnimeName;
    v.m_AttackAnimeSpeed = Draw(b.m_AttackAnimeSpeed);
    v.m_AttackDeflectionPoint = Draw(b.m_AttackDeflectionPoint);
    v.m_AttackPoint = Draw(b.m_AttackPoint);
    v.m_Deflection = Draw(b.m_Deflection);
    v.m_KnockBack = Draw(b.m_KnockBack);
    // The upper end is excluded, as for every whole-number draw.
    v.m_MagazineCountMax = eng::Random::Range(static_cast<int>(b.m_MagazineCountMax.x),
                                              static_cast<int>(b.m_MagazineCountMax.y));
    v.m_NoMagazineFlg = b.m_NoMagazineFlg;
    v.m_Range = Draw(b.m_Range);
    v.m_ReloadCountMax = Draw(b.m_ReloadCountMax);
    v.m_ShotParFrame = Draw(b.m_ShotParFrame);
    v.m_ShotPowoer = Draw(b.m_ShotPowoer);
    v.m_ShotRotateSpeed = Draw(b.m_ShotRotateSpeed);
    v.m_TargetCursorObj = b.m_TargetCursorObj;
    v.m_Rarity = m_SelectRarity.m_Rarity;
    v.m_WeaponCategory = m_SelectCategory.m_WeaponCategory;
    v.m_WeaponType = m_SelectCategory.m_WeaponType;
    v.m_WeaponNameJp = m_CreateNameJp;
    v.m_WeaponNameEng = m_CreateNameEng;
    // Not null here: the base object was checked for this component above, and
    // WeaponRandomPartsSet has just stored it.
    const C_WeaponPartsData& parts = *m_CreateWeaponPartsData;
    // Barrel emitters first, then the muzzle's, shared with the part templates.
    if (eng::GameObject* barrel = parts.m_BarrelObj.get()) {
        if (auto* bp = barrel->GetComponent<C_WeaponPartsBarrelPoint>())
            for (auto& e : bp->m_BulletList)
                v.m_BulletObjList.push_back(SharedRecord<WS::C_BulletObj>::Share(e));
        else
            eng::Log::Error(std::string(kGen) + "barrel part '" + parts.m_BarrelObj.path +
                            "' carries no C_WeaponPartsBarrelPoint");
    }
    if (eng::GameObject* muzzle = parts.m_MuzzleObj.get()) {
        if (auto* mp = muzzle->GetComponent<C_WeaponPartsMuzzlePoint>())
            for (auto& e : mp->m_BulletList)
                v.m_BulletObjList.push_back(SharedRecord<WS::C_BulletObj>::Share(e));
        else
            eng::Log::Error(std::string(kGen) + "muzzle part '" + parts.m_MuzzleObj.path +
                            "' carries no C_WeaponPartsMuzzlePoint");
    }
    v.SetParts(parts);

    C_WeaponManager::RandomCreateWeaponObj entry;
    entry.m_Obj = m_BaseWeaponObj;
    entry.m_ObjName = m_CreateNameEng;
    entry.m_RandomWeaponStatus.SetAll(v);
    m_LastCreated.SetAll(entry);
    // Without a manager the entry is still kept in m_LastCreated and the call still returns true.
    if (auto* mgr = C_WeaponManager::Instance()) mgr->RandomWeaponSetAdd(entry);
    return true;
}

PURRO_REGISTER_COMPONENT(C_RandomWeaponCreateManager)
