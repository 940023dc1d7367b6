// The floors the game ships: every template the floor manager can choose is a whole floor
// that can be entered, cleared and left, and every group is furnished.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "combat/object_status.h"
#include "combat/rotators.h"
#include "floors/floor_objects.h"
#include "floors/map_battle_system.h"
#include "floors/map_obj.h"
#include "floors/map_system_manager.h"
#include "floors/object_spawn.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "support/scoped_assets.h"

using namespace eng;

namespace {

// Works on the real game assets. The assets member is built before SetUp runs, so settings.yaml is
// already looked up in the source assets directory, and a settings file with errors stops the test
// before any floor is checked.
struct ShippedFloors : ::testing::Test {
    testing_support::ScopedAssetsDir assets{PURRO_SOURCE_ASSETS};
    void SetUp() override {
        ContentErrors errors;
        Settings::Load((Resources::AssetsDir() / "settings.yaml").string(), errors);
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    }
    void TearDown() override {
        // The resource cache and the settings outlive a single test, so both are put back here;
        // otherwise later tests would see the shipped templates and values.
        Resources::ClearCache();
        Settings::ResetToDefaults();
    }

    // The floor manager as the manager scene sets it up.
    const C_MapSystemManager* Manager() {
        // The result points into this scene, which the fixture keeps in a member so that the
        // pointer outlives the call. A second call replaces the scene. Null comes back when the
        // scene does not load or holds no manager.
        scene = Resources::LoadScene("S_Manager");
        if (!scene) return nullptr;
        for (auto& root : scene->roots()) {
            const C_MapSystemManager* found = nullptr;
            root->ForEachInTree([&](GameObject* g) {
                // The walk visits the whole tree, so this test keeps the first manager found.
                if (!found) found = g->GetComponent<C_MapSystemManager>();
            });
            if (found) return found;
        }
        return nullptr;
    }
    std::shared_ptr<const SceneAsset> scene;
};

// Counts components, not objects: an object carrying two of type T adds two. The root itself is
// included in the walk.
template <class T>
int CountIn(GameObject* root) {
    int n = 0;
    root->ForEachInTree([&](GameObject* g) { n += static_cast<int>(g->GetComponents<T>().size()); });
    return n;
}

// Whether the tile at a world point of the floor is solid.
bool SolidAt(GameObject* floor, Vector2 p) {
    // Asks each tile map under the floor and needs just one solid answer. The world point is first
    // taken into the map's own space, because cells are found by local position. A point outside
    // all maps counts as not solid.
    bool solid = false;
    floor->ForEachInTree([&](GameObject* g) {
        auto* map = g->GetComponent<TileMap>();
        if (!map) return;
        int c = 0, r = 0;
        if (map->CellAt(g->transform()->InverseTransformPoint(p), c, r))
            solid |= map->KindAt(c, r) == TileKind::Solid;
    });
    return solid;
}

// Checks a floor as loaded, without running it. boss sets the expected map type and whether bosses
// must be among the key targets and the drops; planned set to false lifts only the demand for a
// non-empty enemy plan. A failed ASSERT leaves this function alone, so the caller still goes on to
// the next floor.
void CheckFloor(GameObject* floor, bool boss, bool planned = true) {
    SCOPED_TRACE(floor->name());
    auto* map = floor->GetComponent<C_MapObj>();
    ASSERT_NE(map, nullptr) << "the root carries the floor's start and end";
    ASSERT_TRUE(map->m_StartPoint && map->m_EndPoint);
    Vector3 s = map->m_StartPoint->transform()->position(), e = map->m_EndPoint->transform()->position();
    EXPECT_GT(e.x - s.x, 20) << "a floor worth crossing";
    EXPECT_FLOAT_EQ(s.y, e.y) << "floors join on one ground line";
    // Both probes sit a quarter unit inwards and a quarter below the ground line, so they land
    // inside the ground, not on its edge. With a start at (0, -4) the probe is (0.25, -4.25).
    EXPECT_TRUE(SolidAt(floor, {s.x + 0.25f, s.y - 0.25f})) << "ground where the previous floor ends";
    EXPECT_TRUE(SolidAt(floor, {e.x - 0.25f, e.y - 0.25f})) << "ground where the next floor begins";

    ASSERT_EQ(CountIn<C_MapBattleSystem>(floor), 1);
    auto* battle = floor->GetComponentInChildren<C_MapBattleSystem>(true);
    EXPECT_EQ(battle->m_MasterObj.get(), floor);
    EXPECT_EQ(battle->m_MapType,
              boss ? C_MapBattleSystem::en_MapType::BossMap : C_MapBattleSystem::en_MapType::NomalMap);
    auto* trigger = battle->GetComponent<Collider2D>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
    EXPECT_LT(battle->transform()->position().x, s.x + 6) << "the battle starts soon after the entrance";

    ASSERT_TRUE(battle->m_GateUp && battle->m_GateDown && battle->m_GateLamp);
    EXPECT_NE(battle->m_GateUp->GetComponent<Collider2D>(), nullptr) << "a closed gate blocks the way";
    EXPECT_NE(battle->m_GateDown->GetComponent<Collider2D>(), nullptr);
    float gateX = battle->m_GateDown->transform()->position().x;
    EXPECT_GT(gateX, e.x - 3);
    // Closed, the doors and the ceiling leave no way past; open, the whole room height is free.
    auto span = [](GameObject* door, float& lo, float& hi) {
        auto* box = door->GetComponent<BoxCollider2D>();
        float half = box ? box->size().y * door->transform()->lossyScale().y / 2 : 0;
        float y = door->transform()->position().y;
        lo = y - half;
        hi = y + half;
    };
    float downLo = 0, downHi = 0, upLo = 0, upHi = 0;
    span(battle->m_GateDown.get(), downLo, downHi);
    span(battle->m_GateUp.get(), upLo, upHi);
    EXPECT_LE(downLo, s.y + 0.01f) << "the lower door stands on the ground";
    EXPECT_GE(downHi, upLo - 0.01f) << "the doors meet";
    EXPECT_TRUE(SolidAt(floor, {gateX, upHi + 0.2f})) << "the ceiling closes the gate's top";
    // An open door's centre is taken as 5 above its parent, and half the door's height less gives
    // its lower edge. With the parent at 4 and a door 3 high that is 4 + 5 - 1.5 = 7.5.
    float openUp = battle->m_GateUp->transform()->parent()->position().y + 5 - (upHi - upLo) / 2;
    // The mirror case: 5 below the parent, plus half the height, gives the upper edge. With the
    // parent at 0 and a door 4 high that is 0 - 5 + 2 = -3.
    float openDown = battle->m_GateDown->transform()->parent()->position().y - 5 + (downHi - downLo) / 2;
    EXPECT_GT(openUp, s.y + 6) << "the opened upper door leaves room for a high jump";
    EXPECT_LE(openDown, s.y) << "the opened lower door sinks below the ground";
    for (float h : {0.5f, 3.f, 6.f})
        EXPECT_FALSE(SolidAt(floor, {gateX, s.y + h})) << "no tiles in the gateway";

    // Clearable with the floor's own key targets, whatever the rolls plan.
    int own = 0, bossTargets = 0;
    for (auto& k : battle->m_KeyTargetObjList) {
        // A missing reference ends the check here, because the lines below read through it.
        ASSERT_TRUE(k);
        EXPECT_FALSE(k->activeSelf()) << k->name() << " sleeps until the battle";
        auto* st = k->GetComponent<C_ObjectStatus>();
        ASSERT_NE(st, nullptr) << k->name();
        EXPECT_GT(st->m_HitPointMAX, 0);
        // The flag adds one for a boss and nothing otherwise.
        bossTargets += st->m_BossFlg;
        ++own;
    }
    // Later floors also ask for the enemies that drop in: never more than the fewest rolls of
    // sets whose every entry is open from the first score point and has a template.
    int surelyDropped = 0;
    for (const auto& set : battle->m_SelectSetList) {
        // An empty set has to start as false, since the loop below would leave true untouched and
        // count a set that can drop nothing.
        bool always = !set.m_SelectEnemyList.empty();
        for (const auto& entry : set.m_SelectEnemyList) always = always && !entry.m_PopObj.empty();
        bool openAtZero = false;
        for (const auto& entry : set.m_SelectEnemyList)
            openAtZero = openAtZero || (entry.m_NeedScore <= 0 && entry.m_PopRate > 0);
        // Takes the lowest count the set can roll. A set rolling 2 to 4 adds 2, provided that all
        // its entries name a template and at least one is open at score 0 with a positive rate.
        if (always && openAtZero) surelyDropped += set.m_CreateCount.x;
    }
    EXPECT_GE(battle->m_KeyCountMax, 1);
    // The battle may not ask for more keys than are sure to exist: with 3 own targets and 2 sure
    // drops, a maximum of 5 passes and 6 fails.
    EXPECT_LE(battle->m_KeyCountMax, own + surelyDropped);
    EXPECT_LE(static_cast<int>(battle->m_Lamp.size()), battle->m_KeyCountMax) << "every lamp can light";
    EXPECT_GE(battle->m_Lamp.size(), 1u);
    for (auto& l : battle->m_Lamp) EXPECT_FALSE(l->activeSelf());
    if (boss) {
        EXPECT_GE(bossTargets, 1) << "a boss floor has a boss-class key target";
    }

    // Every floor drops enemies in; a boss floor drops a boss.
    if (planned) {
        EXPECT_FALSE(battle->m_SelectSetList.empty()) << "an enemy plan";
    }
    int plannedBosses = 0;
    for (auto& set : battle->m_SelectSetList) {
        EXPECT_GE(set.m_CreateCount.x, 1);
        for (auto& entry : set.m_SelectEnemyList) {
            GameObject* t = entry.m_PopObj.get();
            // A template that does not load gives null here, so the expectation below reports its
            // path and the walk goes on.
            auto* st = t ? t->GetComponent<C_ObjectStatus>() : nullptr;
            if (st && st->m_BossFlg) ++plannedBosses;
            EXPECT_TRUE(t && t->CompareTag("Chara_Enemy")) << entry.m_PopObj.path << " is an enemy";
            EXPECT_FALSE(entry.m_PopPointList.empty()) << "drops over the floor, not onto the trigger";
            for (auto& pt : entry.m_PopPointList) EXPECT_TRUE(pt) << entry.m_PopObj.path << ": a drop point";
        }
    }
    // Compares two yes-or-no answers, so it fails both for a boss floor without a planned boss and
    // for an ordinary floor with one. An empty plan counts as no boss, which suits the entrance.
    EXPECT_EQ(plannedBosses > 0, boss) << "bosses drop on the boss floors only";
    for (auto& set : battle->m_SelectSetList) {
        EXPECT_LE(set.m_CreateCount.x, set.m_CreateCount.y);
        EXPECT_GT(C_MapBattleSystem::OpenWeight(set.m_SelectEnemyList, 0), 0)
            << "something can drop from the start";
        for (auto& entry : set.m_SelectEnemyList)
            EXPECT_NE(entry.m_PopObj.get(), nullptr) << entry.m_PopObj.path;
    }
}

}  // namespace

