// The shipped weapons: every template loads with what its attacks need, the database names
// them all, they cover every category and type, and shot templates keep the order the hit
// figures rely on; the weapon chips that chests throw out carry player weapons that can be shown
// on an item.
#include <gtest/gtest.h>

#include <set>

#include "combat/object_hit_attack.h"
#include "items/drop_item.h"
#include "items/item_obj.h"
#include "weapons/start_weapon_set.h"
#include "weapons/weapon_chip.h"
#include "platform/engine.h"
#include "weapons/shot.h"
#include "weapons/weapon_obj.h"
#include "characters/weapon_status.h"

using WS = TovrelEditer::C_WeaponStatus;

namespace {

// Checks the shipped weapon data itself: templates are fetched by path and inspected without being
// placed in a world. The weapon tests look at components, bullets and balance figures, while the
// chest and player tests follow names stored in other prefabs back to weapon templates, so a
// renamed or missing weapon shows up there. Each test reads the shipped assets and settings, and
// the shared state is put back afterwards.
struct ShippedWeapons : ::testing::Test {
    void SetUp() override {
        eng::Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
        eng::ContentErrors errors;
        eng::Settings::Load(PURRO_SOURCE_ASSETS "/settings.yaml", errors);
    }
    void TearDown() override {
        eng::Settings::ResetToDefaults();
        eng::Resources::ClearCache();
        eng::Resources::SetAssetsDir("assets");
    }
    // Lists the folder instead of a fixed set of names, so a newly added weapon is checked without
    // touching the tests. Only the file name without its extension is kept, and callers append it
    // to Prefab/Weapon/.
    static std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (auto& f : eng::Resources::YamlFilesUnder(std::filesystem::path(PURRO_SOURCE_ASSETS) /
                                                      "Resources/Prefab/Weapon"))
            out.push_back(f.stem().string());
        return out;
    }
};

TEST_F(ShippedWeapons, EveryTemplateCarriesWhatItsAttackNeeds) {
    auto names = Names();
    // A wrong folder would give an empty list and the loop would pass without checking anything;
    // this lower limit prevents that.
    ASSERT_GE(names.size(), 12u);
    std::set<WS::en_WeaponCategory> categories;
    std::set<WS::en_WeaponType> types;
    std::set<WS::AttackTiming> timings;
    for (auto& n : names) {
        eng::GameObject* t = eng::PrefabRef("Prefab/Weapon/" + n).get();
        ASSERT_NE(t, nullptr) << n;
        auto* s = t->GetComponent<WS>();
        ASSERT_NE(s, nullptr) << n;
        EXPECT_NE(t->GetComponent<C_WeaponObj>(), nullptr) << n;
        EXPECT_FALSE(s->m_WeaponNameJp.empty()) << n;
        EXPECT_FALSE(s->m_WeaponNameEng.empty()) << n;
        categories.insert(s->m_WeaponCategory);
        types.insert(s->m_WeaponType);
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test: a name starting with "Enemy_" gives 0 and is left out of the player's timings.
        if (n.rfind("Enemy_", 0) != 0) timings.insert(s->m_AttackTiming);
        // Assist weapons need no muzzle or bullets. The skip comes after the sets are filled, so
        // they still count towards the categories and types.
        if (s->m_WeaponType == WS::en_WeaponType::AssistWeapon) continue;
        EXPECT_TRUE(s->m_ShotPoint) << n << ": shots need a muzzle";
        EXPECT_FALSE(s->m_BulletObjList.empty()) << n;
        // The reach is the product of the two values, so a zero in either one leaves none.
        EXPECT_GT(s->m_Range * s->m_ShotPowoer, 0) << n << ": automatic aim needs a reach";
        for (auto& e : s->m_BulletObjList) {
            eng::GameObject* shot = e->m_Obj.get();
            ASSERT_NE(shot, nullptr) << n << ": " << e->m_Obj.path;
            // The impact reads the hit points after the hit attack, which reads them after
            // the shot noted them: the three in this order.
            int life = -1, hit = -1, impact = -1, i = 0;
            // Records each part's position in the component list. A part that is absent stays at
            // -1 and fails the rising order checked below: positions 0, 1, 2 pass, while 0, 1, -1
            // do not.
            for (auto& c : shot->components()) {
                if (dynamic_cast<C_ShotObj*>(c.get())) life = i;
                if (dynamic_cast<C_ObjectHitAttack*>(c.get())) hit = i;
                if (dynamic_cast<C_ShotImpact*>(c.get())) impact = i;
                ++i;
            }
            EXPECT_TRUE(life >= 0 && life < hit && hit < impact) << e->m_Obj.path;
            EXPECT_NE(shot->GetComponent<C_ShotType_NomalShot>(), nullptr) << e->m_Obj.path;
        }
    }
    EXPECT_EQ(timings.size(), 3u) << "the player's weapons fire held, on a press and on a release";
    EXPECT_EQ(categories.size(), 8u) << "every category";
    EXPECT_EQ(types.size(), 3u) << "every type";
}

