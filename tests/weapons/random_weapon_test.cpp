// The random weapon generator: weighted picks, presets, ranges, parts and emitters, and the
// tables it cannot work with.
#include <gtest/gtest.h>

#include <map>

#include "weapons/random_weapon_create_manager.h"
#include "weapons/start_weapon_set.h"
#include "weapons/weapon_world.h"

using namespace weapons_test;
using Gen = C_RandomWeaponCreateManager;

namespace {

// Builds a weapon generator with the smallest tables that work and checks what its draws produce.
// A creation picks a category by weight, a rarity by the weights of the preset named "Average",
// then parts, a name and numbers from that rarity's ranges, and appends the result to the weapon
// manager's list. Tests alter one table, call CreateRandomWeapon and read the newest entry through
// Last. Seeds are fixed wherever a test counts or compares draws, and the generator instance is a
// static that each fixture points at its own.
struct GenFixture {
    WeaponWorld w{0.1f};
    Gen* gen = nullptr;
    eng::GameObject* base = nullptr;

    GenFixture() {
        w.Template("Parts/Part", "name: Part\n");
        // The two emitters differ in m_Rot, 1 and 2, and the muzzle's carries 3, so a test can
        // tell from the number where an emitter came from and in which order it was added.
        w.Template(
            "Parts/Barrel",
            "name: Barrel\ncomponents:\n  - type: C_WeaponPartsBarrelPoint\n    m_BulletList:\n"
            "      - { m_Obj: Prefab/Shot/Shot, m_Rot: 1 }\n      - { m_Obj: Prefab/Shot/Shot, m_Rot: 2 }\n");
        w.Template("Parts/EmptyBarrel",
                   "name: EmptyBarrel\ncomponents:\n  - type: C_WeaponPartsBarrelPoint\n");
        w.Template("Parts/Muzzle",
                   "name: Muzzle\ncomponents:\n  - type: C_WeaponPartsMuzzlePoint\n    m_BulletList:\n"
                   "      - { m_Obj: Prefab/Shot/Shot, m_Rot: 3 }\n");
        w.Template("Parts/EmptyMuzzle",
                   "name: EmptyMuzzle\ncomponents:\n  - type: C_WeaponPartsMuzzlePoint\n");
        eng::GameObject* g = w.world->CreateGameObject("Generator");
        // The object stays inactive while its lists are filled, so nothing that runs on activation
        // can see half-built tables.
        g->SetActive(false);  // built in code: its generation runs by hand
        gen = g->AddComponent<Gen>();
        base = w.world->CreateGameObject("Base", g->transform());
        base->AddComponent<C_WeaponPartsData>();
        gen->m_BaseWeaponObj = base;
        gen->m_CommonWeaponNameList = {{"ノイズ", "Noise"}};
        // A preset is a name with pairs of weight and rarity. With Common as the one weighted
        // rarity, the default setup has no chance in its rarity pick.
        gen->m_RareRatePresetList = {{"Average", {{1, WS::en_Rarity::Common}}}};
        gen->m_WeaponCategoryList = {Category(WS::en_WeaponCategory::HandGun, 1)};
        g->SetActive(true);
        Gen::_instance = gen;
    }
    static Gen::C_WeaponRarity Rarity(WS::en_Rarity r, const std::string& barrel = "Barrel",
                                      const std::string& muzzle = "Muzzle") {
        Gen::C_WeaponRarity out;
        out.m_Rarity = r;
        auto part = eng::PrefabRef("Prefab/Parts/Part");
        // Each list holds a single part, so the pick is certain and tests can name the path they
        // expect.
        out.m_WeaponPartsBaseList = {{part}};
        out.m_WeaponPartsMagazinList = {{part}};
        out.m_WeaponPartsScopeList = {{part}};
        out.m_WeaponPartsStockList = {{part}};
        out.m_WeaponPartsMuzzleList = {{eng::PrefabRef("Prefab/Parts/" + muzzle)}};
        Gen::C_BulletPartsObj b;
        b.m_Name = barrel;
        b.m_Rate = 1;
        b.m_BarrelObj.m_Obj = eng::PrefabRef("Prefab/Parts/" + barrel);
        out.m_BulletPartsObjList = {b};
        auto& st = out.m_WeaponStatus;
        st.m_Range = {1.5f, 2.5f};
        st.m_ReloadCountMax = {1.5f, 2.5f};
        // Integer range with the upper end left out: 3, 4 or 5. The float ranges above can reach
        // both ends.
        st.m_MagazineCountMax = {3, 6};
        st.m_AttackPoint = {10, 20};
        st.m_ShotPowoer = {5, 5};
        st.m_AttackAnimeName = "Shot";
        return out;
    }
    static Gen::C_WeaponCategory Category(WS::en_WeaponCategory c, float rate) {
        Gen::C_WeaponCategory out;
        out.m_Rate = rate;
        out.m_WeaponCategory = c;
        out.m_WeaponRarityList = {Rarity(WS::en_Rarity::Common)};
        return out;
    }
    // Gives the entry that is last at the time of the call. Another creation appends a new one, so
    // copy a value that must be compared across two creations.
    const C_WeaponManager::C_RandomWeaponStatus& Last() {
        return w.manager->m_RandomCreateWeaponObjList.back().m_RandomWeaponStatus;
    }
};

// The setup is a plain struct beside the test base, so that one test can also build further
// fixtures as local variables.
struct GeneratorTest : ::testing::Test, GenFixture {};

TEST_F(GeneratorTest, GeneratesOneWeaponBeforeItsFirstFrame) {
    // Nobody calls CreateRandomWeapon here: the generator makes its first weapon by itself.
    w.world->RunFrames(1);
    ASSERT_EQ(w.manager->m_RandomCreateWeaponObjList.size(), 1u);
    auto& e = w.manager->m_RandomCreateWeaponObjList[0];
    EXPECT_EQ(e.m_ObjName, "Noise");
    EXPECT_EQ(e.m_Obj.get(), base);
    EXPECT_EQ(e.m_RandomWeaponStatus.m_WeaponNameJp, "ノイズ");
    EXPECT_EQ(e.m_RandomWeaponStatus.m_WeaponCategory, WS::en_WeaponCategory::HandGun);
    EXPECT_EQ(e.m_RandomWeaponStatus.m_AttackAnimeName, "Shot");
    // The chosen parts are also written to the parts data of the base object, which is the same
    // object the list entry refers to.
    auto* parts = base->GetComponent<C_WeaponPartsData>();
    EXPECT_EQ(parts->m_BarrelObj.path, "Prefab/Parts/Barrel");
    EXPECT_EQ(parts->m_BaseObj.path, "Prefab/Parts/Part");
    EXPECT_EQ(e.m_RandomWeaponStatus.m_MuzzleObj.path, "Prefab/Parts/Muzzle");
}

TEST_F(GeneratorTest, EveryNumberComesFromItsRaritysRange) {
    eng::Random::InitState(3);
    std::map<int, int> magazines;
    // Both start outside the range of 1.5 to 2.5, so the first draw replaces them.
    float lowReload = 10, highReload = 0;
    for (int i = 0; i < 400; ++i) {
        ASSERT_TRUE(gen->CreateRandomWeapon());
        const auto& v = Last();
        magazines[v.m_MagazineCountMax] += 1;
        EXPECT_GE(v.m_Range, 1.5f);
        EXPECT_LE(v.m_Range, 2.5f);
        EXPECT_GE(v.m_AttackPoint, 10);
        EXPECT_LE(v.m_AttackPoint, 20);
        EXPECT_EQ(v.m_ShotPowoer, 5) << "an empty range gives its one value";
        lowReload = std::min(lowReload, v.m_ReloadCountMax);
        highReload = std::max(highReload, v.m_ReloadCountMax);
    }
    EXPECT_EQ(magazines.size(), 3u) << "3, 4 or 5";
    EXPECT_EQ(magazines.count(6), 0u) << "the upper end is excluded";
    // The last 0.02 at either end is 2 percent of the range. Among 400 even draws about 8 land
    // there, so a generator that never came near an end would show.
    EXPECT_LT(lowReload, 1.52f);
    EXPECT_GT(highReload, 2.48f);
}

TEST_F(GeneratorTest, EqualMagazineEndsGiveThatNumber) {
    // With the upper end left out, 4 to 4 would hold no number at all; equal ends are a case of
    // their own and give 4.
    gen->m_WeaponCategoryList[0].m_WeaponRarityList[0].m_WeaponStatus.m_MagazineCountMax = {4, 4};
    ASSERT_TRUE(gen->CreateRandomWeapon());
    EXPECT_EQ(Last().m_MagazineCountMax, 4);
}

TEST_F(GeneratorTest, SameSeedSameWeapon) {
    eng::Random::InitState(99);
    gen->CreateRandomWeapon();
    // Copied by value, because after the second creation Last refers to a different entry.
    float a = Last().m_Range;
    eng::Random::InitState(99);
    gen->CreateRandomWeapon();
    EXPECT_EQ(Last().m_Range, a);
}

TEST_F(GeneratorTest, CategoriesAreChosenByWeight) {
    gen->m_WeaponCategoryList = {Category(WS::en_WeaponCategory::Sword, 1),
                                 Category(WS::en_WeaponCategory::Katana, 3)};
    // Weights 1 and 3 give Katana 3 out of 4 picks, 0.75. Over 2000 picks the standard deviation
    // is about 0.01, so the tolerance of 0.04 leaves room for chance but not for equal weights,
    // which would give 0.5.
    eng::Random::InitState(5);
    int katana = 0;
    for (int i = 0; i < 2000; ++i)
        katana += gen->WeaponCategorySelect()->m_WeaponCategory == WS::en_WeaponCategory::Katana;
    EXPECT_NEAR(katana / 2000.0, 0.75, 0.04);
}

TEST_F(GeneratorTest, RarityWeightsComeFromThePresetOfTheName) {
    auto& cat = gen->m_WeaponCategoryList[0];
    cat.m_WeaponRarityList = {Rarity(WS::en_Rarity::Rare), Rarity(WS::en_Rarity::Common),
                              Rarity(WS::en_Rarity::EpicRare)};
    // Two presets of the name: Common from the first, Rare from the second.
    gen->m_RareRatePresetList = {{"Average", {{1, WS::en_Rarity::Common}}},
                                 {"Lucky", {{100, WS::en_Rarity::EpicRare}}},
                                 {"Average", {{1, WS::en_Rarity::Rare}}}};
    // Presets with the same name act together: each "Average" entry lists one rarity, and both
    // weights are found. "Lucky" gives EpicRare 100, but under another name, so it has no say
    // here.
    EXPECT_EQ(gen->GetPresetRareRate("Average", WS::en_Rarity::Common), 1);
    EXPECT_EQ(gen->GetPresetRareRate("Average", WS::en_Rarity::Rare), 1);
    EXPECT_EQ(gen->GetPresetRareRate("Average", WS::en_Rarity::EpicRare), 0) << "not listed: weight 0";
    std::map<WS::en_Rarity, int> seen;
    eng::Random::InitState(8);
    for (int i = 0; i < 1000; ++i) seen[cat.WeaponRaritySelect("Average")->m_Rarity] += 1;
    EXPECT_EQ(seen[WS::en_Rarity::EpicRare], 0);
    // Rare and Common weigh 1 each, hence one half. The tolerance of 0.06 is nearly four standard
    // deviations for 1000 picks.
    EXPECT_NEAR(seen[WS::en_Rarity::Rare] / 1000.0, 0.5, 0.06);
}

TEST_F(GeneratorTest, EmittersComeFromTheBarrelThenTheMuzzleShared) {
    ASSERT_TRUE(gen->CreateRandomWeapon());
    const auto& v = Last();
    ASSERT_EQ(v.m_BulletObjList.size(), 3u);
    EXPECT_EQ(v.m_BulletObjList[0]->m_Rot, 1);
    EXPECT_EQ(v.m_BulletObjList[1]->m_Rot, 2);
    EXPECT_EQ(v.m_BulletObjList[2]->m_Rot, 3);
    auto* barrel = eng::PrefabRef("Prefab/Parts/Barrel").get()->GetComponent<C_WeaponPartsBarrelPoint>();
    // The weapon holds the template's own emitter, not a copy, so changing an emitter through a
    // generated weapon would change it for each weapon built from that part.
    EXPECT_TRUE(v.m_BulletObjList[0].SameAs(barrel->m_BulletList[0])) << "shared with the part template";
}

TEST_F(GeneratorTest, EmptyPartsGiveAWeaponWithoutEmitters) {
    // These parts exist and carry their point components, but their emitter lists are empty. That
    // is accepted, unlike a missing part, which makes the creation fail.
    gen->m_WeaponCategoryList[0].m_WeaponRarityList = {
        Rarity(WS::en_Rarity::Common, "EmptyBarrel", "EmptyMuzzle")};
    ASSERT_TRUE(gen->CreateRandomWeapon());
    EXPECT_TRUE(Last().m_BulletObjList.empty());
}

TEST_F(GeneratorTest, TablesItCannotUseAreLoggedAndAddNothing) {
    struct Case {
        const char* what;
        // Each function spoils one table of an otherwise working generator, and the logged text
        // must name that table, so a failure for a different reason is not taken for the right
        // one.
        std::function<void(Gen&)> breakIt;
        const char* logged;
    } cases[] = {
        {"no categories", [](Gen& g) { g.m_WeaponCategoryList.clear(); }, "category"},
        {"categories weighing 0", [](Gen& g) { g.m_WeaponCategoryList[0].m_Rate = 0; }, "category"},
        {"no rarity the preset weighs", [](Gen& g) { g.m_RareRatePresetList.clear(); }, "\"Average\""},
        {"no bullet part",
         [](Gen& g) { g.m_WeaponCategoryList[0].m_WeaponRarityList[0].m_BulletPartsObjList.clear(); },
         "bullet part"},
        {"bullet parts weighing 0",
         [](Gen& g) { g.m_WeaponCategoryList[0].m_WeaponRarityList[0].m_BulletPartsObjList[0].m_Rate = 0; },
         "bullet part"},
        {"no scope",
         [](Gen& g) { g.m_WeaponCategoryList[0].m_WeaponRarityList[0].m_WeaponPartsScopeList.clear(); },
         "scope"},
        {"no names", [](Gen& g) { g.m_CommonWeaponNameList.clear(); }, "m_CommonWeaponNameList"},
        {"no parts data", [](Gen& g) { g.m_BaseWeaponObj.Reset(); }, "C_WeaponPartsData"},
    };
    for (const auto& c : cases) {
        // A new fixture per case keeps the damage of one case out of the next. Building it also
        // points the static instance at its own generator.
        GenFixture fresh;
        c.breakIt(*fresh.gen);
        // Capturing starts after the setup and the change, so the lines searched below come from
        // the creation itself.
        eng::LogCapture log;
        size_t before = fresh.w.manager->m_RandomCreateWeaponObjList.size();
        EXPECT_FALSE(fresh.gen->CreateRandomWeapon()) << c.what;
        EXPECT_EQ(fresh.w.manager->m_RandomCreateWeaponObjList.size(), before) << c.what;
        bool found = false;
        // Other lines may be logged as well; one at error level with the expected text is enough.
        for (auto& l : log.Lines())
            found = found || (l.level == eng::LogLevel::Error && l.text.find(c.logged) != std::string::npos);
        EXPECT_TRUE(found) << c.what;
    }
}

}  // namespace