TEST_F(ShippedFloors, EveryFloorTheManagerCanChooseIsWhole) {
    const C_MapSystemManager* m = Manager();
    ASSERT_NE(m, nullptr);
    EXPECT_GE(m->m_LevelList.size(), 4u);
    EXPECT_GE(m->m_BossLevelList.size(), 3u);
    // Shared by the ordinary and the boss lists, so a floor name may not come up twice even across
    // the two.
    std::set<std::string> seen;
    for (bool boss : {false, true}) {
        for (auto& group : boss ? m->m_BossLevelList : m->m_LevelList) {
            SCOPED_TRACE(group.m_LevelName);
            EXPECT_GE(group.m_MapObjList.size(), boss ? 1u : 3u);
            for (auto& rec : group.m_MapObjList) {
                GameObject* floor = rec.m_Obj.get();
                ASSERT_NE(floor, nullptr) << rec.m_Obj.path;
                EXPECT_TRUE(seen.insert(floor->name()).second) << "each floor a template of its own";
                CheckFloor(floor, boss);
            }
        }
    }
}

TEST_F(ShippedFloors, EveryOrdinaryGroupIsFurnished) {
    const C_MapSystemManager* m = Manager();
    ASSERT_NE(m, nullptr);
    for (auto& group : m->m_LevelList) {
        SCOPED_TRACE(group.m_LevelName);
        // Totals for the whole group: one floor may lack a checkpoint or chest as long as another
        // floor of the group has it.
        int checkpoints = 0, chests = 0, obstacles = 0, randoms = 0, spawners = 0;
        for (auto& rec : group.m_MapObjList) {
            GameObject* floor = rec.m_Obj.get();
            ASSERT_NE(floor, nullptr);
            checkpoints += CountIn<C_CheckPoint>(floor);
            spawners += CountIn<C_ObjectSpawn>(floor);
            floor->ForEachInTree([&](GameObject* g) {
                auto* sp = g->GetComponent<C_ObjectSpawn>();
                // Leaves the callback for this object only; the walk goes on to the next one.
                if (!sp) return;
                SCOPED_TRACE(floor->name() + "/" + g->name());
                auto* trigger = g->GetComponent<Collider2D>();
                EXPECT_TRUE(trigger && trigger->isTrigger()) << "the player walks in to start it";
                EXPECT_FALSE(sp->m_AreaWaveList.empty());
                for (auto& fence : sp->m_FenceObjList) EXPECT_TRUE(fence.m_Point) << "fence";
                for (auto& c : sp->m_TreasureChestObjList)
                    EXPECT_TRUE(c.m_obj.get() && c.m_Point) << "end chest";
                for (auto& wave : sp->m_AreaWaveList) {
                    bool key = false;
                    for (auto& w : wave.m_SpawnCharaObjList) {
                        EXPECT_NE(w.m_Obj.get(), nullptr) << w.m_Obj.path;
                        EXPECT_NE(w.m_SpawnEffectObj.get(), nullptr) << w.m_SpawnEffectObj.path;
                        EXPECT_LE(w.m_CreateCountMin, w.m_CreateCountMax);
                        EXPECT_FALSE(w.m_SpawnPointList.empty());
                        for (auto& pt : w.m_SpawnPointList) EXPECT_TRUE(pt.m_Point) << "spawn point";
                        // One entry that surely makes a key is enough for the wave. A minimum of 0
                        // does not count, because the roll could then plan none, and neither does
                        // an entry with m_InfinityPopFlg set.
                        key |= w.m_KeyChara && !w.m_InfinityPopFlg && w.m_CreateCountMin >= 1;
                    }
                    EXPECT_TRUE(key) << "every wave has key characters, so it can end";
                }
            });
            randoms += CountIn<C_CreateRandomObject>(floor);
            floor->ForEachInTree([&](GameObject* g) {
                auto* st = g->GetComponent<C_MapGimmickStatus>();
                // Enemies are left out even when they carry this status. Among the rest, the
                // conditional below picks the counter to raise: chests for the treasure chest
                // type, obstacles for every other type.
                if (!st || g->CompareTag("Chara_Enemy")) return;
                (st->m_MapGimmickType == C_MapGimmickStatus::en_MapGimmickType::TreasureChest ? chests
                                                                                              : obstacles)++;
            });
        }
        EXPECT_GE(checkpoints, 1);
        EXPECT_GE(chests, 1);
        EXPECT_GE(obstacles, 1);
        EXPECT_GE(randoms, 1);
        EXPECT_GE(spawners, 1);
    }
}

