/*
 * Builds a spawner area from generated YAML, steps the world's clock and checks what appears,
 * when, and when it ends. SpawnerYaml and Wave compose the text, Build turns it into a live area
 * and runs one frame, and Enter stands in for the player walking in. Results are read from the
 * spawner's own fields and by looking up copies by name in the scene. Waves have to be set before
 * Build, and Enter has to come after it, since it uses the pointer Build stores.
 */
#include "floors/object_spawn.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "floor_world.h"
#include "floors/floor_stats.h"
#include "platform/physics/physics.h"

using namespace eng;

namespace {

// The defaults give a spawner that surely runs, waits for the player and leaves 10 s between
// spawns, so a test sets only what it is about. waves starts empty and is filled with one or more
// Wave results joined in playing order.
struct SpawnerSetup {
    int activeRate = 100;
    bool hitTriggerStart = true;
    float spawnTime = 10;
    std::string waves;  // the m_AreaWaveList YAML
    bool fences = true;
};

// A spawner area with two spawn points, a chest point and (optionally) two fences.
std::string SpawnerYaml(const SpawnerSetup& s) {
    std::string y = "name: Area\ncomponents:\n  - type: C_ObjectSpawn\n";
    y += "    m_ActiveRate: " + std::to_string(s.activeRate) + "\n";
    y += std::string("    m_HitTriggerStart: ") + (s.hitTriggerStart ? "true" : "false") + "\n";
    y += "    m_SpawnTime: " + std::to_string(s.spawnTime) + "\n";
    // One flag switches both this list and the FenceL and FenceR children below, because the list
    // refers to them by name.
    if (s.fences) y += "    m_FenceObjList: [{m_Point: FenceL}, {m_Point: FenceR}]\n";
    y += "    m_TreasureChestObjList: [{m_obj: Prefab/Test/Chest, m_Point: ChestSpot}]\n";
    y += "    m_AreaWaveList:\n" + s.waves;
    y += "children:\n  - name: P1\n    position: [2, 0]\n  - name: P2\n    position: [4, 0]\n";
    y += "  - name: ChestSpot\n    position: [3, -1]\n  - name: WaveChestSpot\n    position: [1, -1]\n";
    if (s.fences) y += "  - name: FenceL\n    position: [-3, 0]\n  - name: FenceR\n    position: [7, 0]\n";
    return y;
}

// Returns one entry of m_AreaWaveList, indented to fit under the key SpawnerYaml writes. Equal min
// and max fix the count: Wave(2, 2, true) plans exactly two key characters.
std::string Wave(int min, int max, bool key, bool waveChest = false) {
    std::string y =
        "      - m_SpawnCharaObjList:\n          - m_Obj: Prefab/Test/Enemy\n"
        "            m_SpawnEffectObj: Prefab/Test/Effect\n";
    y += "            m_CreateCountMin: " + std::to_string(min) +
         "\n            m_CreateCountMax: " + std::to_string(max) + "\n";
    y += std::string("            m_KeyChara: ") + (key ? "true" : "false") + "\n";
    y += "            m_SpawnPointList: [{m_Point: P1}, {m_Point: P2}]\n";
    // Eight spaces place this list beside m_SpawnCharaObjList in the same wave, not inside the
    // character entry.
    if (waveChest)
        y += "        m_TreasureChestObjList: [{m_obj: Prefab/Test/WaveChest, m_Point: WaveChestSpot}]\n";
    return y;
}

struct SpawnTest : testing_support::FloorWorld {
    // spawn is a component of area, so both pointers go stale together when area is destroyed,
    // until the next Build.
    GameObject* area = nullptr;
    C_ObjectSpawn* spawn = nullptr;
    GameObject* player = nullptr;

