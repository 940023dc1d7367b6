/*
 * Checks the character registry and the evolution tables held by the same manager. The registry
 * tests make a player from a small template, end the run by destroying its container and start
 * another, which shows that entries are only appended and that a search passes over dead ones. The
 * table tests need no assets: they fill the lists in code and check the weighted draw, the
 * look-ups by name and the copying. A container has to be set on the manager before a character is
 * created, because the new object is parented to it.
 */
#include "characters/chara_manager.h"

#include <gtest/gtest.h>

#include "base/main_system.h"
#include "support/temp_dir.h"

using namespace eng;

namespace {

// The member initialisers run before SetUp, so the world and both objects exist before the
// temporary assets folder is in place. That order works because a character template is first
// needed when a test calls CreateChara.
struct RegistryTest : ::testing::Test {
    testing_support::TempDir assets;
    void SetUp() override {
        assets.Write("settings.yaml", "start_scene: S_Title\n");
        assets.Write("Resources/Prefab/Chara/Chara_Player1.yaml",
                     "name: Chara_Player1\nchildren:\n  - name: Animator\n");
        assets.Write("Resources/Prefab/Chara/Chara_Enemy1.yaml", "name: Chara_Enemy1\n");
        Resources::SetAssetsDir(assets.path());
    }
    void TearDown() override {
        Resources::ClearCache();
        Resources::SetAssetsDir("assets");
    }
    World world{WorldConfig{.createSystems = false}};
    GameObject* mainSystem = [this] {
        auto* go = world.CreateGameObject("MainSystem");
        go->AddComponent<TovrelEditer::C_MainSystemM>();
        return go;
    }();
    C_CharaManager* charas = [this] {
        auto* go = world.CreateGameObject("CharaManager");
        // Manager and container stand at different places on purpose. A player that kept its local
        // position when parented would end up at x 13 instead of 3.
        go->transform()->SetPosition({3, 4, 0});
        return go->AddComponent<C_CharaManager>();
    }();

    // The main game scene's character container of one run.
    GameObject* NewRun() {
        GameObject* container = world.CreateGameObject("CharaAll");
        container->transform()->SetPosition({10, 0, 0});
        // Each run replaces the parent, while the manager and its list live on across runs.
        charas->m_CharaParent = container;
        charas->CreateChara("Chara_Player1", "Chara_Player1");
        return container;
    }
    void EndRun(GameObject* container) {
        // Destroying is deferred, so a frame must run before the container and the player below it
        // are really gone.
        world.Destroy(container);
        world.RunFrames(1);
    }
};

}  // namespace

TEST_F(RegistryTest, CreatesNamesAndParentsThePlayerWhereTheManagerStands) {
    EXPECT_EQ(charas->GetCharaObjSearch("Chara_Player1"), nullptr) << "not before the run start";
    EXPECT_FALSE(charas->CharaObjCheck("Chara_Player1"));
    GameObject* container = NewRun();
    GameObject* player = charas->GetCharaObjSearch("Chara_Player1");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->name(), "Chara_Player1");
    EXPECT_EQ(player->parent(), container);
    EXPECT_NE(player->transform()->Find("Animator"), nullptr) << "made from the template";
    Vector3 p = player->transform()->position();
    EXPECT_FLOAT_EQ(p.x, 3);
    EXPECT_FLOAT_EQ(p.y, 4) << "the world position is kept when parented";
    EXPECT_TRUE(charas->CharaObjCheck("Chara_Player1"));
    EXPECT_EQ(charas->GetCharaObjSearch("chara_player1"), nullptr) << "names compare case-sensitively";
    EXPECT_EQ(charas->GetCharaObjSearch("Nobody"), nullptr);
}

