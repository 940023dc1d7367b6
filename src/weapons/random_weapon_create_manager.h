/*
 * Holds the tables that random weapons are drawn from, together with the working state and result
 * of the last generation. The tables nest: a category lists its rarities, and a rarity holds its
 * number ranges, its part prefabs and its bullet parts. Rate presets stand beside them and are
 * addressed by name, so a rarity can be picked from the same category with different odds. Fields
 * passes on the tables and a few settings, while the chosen entries, the built weapon and the last
 * result stay out of it.
 */
#pragma once
// The random weapon generator: weighted categories, rarities by preset, bullet parts, parts
// and names, with every number drawn from its rarity's ranges.
#include <string>
#include <vector>

#include "base/singleton.h"
#include "weapons/weapon_manager.h"

class C_RandomWeaponCreateManager : public SingletonComponent<C_RandomWeaponCreateManager> {
    PURRO_COMPONENT(C_RandomWeaponCreateManager)
public:
    using WS = TovrelEditer::C_WeaponStatus;

// The records look alike but are separate types, so a stock cannot land in a list of scopes by
// mistake. The macro is undefined right after use to keep it out of the files that include this
// one.
#define PURRO_PART_RECORD(NAME) \
    struct NAME {               \
        eng::PrefabRef m_Obj;   \
        template <class V>      \
        void Fields(V& v) {     \
            PURRO_FIELD(m_Obj); \
        }                       \
    };
    PURRO_PART_RECORD(C_WeaponPartsBaseObj)
    PURRO_PART_RECORD(C_WeaponPartsMagazinObj)
    PURRO_PART_RECORD(C_WeaponPartsBarrelObj)
    PURRO_PART_RECORD(C_WeaponPartsScopeObj)
    PURRO_PART_RECORD(C_WeaponPartsStockObj)
    PURRO_PART_RECORD(C_WeaponPartsMuzzleObj)
#undef PURRO_PART_RECORD

    // Value ranges of one rarity: x the lower end, y the upper.
    struct C_BaseWeaponStatus : TovrelEditer::WeaponFigures<eng::Vector2, eng::Vector2> {
        eng::Vector2 m_AttackPoint;
        eng::Vector2 m_AttackDeflectionPoint;
        template <class V>
        void Fields(V& v) {
            // Visits the ranges inherited from WeaponFigures; without this call only the two
            // attack ranges below would be passed on.
            FigureFields(v);
            PURRO_FIELD(m_AttackPoint);
            PURRO_FIELD(m_AttackDeflectionPoint);
        }
    };