    void SetUp() override {
        FloorWorld::SetUp();
        WriteTemplate("Prefab/Test/Chest", "name: Chest\n");
        WriteTemplate("Prefab/Test/WaveChest", "name: WaveChest\n");
        player = MakePlayer({-20, 0, 0});
        player->AddComponent<BoxCollider2D>();
    }
    void Build(const SpawnerSetup& s) {
        area = Make(SpawnerYaml(s));
        spawn = area->GetComponent<C_ObjectSpawn>();
        Frames(1);
    }
    // Calls the callback directly, so a test chooses the moment of entry without moving the
    // player.
    void Enter() { spawn->OnTriggerEnter2D(player->GetComponent<Collider2D>()); }
    std::vector<GameObject*> Named(const std::string& name) {
        std::vector<GameObject*> out;
        for (GameObject* g : world->GetActiveScene()->GetRootGameObjects())
            if (g->name() == name && !g->destroyPending()) out.push_back(g);
        return out;
    }
    bool Has(const std::string& child) { return area->transform()->Find(child) != nullptr; }
};

}  // namespace

TEST_F(SpawnTest, AtZeroPercentTheFencesGoAndTheAreaStaysEmpty) {
    SpawnerSetup s;
    s.activeRate = 0;
    s.waves = Wave(1, 1, true);
    Build(s);
    Frames(1);
    EXPECT_FALSE(Has("FenceL"));
    EXPECT_FALSE(Has("FenceR"));
    EXPECT_TRUE(spawn->m_AllWaveEndFlg) << "finished at once";
    Enter();
    // Longer than two intervals of 10 s, so a spawner that still ran would have shown an enemy.
    Seconds(25);
    EXPECT_TRUE(Named("Enemy").empty());
    EXPECT_TRUE(Named("Chest").empty()) << "no chests from a spawner that never ran";
}

TEST_F(SpawnTest, AtAHundredPercentItAlwaysRuns) {
    for (int i = 0; i < 20; ++i) {
        SpawnerSetup s;
        s.waves = Wave(1, 1, true);
        Build(s);
        EXPECT_TRUE(spawn->m_SpawnFlg);
        EXPECT_TRUE(Has("FenceL"));
        Destroy(area);
    }
}

TEST_F(SpawnTest, SpawnsAreSpacedBySpawnTimeAndTheWaveEndsWhenItsKeysAreGone) {
    SpawnerSetup s;
    // Only the first wave has a chest of its own, which lets the test tell wave chests from the
    // spawner's end chest.
    s.waves = Wave(2, 2, true, true) + Wave(1, 1, true);
    Build(s);
    Seconds(15);
    EXPECT_TRUE(Named("Enemy").empty()) << "waits for the player";
    Enter();
    // The steps bracket each due time: 9.9 s is short of the first spawn at 10 and 0.2 more passes
    // it; 9.8 more makes 19.9, short of the second at 20, and 0.3 passes that.
    Seconds(9.9f);
    EXPECT_TRUE(Named("Enemy").empty());
    Seconds(0.2f);
    ASSERT_EQ(Named("Enemy").size(), 1u) << "the first 10 s after the player entered";
    float x = Named("Enemy")[0]->transform()->position().x;
    EXPECT_TRUE(x == 2 || x == 4) << "at one of the spawn points";
    EXPECT_FALSE(Named("Effect").empty()) << "with its spawn effect";
    Seconds(9.8f);
    EXPECT_EQ(Named("Enemy").size(), 1u);
    Seconds(0.3f);
    EXPECT_EQ(Named("Enemy").size(), 2u) << "the second 10 s later";
    // Nothing is left to create, yet the wave goes on until its keys are gone.
    EXPECT_EQ(spawn->m_CreateWaveCount, 0);

    Destroy(Named("Enemy")[0]);
    Frames(2);
    EXPECT_TRUE(Named("WaveChest").empty()) << "one key is still alive";
    EXPECT_EQ(spawn->m_NowWave, 0);
    Destroy(Named("Enemy")[0]);
    Frames(2);
    EXPECT_EQ(Named("WaveChest").size(), 1u) << "the wave's chest when it ends";
    EXPECT_EQ(spawn->m_NowWave, 1);
    EXPECT_TRUE(Named("Chest").empty()) << "the spawner's own chests wait for the last wave";

    Seconds(10.2f);
    ASSERT_EQ(Named("Enemy").size(), 1u);
    Destroy(Named("Enemy")[0]);
    Frames(2);
    EXPECT_EQ(Named("Chest").size(), 1u);
    EXPECT_EQ(Named("Chest")[0]->transform()->position(), (Vector3{3, -1, 0}));
    EXPECT_TRUE(spawn->m_AllWaveEndFlg);
    EXPECT_TRUE(Has("FenceL")) << "fences stay";
    Seconds(1);
    EXPECT_EQ(Named("Chest").size(), 1u) << "chests come once";
}