TEST_F(ShippedFloors, TheEntranceIsTheFirstFloorOfTheChain) {
    auto main = Resources::LoadScene("S_PurroMain");
    ASSERT_NE(main, nullptr);
    GameObject* entrance = nullptr;
    // Only the roots are looked at, since CheckFloor wants C_MapObj on the very object it is
    // given.
    for (auto& root : main->roots())
        if (root->GetComponent<C_MapObj>()) entrance = root.get();
    ASSERT_NE(entrance, nullptr);
    CheckFloor(entrance, false, false);  // the entrance keeps its way to the pit free
}

// The entrance's signal lamp: its beam follows the left stick over the top of the lamp, rests
// pointing ahead when the stick is let go (a keyboard player), and never points down.
TEST_F(ShippedFloors, TheSignalLampsBeamFollowsTheStickOverTheTop) {
    auto tmpl = Resources::LoadTemplate("Prefab/Floor/GO_SignalLamp");
    ASSERT_TRUE(tmpl);
    World world;
    // The beam is turned below, so this test works on a live copy in a world of its own, not on
    // the loaded template.
    GameObject* lamp = world.Instantiate(tmpl->root(), Vector3{2, -4.5f, 0}, 0);
    auto* rotator = lamp->GetComponent<C_RotateTransform>();
    ASSERT_NE(rotator, nullptr);
    Transform* beam = lamp->transform()->Find("Beam");
    ASSERT_NE(beam, nullptr);
    // The copy's rotator has to refer to the copy's own beam; a reference still leading to the
    // template would turn the wrong object.
    ASSERT_EQ(rotator->m_SetTransform.get(), beam);
    struct Case {
        const char* what;
        Vector2 stick;
        float angle;
    };
    // The stick's direction gives the angle until the arc ends: (0.5, 0.866) is 60 degrees, while
    // (-1, 0.1) would be about 174 and is held at 160. All cases turn the same lamp, one after
    // another.
    const Case cases[] = {
        {"let go: ahead", {0, 0}, 20},
        {"up and right", {0.5f, 0.866f}, 60},
        {"up", {0, 1}, 90},
        {"left: held at the top of its arc", {-1, 0.1f}, 160},
        {"down: held at the end of its arc", {0, -1}, 160},
    };
    for (const Case& c : cases) {
        rotator->Turn(c.stick);
        EXPECT_NEAR(beam->localEulerAngles().z, c.angle, 0.5f) << c.what;
    }
    bool sceneHasLamp = false;
    auto main = Resources::LoadScene("S_PurroMain");
    ASSERT_TRUE(main);
    // Searches whole trees, because the lamp may sit below a root.
    for (auto& root : main->roots())
        root->ForEachInTree(
            [&](GameObject* g) { sceneHasLamp |= g->GetComponent<C_RotateTransform>() != nullptr; });
    EXPECT_TRUE(sceneHasLamp) << "the entrance floor carries the lamp";
}