    struct C_BulletPartsObj {
        std::string m_Name;
        float m_Rate = 0;
        // Barrels come with the bullet part, which is why C_WeaponRarity has lists for the other
        // part kinds but none for barrels.
        C_WeaponPartsBarrelObj m_BarrelObj;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_Name);
            PURRO_FIELD(m_Rate);
            PURRO_FIELD(m_BarrelObj);
        }
    };

    struct C_WeaponRarity {
        WS::en_Rarity m_Rarity = WS::en_Rarity::Common;
        C_BaseWeaponStatus m_WeaponStatus;
        std::vector<C_WeaponPartsBaseObj> m_WeaponPartsBaseList;
        std::vector<C_WeaponPartsMagazinObj> m_WeaponPartsMagazinList;
        std::vector<C_WeaponPartsScopeObj> m_WeaponPartsScopeList;
        std::vector<C_WeaponPartsStockObj> m_WeaponPartsStockList;
        std::vector<C_WeaponPartsMuzzleObj> m_WeaponPartsMuzzleList;
        std::vector<C_BulletPartsObj> m_BulletPartsObjList;

        const C_BulletPartsObj* BulletPartsSelect() const;

        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_Rarity);
            PURRO_FIELD(m_WeaponStatus);
            PURRO_FIELD(m_WeaponPartsBaseList);
            PURRO_FIELD(m_WeaponPartsMagazinList);
            PURRO_FIELD(m_WeaponPartsScopeList);
            PURRO_FIELD(m_WeaponPartsStockList);
            PURRO_FIELD(m_WeaponPartsMuzzleList);
            PURRO_FIELD(m_BulletPartsObjList);
        }
    };

    struct C_WeaponCategory {
        float m_Rate = 0;
        WS::en_WeaponType m_WeaponType = WS::en_WeaponType::LongRangeWeapon;
        WS::en_WeaponCategory m_WeaponCategory = WS::en_WeaponCategory::Hammer;
        std::vector<C_WeaponRarity> m_WeaponRarityList;

        // Takes the name of a C_RareRatePreset, since a rarity record carries no rate of its own.
        const C_WeaponRarity* WeaponRaritySelect(const std::string& s_PresetName) const;

        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_Rate);
            PURRO_FIELD(m_WeaponType);
            PURRO_FIELD(m_WeaponCategory);
            PURRO_FIELD(m_WeaponRarityList);
        }
    };

    struct C_CommonName {
        // text_mirror_check knows a name record by its m_NameJp and m_NameEng keys and forms the
        // text id from the English name. Renaming either field means changing that check as well,
        // and changing an English name changes the id.
        std::string m_NameJp;
        std::string m_NameEng;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_NameJp);
            PURRO_FIELD(m_NameEng);
        }
    };
    using C_RareName = C_CommonName;

    struct C_RareRate {
        float m_Rate = 0;
        WS::en_Rarity m_Rarity = WS::en_Rarity::Common;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_Rate);
            PURRO_FIELD(m_Rarity);
        }
    };

    // One named set of odds, with a rate for each rarity it lists.
    struct C_RareRatePreset {
        std::string m_Name;
        std::vector<C_RareRate> m_RareRateList;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_Name);
            PURRO_FIELD(m_RareRateList);
        }
    };

    std::string m_CreateNameJp;
    std::string m_CreateNameEng;
    int m_Rare = 0;
    eng::Ref<eng::GameObject> m_BaseWeaponObj;
    // Working values of the last generation (copies of the chosen table entries).
    C_WeaponRarity m_SelectRarity;
    // Copying a category copies its whole rarity list with all parts, so later changes to this
    // copy do not reach the tables.
    C_WeaponCategory m_SelectCategory;
    C_BulletPartsObj m_SelectBulletParts;
    eng::Ref<eng::GameObject> m_CreateWeapon;
    eng::Ref<C_WeaponPartsData> m_CreateWeaponPartsData;
    std::vector<C_CommonName> m_CommonWeaponNameList;
    std::vector<C_WeaponCategory> m_WeaponCategoryList;
    std::vector<C_RareRatePreset> m_RareRatePresetList;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_CreateNameJp);
        PURRO_FIELD(m_CreateNameEng);
        PURRO_FIELD(m_Rare);
        PURRO_FIELD(m_BaseWeaponObj);
        PURRO_FIELD(m_CommonWeaponNameList);
        PURRO_FIELD(m_WeaponCategoryList);
        PURRO_FIELD(m_RareRatePresetList);
    }

    // Only passes on to the base; nothing of this class is set up here.
    void Init() override { ComponentWithInit::Init(); }
    void Start() override;

    const C_WeaponCategory* WeaponCategorySelect() const;
    float GetPresetRareRate(const std::string& s_PresetName, WS::en_Rarity s_Rarity) const;
    void WeaponRandomPartsSet();
    void CreateRandomName();
    // Empties the Japanese name alone; the English name and the working values stay as they were.
    void RandomWeaponManagerInit() { m_CreateNameJp.clear(); }
    void CreaterNameInit() { m_CreateNameJp.clear(); }

    // One whole generation; false (with a logged line naming what was missing) when the
    // tables cannot produce a weapon. Nothing is added to the weapon manager then.
    bool CreateRandomWeapon();
    // The last generated entry (valid after a successful CreateRandomWeapon).
    const C_WeaponManager::RandomCreateWeaponObj& lastCreated() const { return m_LastCreated; }

private:
    // lastCreated returns a reference to this member, so copy the entry if it has to outlast the
    // next generation.
    C_WeaponManager::RandomCreateWeaponObj m_LastCreated;
};