TEST_F(SpawnTest, WithoutTheTriggerStartSpawningCountsFromTheFirstFrame) {
    SpawnerSetup s;
    s.hitTriggerStart = false;
    s.spawnTime = 2;
    s.waves = Wave(3, 3, true);
    Build(s);
    // Covers one interval of 2 s but not two, so one of the three planned enemies is out, without
    // any Enter.
    Seconds(2.1f);
    EXPECT_EQ(Named("Enemy").size(), 1u);
}

TEST_F(SpawnTest, PlannedCountsSpreadOverTheWholeRange) {
    std::set<int> seen;
    // With even rolls, the chance that 60 rounds miss one of the three values is below one in a
    // billion.
    for (int i = 0; i < 60; ++i) {
        SpawnerSetup s;
        s.waves = Wave(1, 3, true);
        Build(s);
        seen.insert(spawn->m_AreaWaveList[0].m_SpawnCharaObjList[0].GetCreateCount());
        EXPECT_EQ(spawn->m_CreateWaveCount, spawn->m_AreaWaveList[0].m_SpawnCharaObjList[0].GetCreateCount());
        Destroy(area);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3})) << "both ends included";
}

TEST_F(SpawnTest, SpawnsThatAreNotKeysDoNotEndTheWave) {
    SpawnerSetup s;
    s.spawnTime = 1;
    s.waves = Wave(2, 2, false);
    Build(s);
    Enter();
    Seconds(2.5f);
    EXPECT_EQ(Named("Enemy").size(), 2u);
    for (GameObject* e : Named("Enemy")) Destroy(e);
    Seconds(1);
    EXPECT_FALSE(spawn->m_AllWaveEndFlg);
    EXPECT_TRUE(Named("Chest").empty());
}

// The run report counts what the player met: a trigger-started spawner the player walked into
// (once, however often it walks in), its spawns, and its end; a spawner switched off by its
// roll or one that runs from the start counts no trigger.
TEST_F(SpawnTest, TheRunCountsTriggeredSpawnersTheirSpawnsAndTheirEnd) {
    struct Case {
        const char* what;
        int activeRate;
        bool hitTriggerStart;
        int triggered, spawned, cleared;
    };
    // The switched-off spawner also finishes at once, but that end must not count as cleared.
    const Case cases[] = {
        {"walked into, runs its wave", 100, true, 1, 1, 1},
        {"switched off by its roll", 0, true, 0, 0, 0},
        {"runs from the start", 100, false, 0, 1, 1},
    };
    for (const Case& c : cases) {
        // The counters are shared by the whole run, so without this reset one case would add to
        // the next.
        FloorStats::ResetForRun();
        SpawnerSetup s;
        s.activeRate = c.activeRate;
        s.hitTriggerStart = c.hitTriggerStart;
        s.spawnTime = 1;
        s.waves = Wave(1, 1, true);
        Build(s);
        Enter();
        Enter();
        Seconds(1.5f);
        for (GameObject* e : Named("Enemy")) world->DestroyImmediate(e);
        Frames(2);
        const FloorStats& f = FloorStats::Run();
        EXPECT_EQ(f.spawnersTriggered, c.triggered) << c.what;
        EXPECT_EQ(f.spawnerSpawns, c.spawned) << c.what;
        EXPECT_EQ(f.spawnersCleared, c.cleared) << c.what;
        world->DestroyImmediate(area);
    }
}