// Compares weapons with one another instead of with fixed figures, so the balance can be tuned
// freely as long as each keeps its character.
TEST_F(ShippedWeapons, WeaponsFeelDifferent) {
    auto get = [](const char* n) {
        return eng::PrefabRef(std::string("Prefab/Weapon/") + n).get()->GetComponent<WS>();
    };
    const WS* pistol = get("HandGun01");
    const WS* shotgun = get("ShotGun01");
    const WS* sniper = get("SniperRifle01");
    const WS* smg = get("SubMachineGun01");
    // Each list entry is one bullet of a shot, so this asks for at least five.
    EXPECT_GT(shotgun->m_BulletObjList.size(), 4u) << "a spread";
    EXPECT_GT(sniper->m_Range * sniper->m_ShotPowoer, 1.5f * pistol->m_Range * pistol->m_ShotPowoer)
        << "reach";
    EXPECT_GT(sniper->m_ReloadCountMax, 2 * pistol->m_ReloadCountMax) << "a slow reload";
    // The value is an interval between shots, so smaller means faster: the submachine gun must
    // wait less than a third of the pistol's time.
    EXPECT_LT(smg->m_ShotParFrame, pistol->m_ShotParFrame / 3) << "rate of fire";
}

TEST_F(ShippedWeapons, ChestsThrowOutChipsOfPlayerWeaponsThatShowOnAnItem) {
    eng::GameObject* chest = eng::PrefabRef("Prefab/Floor/GO_TreasureChest").get();
    ASSERT_NE(chest, nullptr);
    const C_RandomWeaponChip* roll = nullptr;
    // Chests may also drop items without a chip, and those are passed over. If several carry one,
    // each has its rate and type checked, but the weapon list examined below is that of the last.
    for (auto& e : chest->GetComponent<C_DropItem>()->m_DropItemList)
        if (eng::GameObject* item = e.m_ItemObj.get(); item && item->GetComponent<C_RandomWeaponChip>()) {
            roll = item->GetComponent<C_RandomWeaponChip>();
            EXPECT_GT(e.m_DropRate, 0) << e.m_ItemObj.path;
            EXPECT_EQ(item->GetComponent<C_ItemObj>()->m_ItemType, C_ItemObj::en_ItemType::Portion)
                << "a chip gives no coins or Purronomin of its own";
        }
    ASSERT_NE(roll, nullptr) << "a chest throws out a weapon chip";
    ASSERT_FALSE(roll->m_WeaponNameList.empty());
    std::set<WS::en_WeaponType> types;
    for (auto& n : roll->m_WeaponNameList) {
        eng::GameObject* t = eng::PrefabRef("Prefab/Weapon/" + n).get();
        ASSERT_NE(t, nullptr) << n;
        EXPECT_NE(n.rfind("Enemy_", 0), 0u) << n << " is an enemy's weapon";
        types.insert(t->GetComponent<WS>()->m_WeaponType);
        // The model sits on the item: a collider of its own would touch what the item passes.
        EXPECT_TRUE(t->GetComponentsInChildren<eng::Collider2D>(true).empty()) << n;
    }
    // One gun and one blade in the list are enough; other types may be there too.
    EXPECT_TRUE(types.count(WS::en_WeaponType::LongRangeWeapon) &&
                types.count(WS::en_WeaponType::ShortRangeWeapon))
        << "guns and blades";
}

// Every bullet of a weapon has to agree with the table. For the quick guns that means no bullet
// may have a hit effect, not merely that some lack it.
TEST_F(ShippedWeapons, HeavyStrikesOfThePlayerShowTheHitEffect) {
    // The starting blade among them, so that the first floor shows it; a quick gun's pellets
    // would ring all the time.
    struct Case {
        const char* weapon;
        bool rings;
    };
    for (Case k : {Case{"Katana01", true}, Case{"Sword01", true}, Case{"Hammer01", true},
                   Case{"SniperRifle01", true}, Case{"SubMachineGun01", false}, Case{"HandGun01", false}}) {
        const WS* s = eng::PrefabRef(std::string("Prefab/Weapon/") + k.weapon).get()->GetComponent<WS>();
        ASSERT_FALSE(s->m_BulletObjList.empty()) << k.weapon;
        for (auto& e : s->m_BulletObjList) {
            auto* hit = e->m_Obj.get()->GetComponent<C_ObjectHitAttack>();
            ASSERT_NE(hit, nullptr) << k.weapon;
            EXPECT_EQ(hit->m_HitEffectObject.get() != nullptr, k.rings) << k.weapon << ": " << e->m_Obj.path;
        }
    }
}

TEST_F(ShippedWeapons, ThePlayerStartsWithABladeDrawnFromWeaponsThatExist) {
    eng::GameObject* player = eng::PrefabRef("Prefab/Chara/Chara_Player1").get();
    ASSERT_NE(player, nullptr);
    auto* start = player->GetComponent<C_StartWeaponSet>();
    ASSERT_NE(start, nullptr);
    int drawn = 0;
    for (auto& e : start->m_StartSetWeaponList) {
        // Entries with a fixed weapon are allowed but not examined here.
        if (!e.m_RandomSetWeaponFlg) continue;
        ++drawn;
        EXPECT_EQ(e.m_SlotNum, 0) << "in the set a run starts with";
        // With a single name in the list the draw would have nothing to choose from.
        EXPECT_GE(e.m_RandomSetWeaponNameList.size(), 2u);
        for (auto& n : e.m_RandomSetWeaponNameList) {
            eng::GameObject* t = eng::PrefabRef("Prefab/Weapon/" + n).get();
            ASSERT_NE(t, nullptr) << n;
            EXPECT_EQ(t->GetComponent<WS>()->m_WeaponType, WS::en_WeaponType::ShortRangeWeapon) << n;
        }
    }
    // Also fails when no entry is random, in which case the checks in the loop would never have
    // run.
    EXPECT_EQ(drawn, 1);
}

}  // namespace