TEST_F(RegistryTest, DeadEntriesOfEarlierRunsStayAndTheLiveOneIsFound) {
    GameObject* first = NewRun();
    // A Ref turns false when its object is destroyed. A raw pointer would be left dangling and
    // could not be tested after the run ends.
    Ref<GameObject> firstPlayer(charas->GetCharaObjSearch("Chara_Player1"));
    EndRun(first);
    EXPECT_FALSE(firstPlayer);
    EXPECT_EQ(charas->GetCharaObjSearch("Chara_Player1"), nullptr);
    EXPECT_FALSE(charas->CharaObjCheck("Chara_Player1"));

    // The new player has the same name as the dead one. The search must skip entry 0, whose object
    // is gone, and return entry 1.
    NewRun();
    GameObject* second = charas->GetCharaObjSearch("Chara_Player1");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(charas->m_CharaObjList.size(), 2u);
    EXPECT_FALSE(charas->GetCharaObj(0)) << "the first run's entry is dead";
    EXPECT_EQ(charas->GetCharaObj(1).get(), second);

    // The container is reached through the player, since NewRun's return value was not kept. After
    // this, second must not be used again.
    EndRun(second->parent());
    NewRun();
    EXPECT_EQ(charas->m_CharaObjList.size(), 3u) << "the registry never shrinks";
    EXPECT_FALSE(charas->GetCharaObj(0));
    EXPECT_FALSE(charas->GetCharaObj(1));
    EXPECT_TRUE(charas->GetCharaObj(2));
}

TEST_F(RegistryTest, EnemiesUnderTheContainerAreNotRegistered) {
    GameObject* container = NewRun();
    // Instantiate clones the player directly under the container and does not pass through
    // CreateChara, which is what appends to the list. The clone is renamed so that a search cannot
    // match the player instead.
    GameObject* enemy = world.Instantiate(charas->GetCharaObjSearch("Chara_Player1"), container->transform());
    enemy->SetName("Chara_Enemy1");
    EXPECT_EQ(enemy->parent(), container);
    EXPECT_EQ(charas->GetCharaObjSearch("Chara_Enemy1"), nullptr);
}

TEST_F(RegistryTest, AMissingTemplateOrIndexIsReportedAndChangesNothing) {
    // The capture must be alive before the calls whose messages it is to collect.
    LogCapture log;
    charas->CreateChara("Chara_Nobody", "Chara_Nobody");
    EXPECT_TRUE(log.Contains("Prefab/Chara/Chara_Nobody"));
    EXPECT_TRUE(charas->m_CharaObjList.empty());
    EXPECT_FALSE(charas->GetCharaObj(0));
    EXPECT_TRUE(log.Contains("index 0 outside the 0 entries"));
    // A negative index is handled like one past the end: the result is empty, with no access to
    // the list.
    EXPECT_FALSE(charas->GetCharaObj(-1));
}

TEST_F(RegistryTest, InitStartsAnEmptyRegistryOncePerManager) {
    NewRun();
    // Creating the character has already initialised the manager. A second initialisation would
    // empty the list and give size 0 here.
    charas->InitIfNeeded();
    EXPECT_EQ(charas->m_CharaObjList.size(), 1u) << "Init runs once";
}

// ---------------------------------------------------------------- evolution tables

namespace {

// Builds an entry with just the fields the draw and the copy tests look at; the others keep their
// defaults.
C_CharaManager::C_EvolutionChara Form(std::string name, float rate, std::string block = "") {
    C_CharaManager::C_EvolutionChara f;
    f.m_Name = std::move(name);
    f.m_Rate = rate;
    f.m_NextCharaBlockName = std::move(block);
    return f;
}

}  // namespace

// The weights count only for names that were asked for. A and B sum to 4, so B is expected in 3 /
// 4 = 0.75 of the draws. C weighs 100 but is not a candidate, and a wrongly drawn C would be
// counted as B and push the share far up.
TEST(EvolutionTables, WeightedDrawFollowsTheRates) {
    C_CharaManager::C_EvolutionCharaMaster master;
    master.m_EvolutionCharaList = {Form("A", 1), Form("B", 3), Form("C", 100)};
    // A fixed seed makes the draws repeatable. With 4000 draws the share scatters by about 0.007,
    // so 0.03 leaves ample room.
    Random::InitState(7);
    int a = 0, b = 0;
    for (int i = 0; i < 4000; ++i) {
        const auto* f = master.GetEvolutionNextChara({"A", "B", "Missing"});
        ASSERT_NE(f, nullptr);
        (f->m_Name == "A" ? a : b)++;
    }
    EXPECT_NEAR(b / 4000.0, 0.75, 0.03);
    EXPECT_NEAR(a / 4000.0, 0.25, 0.03);
    // No usable candidate gives null, both when no name is known and when the list is empty.
    // Callers must test the result.
    EXPECT_EQ(master.GetEvolutionNextChara({"Missing"}), nullptr);
    EXPECT_EQ(master.GetEvolutionNextChara({}), nullptr);
}

TEST(EvolutionTables, ZeroWeightsAlwaysGiveTheFirstMatch) {
    C_CharaManager::C_EvolutionCharaMaster master;
    master.m_EvolutionCharaList = {Form("A", 0), Form("B", 0)};
    // The first match follows the order of the names asked for, not that of the table: B wins
    // although A stands first in the master list.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(master.GetEvolutionNextChara({"B", "A"})->m_Name, "B");
}

TEST(EvolutionTables, LookUpsTakeTheFirstOfAName) {
    World world{WorldConfig{.createSystems = false}};
    auto* charas = world.CreateGameObject("C")->AddComponent<C_CharaManager>();
    // The two entries share a name and differ in rate, so the rate of 1 shows which one was
    // returned.
    auto dup = Form("A", 5);
    dup.m_NameJP = "second";
    charas->m_EvolutionCharaDataBaseMasterList.m_EvolutionCharaList = {Form("A", 1), dup};
    // Blocks with the same name are not merged: the second one's C is not part of the result.
    charas->m_NextCharaNameBlockList = {{"Block1", {"A", "B"}}, {"Block1", {"C"}}};
    EXPECT_FLOAT_EQ(charas->GetEvolutionCharaDataBase().GetEvolutionCharaSearchName("A")->m_Rate, 1);
    EXPECT_EQ(charas->GetEvolutionCharaDataBase().GetEvolutionCharaSearchName("Z"), nullptr);
    ASSERT_NE(charas->NextCharaNameBlockNameList("Block1"), nullptr);
    EXPECT_EQ(*charas->NextCharaNameBlockNameList("Block1"), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(charas->NextCharaNameBlockNameList("Block9"), nullptr);
}

TEST(EvolutionTables, SetAllCopiesWithoutSharingTheList) {
    auto src = Form("A", 2, "Block1");
    src.m_NextCharaNameList = {"X", "Y"};
    C_CharaManager::C_EvolutionChara dst;
    dst.m_NextCharaNameList = {"old"};
    dst.SetAll(src);
    EXPECT_EQ(dst.m_Name, "A");
    EXPECT_EQ(dst.m_NextCharaBlockName, "Block1");
    EXPECT_EQ(dst.m_NextCharaNameList, (std::vector<std::string>{"X", "Y"}));
    // Changing the source after the copy shows that the target owns its own list. The old entry is
    // replaced too, not added to.
    src.m_NextCharaNameList.push_back("Z");
    EXPECT_EQ(dst.m_NextCharaNameList.size(), 2u);

    C_CharaManager::C_EvolutionCharaMaster master;
    master.m_EvolutionCharaList = {Form("Old", 1)};
    master.SetEvolutionCharaListAll({src, Form("B", 1)});
    ASSERT_EQ(master.m_EvolutionCharaList.size(), 2u);
    // The source has had three names since Z was added, so the count also shows that the nested
    // list is copied.
    EXPECT_EQ(master.m_EvolutionCharaList[0].m_NextCharaNameList.size(), 3u);
    // Source and target are the same list here. A fill that cleared the target before reading the
    // source would end up empty.
    master.SetEvolutionCharaListAll(master.m_EvolutionCharaList);
    EXPECT_EQ(master.m_EvolutionCharaList.size(), 2u) << "refilling from its own list keeps it";
}
