/*
 * These tests run floor battles frame by frame: a floor is built from YAML text, the player's
 * collider is handed to the battle's trigger, and frames or seconds are stepped while the battle
 * goes from Idle through Select, Create, Buttle and GateOpen to Finish. FloorSetup describes a
 * floor, FloorYaml writes it out, and BattleTest::Build makes it together with a player, after
 * which Enter starts the fight and Kill takes key targets away. ClearTest adds next-floor
 * templates so that a clear has something to place, and MusicTest adds the audio clips and the
 * wall. The BattleRolls tests need no world, because they call the static roll functions directly.
 * Build has to come before Enter, and at least one frame has to pass before key targets are awake
 * or enemies have dropped.
 */
#include "floors/map_battle_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "audio/audio_util.h"
#include "characters/chara_status.h"
#include "combat/object_status.h"
#include "floor_world.h"
#include "floors/floor_stats.h"
#include "floors/map_obj.h"
#include "floors/wall_obj.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"

using namespace eng;
using Battle = C_MapBattleSystem;

namespace {

// Each setter returns the object itself, so a whole floor can be described in one expression such
// as FloorSetup{}.Keys(2).Max(4). The reference points at a temporary there, so the result must be
// used within that expression or copied.
struct FloorSetup {
    int keyTargets = 0;
    // How many key targets must go before the floor clears. It is independent of keyTargets: fewer
    // targets than this leave the battle waiting, and more leave a surplus that the clear removes.
    int keyCountMax = 0;
    int lamps = 0;
    std::string plan;  // the m_SelectSetList YAML, indented for the battle component
    float popTime = 0;
    std::string mapType = "NomalMap";
    std::string music;  // the floor's own track, if any
    int clearScore = 0;
    // An index into the key targets. The default of -1 matches no loop index in FloorYaml, so no
    // target gets the boss flag.
    int bossKey = -1;  // the key target that is a boss
    FloorSetup& Boss(int i) {
        bossKey = i;
        return *this;
    }
    FloorSetup& Keys(int n) {
        keyTargets = n;
        return *this;
    }
    FloorSetup& Max(int n) {
        keyCountMax = n;
        return *this;
    }
    FloorSetup& Lamps(int n) {
        lamps = n;
        return *this;
    }
    FloorSetup& Plan(std::string p) {
        plan = std::move(p);
        return *this;
    }
    FloorSetup& Pop(float t) {
        popTime = t;
        return *this;
    }
    FloorSetup& Type(std::string t) {
        mapType = std::move(t);
        return *this;
    }
    FloorSetup& Score(int s) {
        clearScore = s;
        return *this;
    }
};

// A floor from the start point at x 0 to the end point at x 20, its battle, its gate.
std::string FloorYaml(const FloorSetup& f) {
    // Indentation is the structure here: two spaces start a child of the floor, six a component
    // and eight its fields. A piece added at the wrong depth would attach to another object or
    // fail to parse.
    std::string y =
        "name: Floor\ncomponents:\n  - type: C_MapObj\n    m_StartPoint: Start\n    m_EndPoint: End\n";
    y += "children:\n  - name: Start\n  - name: End\n    position: [20, 0]\n";
    y += "  - name: Gate\n    position: [19, 0]\n    children:\n      - name: Up\n      - name: Down\n";
    y += "      - name: Lamp\n";
    // Key targets are written as inactive, since waking them is the battle's job. They stand one
    // unit apart from x 5, so three of them are at 5, 6 and 7, and each has 4 of 4 hit points.
    for (int i = 0; i < f.keyTargets; ++i)
        y += "  - name: Key" + std::to_string(i) + "\n    active: false\n    position: [" +
             std::to_string(5 + i) +
             ", 0]\n    components:\n      - type: C_ObjectStatus\n        m_HitPointMAX: 4\n        "
             "m_HitPoint: 4\n" +
             (i == f.bossKey ? "        m_BossFlg: true\n" : "");
    for (int i = 0; i < f.lamps; ++i) y += "  - name: KeyLamp" + std::to_string(i) + "\n    active: false\n";
    // The battle comes last among the children and its object paths are resolved from the floor,
    // named by m_MasterObj. Being last also lets a test append more battle fields, and then more
    // children, to the finished text.
    y += "  - name: Battle\n    position: [3, 1]\n    components:\n      - type: C_MapBattleSystem\n";
    y += "        m_MasterObj: .\n        m_GateUp: Gate/Up\n        m_GateDown: Gate/Down\n        "
         "m_GateLamp: Gate/Lamp\n";
    y += "        m_MapType: " + f.mapType + "\n        m_ClearScore: " + std::to_string(f.clearScore) + "\n";
    y += "        m_PopTimte: " + std::to_string(f.popTime) + "\n";
    if (!f.music.empty()) y += "        m_MusicName: " + f.music + "\n";
    y += "        m_KeyCountMax: " + std::to_string(f.keyCountMax) + "\n";
    y += "        m_KeyTargetObjList: [";
    // The comma goes before every name but the first, so three targets give [Key0, Key1, Key2] and
    // none gives an empty list.
    for (int i = 0; i < f.keyTargets; ++i) y += (i ? ", Key" : "Key") + std::to_string(i);
    y += "]\n        m_Lamp: [";
    for (int i = 0; i < f.lamps; ++i) y += (i ? ", KeyLamp" : "KeyLamp") + std::to_string(i);
    y += "]\n";
    // With an empty plan the key is left out altogether, which means a test may append its own
    // m_SelectSetList without creating a duplicate.
    if (!f.plan.empty()) y += "        m_SelectSetList:\n" + f.plan;
    return y;
}

// n enemies always planned, from the test enemy template, at the battle's own place.
std::string PlanOf(int n) {
    // Both ends of the range are n. The upper end is normally left out of a roll, but equal ends
    // give exactly n, so tests that use this plan do not depend on chance in the number of
    // enemies.
    return "          - m_CreateCount: {x: " + std::to_string(n) + ", y: " + std::to_string(n) +
           "}\n            m_SelectEnemyList:\n              - {m_PopRate: 1, m_PopObj: Prefab/Test/Enemy}\n";
}

// The pointers are raw and are valid only while their objects live. Tests that follow an object
// past its removal hold it in a Ref instead, which turns false once the object is gone.
struct BattleTest : testing_support::FloorWorld {
    GameObject* floor = nullptr;
    Battle* battle = nullptr;
    GameObject* player = nullptr;

    // It returns void because the ASSERT macros can only leave a function of that type. It may be
    // called more than once in a test if the previous floor and player are destroyed first.
    void Build(const FloorSetup& f) {
        // The run counters are shared by all floors, so they are reset before the floor exists and
        // a test can compare them with absolute numbers.
        FloorStats::ResetForRun();
        floor = Make(FloorYaml(f));
        ASSERT_NE(floor, nullptr);
        battle = floor->GetComponentInChildren<Battle>(true);
        ASSERT_NE(battle, nullptr);
        // The player starts at x -5, left of the floor's start and away from the battle at x 3, so
        // nothing begins until a test calls Enter or moves the player.
        player = MakePlayer({-5, 0, 0});
    }
    // The player walks into the trigger area.
    void Enter() { battle->OnTriggerEnter2D(PlayerCollider()); }
    // An existing collider is reused, so repeated calls hand over the same one and do not pile up
    // components on the player.
    Collider2D* PlayerCollider() {
        if (auto* c = player->GetComponent<Collider2D>()) return c;
        return player->AddComponent<BoxCollider2D>();
    }
    GameObject* Key(int i) { return floor->transform()->Find("Key" + std::to_string(i))->gameObject(); }
    GameObject* Lamp(int i) { return floor->transform()->Find("KeyLamp" + std::to_string(i))->gameObject(); }
    int DroppedEnemies() const {
        int n = 0;
        // The comparison adds 1 for each direct child named exactly "Enemy". Key targets hang
        // under the floor and so do not count.
        for (auto& c : charaAll->children()) n += c->name() == "Enemy";
        return n;
    }
    // Gone as at the end of the previous frame.
    void Kill(GameObject* g) { world->DestroyImmediate(g); }
};

}  // namespace

// ---------------------------------------------------------------- battle start and drops

TEST_F(BattleTest, OnlyThePlayerStartsTheBattleAndOnlyOnce) {
    // With no plan there is nothing to drop, so one frame is enough to go from Select past Create
    // to Buttle.
    Build(FloorSetup{}.Keys(1).Max(1));
    GameObject* enemy = Make("name: Other\ntag: Chara_Enemy\ncomponents:\n  - type: BoxCollider2D\n");
    // A collider that is not the player's must leave the battle untouched, so that the later entry
    // by the player can still start it.
    battle->OnTriggerEnter2D(enemy->GetComponent<Collider2D>());
    Frames(2);
    EXPECT_EQ(battle->m_NowAction, Battle::en_NowAction::Idle);
    EXPECT_FALSE(Key(0)->activeSelf()) << "key targets sleep until the battle starts";

    battle->OnTriggerEnter2D(PlayerCollider());
    // The trigger itself only moves the battle to Select. Waking the targets and setting the count
    // happen in the next frame's update, hence the single frame before the remaining checks.
    EXPECT_EQ(battle->m_NowAction, Battle::en_NowAction::Select);
    Frames(1);
    EXPECT_EQ(battle->m_NowAction, Battle::en_NowAction::Buttle);
    EXPECT_TRUE(Key(0)->activeSelf());
    EXPECT_EQ(battle->m_KeyCount, 1);
    EXPECT_EQ(floors->m_NowMapMasterObj.get(), floor);

    battle->OnTriggerEnter2D(PlayerCollider());  // a later entry changes nothing
    EXPECT_EQ(battle->m_NowAction, Battle::en_NowAction::Buttle);
}

// The other tests call the trigger handler by hand. This one lets the physics step deliver the
// event, so it needs a real trigger box on the battle and a moving body on the player.
TEST_F(BattleTest, WalkingIntoTheTriggerAreaStartsTheBattle) {
    Build(FloorSetup{}.Keys(1).Max(1));
    GameObject* area = floor->transform()->Find("Battle")->gameObject();
    auto* box = area->AddComponent<BoxCollider2D>();
    box->SetIsTrigger(true);
    // Centred on the battle at (3, 1), the box covers x 2 to 4 and y -1 to 3.
    box->SetSize({2, 4});
    auto* body = player->AddComponent<Rigidbody2D>();
    // Without gravity the player stays at y 1 and crosses the box level instead of falling past
    // it.
    body->SetGravityScale(0);
    player->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
    Frames(3);
    EXPECT_FALSE(battle->m_HitFlg);
    body->SetVelocity({20, 0});
    // The player is put just left of the box with its right edge at 1.25, so it starts outside.
    // Ten frames at about 60 a second and 20 units a second carry it roughly 3.3 units, well into
    // the area.
    player->transform()->SetPosition({1, 1, 0});
    Frames(10);
    EXPECT_TRUE(battle->m_HitFlg);
    EXPECT_NE(battle->m_NowAction, Battle::en_NowAction::Idle);
}

TEST_F(BattleTest, WithTheDefaultTimerTheFirstEnemyDropsWithTheBattleStart) {
    Build(FloorSetup{}.Max(1).Plan(PlanOf(1)));
    Enter();
    Frames(1);
    EXPECT_EQ(DroppedEnemies(), 1);
    EXPECT_EQ(battle->m_NowAction, Battle::en_NowAction::Buttle) << "the plan emptied in the same frame";
    ASSERT_EQ(battle->m_KeyTargetObjList.size(), 1u);
    EXPECT_EQ(battle->m_KeyTargetObjList[0]->parent(), charaAll)
        << "dropped enemies hang under the container";
    EXPECT_EQ(battle->m_KeyTargetObjList[0]->transform()->position(), (Vector3{3, 1, 0}))
        << "no drop points: the battle's own place";
}

// Two enemies at a one-second interval keep the battle in Create between the drops. It may reach
// Buttle only when the plan is empty, not as soon as the first enemy stands.
TEST_F(BattleTest, TheSecondEnemyDropsOneIntervalLaterAndTheBattleBeginsThen) {
    Build(FloorSetup{}.Max(2).Plan(PlanOf(2)).Pop(1));
    Enter();
    Frames(1);
    EXPECT_EQ(DroppedEnemies(), 1);
    EXPECT_EQ(battle->m_NowAction, Battle::en_NowAction::Create);
    // Stopping just short of the interval shows that the second drop is not early. The loop below
    // then measures how many more frames it takes.
    Seconds(0.95f);
    EXPECT_EQ(DroppedEnemies(), 1);
    int frames = 0;
    // The cap of 30 frames turns a drop that never comes into a failed check instead of an endless
    // loop.
    while (DroppedEnemies() < 2 && frames < 30) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(DroppedEnemies(), 2);
    EXPECT_LE(frames, 6) << "about 1 s after the first";
    EXPECT_EQ(battle->m_NowAction, Battle::en_NowAction::Buttle);
}

// Six enemies half a second apart need about 2.5 seconds, or some 150 frames, so 240 frames leave
// room to notice a seventh drop as well as a late one.
TEST_F(BattleTest, ALongPlanDropsOneEnemyPerInterval) {
    Build(FloorSetup{}.Max(1).Plan(PlanOf(6)).Pop(0.5f));
    Enter();
    int last = 0, lastDropFrame = 0;
    for (int f = 1; f <= 240; ++f) {
        Frames(1);
        int now = DroppedEnemies();
        // Checked in every frame, so two enemies dropping together fail at once even if the total
        // is right at the end.
        ASSERT_LE(now - last, 1) << "frame " << f;
        if (now > last && last > 0) {
            // Half a second is about 30 frames. One frame less is accepted because the timer may
            // cross zero on either side of a frame.
            EXPECT_GE(f - lastDropFrame, 29) << "frame " << f;
        }
        if (now > last) lastDropFrame = f;
        last = now;
    }
    EXPECT_EQ(last, 6);
    EXPECT_EQ(battle->m_NowAction, Battle::en_NowAction::Buttle);
}

// ---------------------------------------------------------------- rolls

struct RollCase {
    const char* what;
    std::vector<std::pair<float, float>> entries;  // need score, weight
    std::vector<bool> hasTemplate;                 // empty: every entry has one
    float score;
    float r;
    int chosen;  // -1: nothing
    float openWeight;
};

TEST(BattleRolls, WeightedPicksWalkTheOpenEntriesInOrder) {
    // The pick adds up open weights in list order and stops at the first entry whose running total
    // reaches r. For weights 1, 1, 2 the totals are 1, 2 and 4, so r 1.5 and r 2 both give the
    // second entry and r 4 the third. An entry without a template still counts in the sum, but the
    // pick moves on to a later one that has a template.
    const RollCase cases[] = {
        {"weights 1 1 2, r 1.5 picks the second", {{0, 1}, {0, 1}, {0, 2}}, {}, 0, 1.5f, 1, 4},
        {"r 0 picks the first", {{0, 1}, {0, 1}, {0, 2}}, {}, 0, 0, 0, 4},
        {"r at a boundary stays on the entry", {{0, 1}, {0, 1}, {0, 2}}, {}, 0, 2, 1, 4},
        {"r at the sum picks the last", {{0, 1}, {0, 1}, {0, 2}}, {}, 0, 4, 2, 4},
        {"a locked entry is skipped and left out of the sum",
         {{0, 1}, {500, 3}, {0, 1}},
         {},
         499,
         1.5f,
         2,
         2},
        {"it opens at exactly its score", {{0, 1}, {500, 3}, {0, 1}}, {}, 500, 1.5f, 1, 5},
        {"an entry without a template passes the pick on", {{0, 1}, {0, 1}}, {false, true}, 0, 0.5f, 1, 2},
        {"nothing after the last template", {{0, 1}, {0, 1}}, {true, false}, 0, 1.5f, -1, 2},
        {"no open entry picks nothing", {{100, 1}}, {}, 0, 0, -1, 0},
        {"a zero weight is passed over", {{0, 0}, {0, 1}}, {}, 0, 0, 0, 1},
    };
    for (const RollCase& c : cases) {
        std::vector<Battle::C_SelectEnemy> list;
        for (size_t i = 0; i < c.entries.size(); ++i) {
            Battle::C_SelectEnemy e;
            e.m_NeedScore = c.entries[i].first;
            e.m_PopRate = c.entries[i].second;
            if (c.hasTemplate.empty() || c.hasTemplate[i])
                e.m_PopObj = PrefabRef("Prefab/Test/E" + std::to_string(i));
            list.push_back(e);
        }
        const Battle::C_SelectEnemy* got = Battle::PickEntry(list, c.score, c.r);
        // The function returns a pointer into the list, so subtracting the list's start gives the
        // index. This works only while the list is not changed.
        int index = got ? static_cast<int>(got - list.data()) : -1;
        EXPECT_EQ(index, c.chosen) << c.what;
        EXPECT_FLOAT_EQ(Battle::OpenWeight(list, c.score), c.openWeight) << c.what;
    }
}

// The game level opens entries (m_NeedLevel) and moves their weights (m_LevelPopRate), never
// below 0, on top of the score thresholds.
TEST(BattleRolls, TheLevelOpensEntriesAndShiftsTheirWeights) {
    struct Entry {
        int needLevel;
        float rate;
        float perLevel;
    };
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        int level;
        float r;
        int chosen;
        float openWeight;
    };
    // The weight in use is the authored one plus the level times the per-level change, cut off at
    // 0. At level 6 a weight of 4 with -1 a level would be -2, so it counts as 0 and the sum is 1.
    // At level 3 it is 1, which with the other entry gives 2, and r 1.5 lands on the second.
    const Case cases[] = {
        {"below its level an entry is closed", {{0, 1, 0}, {2, 5, 0}}, 1, 1.5f, -1, 1},
        {"at its level it opens", {{0, 1, 0}, {2, 5, 0}}, 2, 1.5f, 1, 6},
        {"a weight grows with the level", {{0, 2, 0}, {0, 0, 1}}, 3, 2.5f, 1, 5},
        {"a weight shrinks with the level", {{0, 4, -1}, {0, 1, 0}}, 3, 1.5f, 1, 2},
        {"and stops at 0", {{0, 4, -1}, {0, 1, 0}}, 6, 0.5f, 1, 1},
        {"level 0 keeps the authored weights", {{0, 4, -1}, {0, 1, 2}}, 0, 3.5f, 0, 5},
    };
    for (const Case& c : cases) {
        std::vector<Battle::C_SelectEnemy> list;
        for (size_t i = 0; i < c.entries.size(); ++i) {
            Battle::C_SelectEnemy e;
            e.m_NeedLevel = c.entries[i].needLevel;
            e.m_PopRate = c.entries[i].rate;
            e.m_LevelPopRate = c.entries[i].perLevel;
            e.m_PopObj = PrefabRef("Prefab/Test/E" + std::to_string(i));
            list.push_back(e);
        }
        const Battle::C_SelectEnemy* got = Battle::PickEntry(list, 0, c.r, c.level);
        EXPECT_EQ(got ? static_cast<int>(got - list.data()) : -1, c.chosen) << c.what;
        EXPECT_FLOAT_EQ(Battle::OpenWeight(list, 0, c.level), c.openWeight) << c.what;
    }
}

TEST(BattleRolls, ASetRollsMoreAsTheLevelRises) {
    Battle::C_SelectSet set;
    set.m_CreateCount = {2, 3};
    set.m_LevelCreateCount = 0.5f;
    // The extra count is half the level rounded down: level 3 gives 1.5 and so 1, and level 4
    // gives 2. It is added to both ends, so the width of the range does not change.
    const int extra[] = {0, 0, 1, 1, 2};
    for (int level = 0; level < 5; ++level) {
        Battle::C_CountRange r = Battle::RollRange(set, level);
        EXPECT_EQ(r.x, 2 + extra[level]) << "level " << level;
        EXPECT_EQ(r.y, 3 + extra[level]) << "level " << level;
    }
    set.m_LevelCreateCount = 0;
    EXPECT_EQ(Battle::RollRange(set, 9).x, 2) << "without a per-level count the range is the authored one";
}

// CreateEnemy is called directly, so the plan can be read before anything drops. One point below
// the threshold not one of the 40 rolls may give the boss, although its weight is 50 against 1.
TEST_F(BattleTest, AnEntryAboveTheScoreIsNeverPlanned) {
    std::string plan =
        "          - m_CreateCount: {x: 40, y: 40}\n            m_SelectEnemyList:\n"
        "              - {m_PopRate: 1, m_PopObj: Prefab/Test/Enemy}\n"
        "              - {m_NeedScore: 500, m_PopRate: 50, m_PopObj: Prefab/Test/Boss}\n";
    Build(FloorSetup{}.Plan(plan));
    m.data->m_Score = 499;
    battle->CreateEnemy();
    ASSERT_EQ(battle->m_CreatePlanEnemyList.size(), 40u);
    for (auto& p : battle->m_CreatePlanEnemyList) EXPECT_EQ(p.m_PopObj.path, "Prefab/Test/Enemy");

    // Emptied so that only the second roll's entries are looked at below.
    battle->m_CreatePlanEnemyList.clear();
    m.data->m_Score = 500;
    battle->CreateEnemy();
    int bosses = 0;
    for (auto& p : battle->m_CreatePlanEnemyList) bosses += p.m_PopObj.path == "Prefab/Test/Boss";
    // The heavy entry has 50 of 51 parts, so about 39 of 40 rolls are expected. The limit of 30
    // leaves ample room for chance.
    EXPECT_GT(bosses, 30) << "at 500 points the heavy entry takes most rolls";
}

TEST_F(BattleTest, RollCountsComeFromTheHalfOpenRange) {
    std::string plan =
        "          - m_CreateCount: {x: 1, y: 3}\n            m_SelectEnemyList:\n"
        "              - {m_PopRate: 1, m_PopObj: Prefab/Test/Enemy}\n";
    Build(FloorSetup{}.Plan(plan));
    std::set<size_t> seen;
    // For the range 1 to 3 only the counts 1 and 2 may occur. After 200 rolls it is practically
    // certain that both have turned up, so the set can be compared exactly.
    for (int i = 0; i < 200; ++i) {
        battle->m_CreatePlanEnemyList.clear();
        battle->CreateEnemy();
        seen.insert(battle->m_CreatePlanEnemyList.size());
    }
    EXPECT_EQ(seen, (std::set<size_t>{1, 2})) << "y is left out";
}

TEST_F(BattleTest, DropPointsAreOneOfTheListJitteredAlongX) {
    // An empty setup ends the text inside the battle component. The fields added next continue
    // that component, and the two drop points then go back to the depth of the floor's children.
    std::string yaml = FloorYaml({});
    yaml +=
        "        m_SelectSetList:\n          - m_CreateCount: {x: 60, y: 60}\n            "
        "m_SelectEnemyList:\n"
        "              - m_PopRate: 1\n                m_PopObj: Prefab/Test/Enemy\n"
        "                m_PopPointdeflection: 0.5\n                m_PopPointList: [PA, PB]\n";
    yaml += "  - name: PA\n    position: [10, 4]\n  - name: PB\n    position: [14, 6]\n";
    floor = Make(yaml);
    battle = floor->GetComponentInChildren<Battle>(true);
    battle->CreateEnemy();
    int atA = 0, atB = 0;
    for (auto& p : battle->m_CreatePlanEnemyList) {
        // The jitter changes only x, so the height tells which point was chosen: 4 for PA and 6
        // for PB. The x value must then lie within 0.5 of that point, with a small allowance for
        // rounding.
        if (p.m_PopPoint.y == 4) {
            ++atA;
            EXPECT_NEAR(p.m_PopPoint.x, 10, 0.5f + 1e-4f);
        } else {
            ++atB;
            EXPECT_EQ(p.m_PopPoint.y, 6);
            EXPECT_NEAR(p.m_PopPoint.x, 14, 0.5f + 1e-4f);
        }
    }
    // With 60 rolls each point should come up about 30 times. More than 10 shows that both are in
    // use without making the test depend on luck.
    EXPECT_GT(atA, 10);
    EXPECT_GT(atB, 10);
}

TEST_F(BattleTest, KeyTargetsAndEnemiesGainHitPointsWithTheLevel) {
    m.data->m_TargetLevelPowerUpHitPoint = 2;
    m.data->m_TargetBossLevelPowerUpHitPoint = 20;
    m.data->m_GameLevel = 3;
    // The boss is planned first and the enemy second. Drops are taken from the end of the plan, so
    // the enemy lands first and the boss needs a second drop.
    std::string plan =
        "          - m_CreateCount: {x: 1, y: 1}\n            m_SelectEnemyList:\n"
        "              - {m_PopRate: 1, m_PopObj: Prefab/Test/Boss}\n"
        "          - m_CreateCount: {x: 1, y: 1}\n            m_SelectEnemyList:\n"
        "              - {m_PopRate: 1, m_PopObj: Prefab/Test/Enemy}\n";
    Build(FloorSetup{}.Keys(1).Max(3).Plan(plan));
    Enter();
    Frames(1);
    auto* key = Key(0)->GetComponent<C_ObjectStatus>();
    // At level 3 with 2 points a level, an authored 4 becomes 10. Ordinary enemies use the same
    // step, 10 + 6, while the boss uses its own of 20 a level and goes from 100 to 160.
    EXPECT_FLOAT_EQ(key->m_HitPointMAX, 4 + 2 * 3);
    EXPECT_FLOAT_EQ(key->m_HitPoint, key->m_HitPointMAX);
    // The list holds the floor's own key target first and the dropped enemies after it in drop
    // order, which is why the enemy is at index 1 and the boss at index 2.
    ASSERT_EQ(battle->m_KeyTargetObjList.size(), 2u);
    auto* enemy = battle->m_KeyTargetObjList[1]->GetComponent<C_ObjectStatus>();
    EXPECT_FLOAT_EQ(enemy->m_HitPointMAX, 10 + 6) << "the last planned drops first";
    // Clearing the timer makes the next drop due in the coming frame, so the test need not wait
    // out the interval.
    battle->m_PopTimter = 0;
    Frames(1);
    auto* boss = battle->m_KeyTargetObjList[2]->GetComponent<C_ObjectStatus>();
    EXPECT_FLOAT_EQ(boss->m_HitPointMAX, 100 + 60);
    EXPECT_FLOAT_EQ(boss->m_HitPoint, 160);
}

// Enemy attacks rise with the level: the body's own, and the weapons it mounts, whether they
// are mounted before the scaling or after it (at its first frame, or when a boss changes its
// slot), without growing again at each new mount.
TEST_F(BattleTest, EnemyAttacksRiseWithTheLevelAlsoThroughTheirWeapons) {
    WriteTemplate(
        "Prefab/Test/Gunner",
        "name: Gunner\ntag: Chara_Enemy\ncomponents:\n  - type: C_ObjectStatus\n"
        "    m_HitPointMAX: 10\n    m_HitPoint: 10\n    m_AttackPoint: 8\n"
        "  - type: C_CharaStatus\n    m_Npc: true\n    m_WeaponPointList: [{m_Name: Gun, m_Obj: Gun}]\n"
        "children:\n  - name: Gun\n");
    WriteTemplate("Prefab/Test/Gun",
                  "name: Gun\ncomponents:\n  - type: C_ObjectStatus\n    m_AttackPoint: 5\n"
                  "    m_AttackDeflectionPoint: 2\n");
    struct Case {
        const char* what;
        int level;
        float ratePerLevel;
        float body, weapon;
    };
    // The rate is in percent for each level, so level 3 at 10 gives a factor of 1.3: the body goes
    // from 8 to 10.4 and the weapon from 5 to 6.5. Either a level of 0 or a rate of 0 gives a
    // factor of 1.
    const Case cases[] = {
        {"level 3 at 10 % a level", 3, 10, 8 * 1.3f, 5 * 1.3f},
        {"level 0 leaves them as authored", 0, 10, 8, 5},
        {"no rate leaves them as authored", 4, 0, 8, 5},
    };
    const PrefabRef gun("Prefab/Test/Gun");
    for (const Case& c : cases) {
        m.data->m_GameLevel = c.level;
        m.data->m_TargetLevelPowerUpAttackRate = c.ratePerLevel;
        GameObject* early = Make(
            "name: Early\ncomponents:\n  - {type: C_ObjectStatus, m_AttackPoint: 8}\n"
            "  - type: C_CharaStatus\n    m_WeaponPointList: [{m_Name: Gun, m_Obj: Gun}]\n"
            "children:\n  - name: Gun\n");
        auto* earlyChara = early->GetComponent<C_CharaStatus>();
        // Here the weapon is in the slot before LevelScale runs, so the scaling has to reach
        // weapons that are already mounted.
        GameObject* mountedFirst = earlyChara->WeaponEqulipmentName("Gun", gun);
        Battle::LevelScale(early->GetComponent<C_ObjectStatus>());
        EXPECT_FLOAT_EQ(mountedFirst->GetComponent<C_ObjectStatus>()->m_AttackPoint, c.weapon)
            << c.what << ": a weapon mounted before the scaling";

        // The second enemy is scaled with its slot empty, so the increase must be remembered and
        // applied when a weapon arrives later.
        GameObject* enemy = world->Instantiate(Resources::LoadTemplate("Prefab/Test/Gunner")->root(), {}, 0);
        Battle::LevelScale(enemy->GetComponent<C_ObjectStatus>());
        EXPECT_FLOAT_EQ(enemy->GetComponent<C_ObjectStatus>()->m_AttackPoint, c.body) << c.what;
        auto* chara = enemy->GetComponent<C_CharaStatus>();
        // The second round is the one that catches repeated growth: scaling on top of the scaled
        // value would give 5 * 1.3 * 1.3 = 8.45 instead of 6.5.
        for (int mount = 0; mount < 2; ++mount) {
            chara->WeaponAllUnEquipment();
            GameObject* w = chara->WeaponEqulipmentName("Gun", gun);
            ASSERT_NE(w, nullptr);
            auto* ws = w->GetComponent<C_ObjectStatus>();
            EXPECT_FLOAT_EQ(ws->m_AttackPoint, c.weapon) << c.what << ", mount " << mount;
            EXPECT_FLOAT_EQ(ws->m_AttackDeflectionPoint, 2) << "the spread stays as authored";
        }
    }
}

TEST_F(BattleTest, AtLevelZeroHitPointsStayAsAuthored) {
    m.data->m_TargetLevelPowerUpHitPoint = 2;
    Build(FloorSetup{}.Keys(1).Max(1));
    // The target is damaged while it still sleeps. The maximum must stay at 4 because the level
    // adds nothing, yet the current value has to be raised to it when the battle wakes the target.
    Key(0)->GetComponent<C_ObjectStatus>()->m_HitPoint = 3;
    Enter();
    Frames(1);
    EXPECT_FLOAT_EQ(Key(0)->GetComponent<C_ObjectStatus>()->m_HitPointMAX, 4);
    EXPECT_FLOAT_EQ(Key(0)->GetComponent<C_ObjectStatus>()->m_HitPoint, 4) << "woken at full hit points";
}

// ---------------------------------------------------------------- key targets and lamps

TEST_F(BattleTest, TwoKeyTargetsGoneInOneFrameCountTwiceAlsoWithADrop) {
    // Two key targets and two planned enemies make up the count of 4. After the first frame the
    // list holds three objects: both keys and one enemy.
    Build(FloorSetup{}.Keys(2).Max(4).Plan(PlanOf(2)).Pop(1));
    Enter();
    Frames(1);
    ASSERT_EQ(battle->m_KeyCount, 4);
    battle->m_PopTimter = 0;  // the second enemy drops in the frame the two keys go
    Kill(Key(0));
    Kill(Key(1));
    Frames(1);
    EXPECT_EQ(DroppedEnemies(), 2);
    // Both losses must be taken off in the same frame, 4 - 2 = 2. The list loses two and gains the
    // new drop, 3 - 2 + 1 = 2, so adding an enemy must not hide a loss.
    EXPECT_EQ(battle->m_KeyCount, 2);
    EXPECT_EQ(battle->m_KeyTargetObjList.size(), 2u);
    EXPECT_EQ(FloorStats::Run().keyTargetsDestroyed, 2);
}

TEST_F(BattleTest, SurplusKeyTargetsGoWithTheClearAndTheCountStaysAtZero) {
    // Five targets for a count of three leave two over. They are removed together with the clear,
    // and that removal must neither push the count below 0 nor add to the statistics.
    Build(FloorSetup{}.Keys(5).Max(3));
    Enter();
    Frames(1);
    for (int i = 0; i < 2; ++i) {
        Kill(Key(i));
        Frames(1);
    }
    EXPECT_EQ(battle->m_NowAction, Battle::en_NowAction::Buttle);
    // Taken before the clear, because these two objects are about to be destroyed and the checks
    // only ask whether they still exist.
    Ref<GameObject> k3(Key(3)), k4(Key(4));
    Kill(Key(2));
    Frames(2);
    EXPECT_EQ(battle->m_NowAction, Battle::en_NowAction::GateOpen) << "cleared at the third";
    Frames(2);
    EXPECT_FALSE(k3);
    EXPECT_FALSE(k4);
    EXPECT_EQ(battle->m_KeyCount, 0);
    EXPECT_EQ(FloorStats::Run().keyTargetsDestroyed, 3) << "those the clear removed are not counted";
    EXPECT_EQ(FloorStats::Run().cleared, 1);
}

TEST_F(BattleTest, LampsLightInOrderAsTheLastKeysFall) {
    Build(FloorSetup{}.Keys(5).Max(5).Lamps(3));
    Enter();
    Frames(1);
    // The number lit is the number of lamps minus the keys still owed, and not less than 0. With
    // 4, 3, 2, 1 and 0 keys owed that gives 0, 0, 1, 2 and 3.
    const int litAfter[] = {0, 0, 1, 2, 3};  // three lamps for five keys
    for (int k = 0; k < 5; ++k) {
        Kill(Key(k));
        Frames(2);  // the lamps follow the count a frame later
        int lit = 0;
        for (int l = 0; l < 3; ++l) {
            if (Lamp(l)->activeSelf()) ++lit;
            if (l > 0 && Lamp(l)->activeSelf()) {
                EXPECT_TRUE(Lamp(l - 1)->activeSelf()) << "in list order";
            }
        }
        EXPECT_EQ(lit, litAfter[k]) << "after " << k + 1 << " destroyed";
    }
}

TEST_F(BattleTest, LampsAreNeverSwitchedOffAgain) {
    Build(FloorSetup{}.Keys(2).Max(2).Lamps(2));
    Enter();
    Frames(1);
    Kill(Key(0));
    Frames(2);
    ASSERT_TRUE(Lamp(0)->activeSelf());
    // With two keys owed and two lamps the rule would light none. The lamp that is already on has
    // to stay on, so the count may only switch lamps on.
    battle->m_KeyCount = 2;  // as if more were owed
    Frames(1);
    EXPECT_TRUE(Lamp(0)->activeSelf());
}

// One target for a count of two leaves one still owed. The battle must go on waiting and must not
// treat an empty target list as a clear.
TEST_F(BattleTest, AFloorThatCannotReachItsCountWaitsInBattle) {
    Build(FloorSetup{}.Keys(1).Max(2));
    Enter();
    Frames(1);
    Kill(Key(0));
    Seconds(2);
    EXPECT_EQ(battle->m_NowAction, Battle::en_NowAction::Buttle);
    EXPECT_EQ(battle->m_KeyCount, 1);
}

// Three targets are made for a count of two, so the count can reach 0 while the boss still stands.
// On a BossMap floor both conditions must hold, the count at 0 and the boss gone; on an ordinary
// floor the boss flag does not hold the gate.
TEST_F(BattleTest, ABossFloorOpensOnlyWhenItsBossFalls) {
    struct Case {
        const char* what;
        const char* type;
        bool bossFirst;  // the boss falls before the cores
        bool clearedWithCoresOnly;
    };
    const Case cases[] = {
        {"boss floor, cores first", "BossMap", false, false},
        {"boss floor, boss first", "BossMap", true, false},
        {"ordinary floor with a tough key", "NomalMap", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(FloorSetup{}.Keys(3).Max(2).Boss(0).Type(c.type));
        Enter();
        Frames(1);
        Ref<GameObject> boss(Key(0));
        if (c.bossFirst) {
            // The boss goes with its hit points at 0, as a beaten one would. The ordinary keys are
            // taken away with theirs untouched and still count.
            boss->GetComponent<C_ObjectStatus>()->m_HitPoint = 0;
            Kill(boss.get());
            Frames(2);
            EXPECT_EQ(battle->m_NowAction, Battle::en_NowAction::Buttle) << "one more key is owed";
        }
        // If the boss went first, only one key is owed here and two fall together, so the count
        // must stop at 0.
        Kill(Key(1));
        Kill(Key(2));
        Frames(2);
        EXPECT_EQ(battle->m_KeyCount, 0);
        bool cleared = battle->m_NowAction != Battle::en_NowAction::Buttle;
        EXPECT_EQ(cleared, c.bossFirst || c.clearedWithCoresOnly);
        if (!cleared) {
            Seconds(2);
            EXPECT_EQ(battle->m_NowAction, Battle::en_NowAction::Buttle) << "the boss holds the gate";
            boss->GetComponent<C_ObjectStatus>()->m_HitPoint = 0;
            Kill(boss.get());
            Frames(2);
            EXPECT_EQ(battle->m_NowAction, Battle::en_NowAction::GateOpen);
        }
        // The loop builds a new floor for each case, so the old floor and player are removed to
        // keep one case from affecting the next.
        world->DestroyImmediate(floor);
        world->DestroyImmediate(player);
    }
}

// ---------------------------------------------------------------- the clear and the gate

struct ClearTest : BattleTest {
    void SetUp() override {
        // The base set-up must run first, because it makes the world, the floor lists and the
        // template store used below.
        BattleTest::SetUp();
        // Next floors: their start point sits 2 units into the template.
        for (const char* name : {"Ordinary", "BossFloor"})
            WriteTemplate(
                std::string("Prefab/Test/") + name,
                std::string("name: ") + name +
                    "\ncomponents:\n  - type: C_MapObj\n    m_StartPoint: Start\n    m_EndPoint: End\n"
                    "children:\n  - name: Start\n    position: [2, 0]\n  - name: End\n    position: [30, "
                    "0]\n");
        floors->m_LevelList.push_back({"first", {{"ordinary", PrefabRef("Prefab/Test/Ordinary")}}});
        floors->m_BossLevelList.push_back({"boss", {{"boss", PrefabRef("Prefab/Test/BossFloor")}}});
    }
    void ClearNow() {
        Enter();
        Frames(1);
        // Only targets present after the first frame are removed, so this suits floors whose whole
        // count is there from the start. The loop relies on Kill leaving the list itself
        // unchanged.
        for (auto& k : battle->m_KeyTargetObjList)
            if (k) Kill(k.get());
        // The battle notices the missing targets in its own update and is in GateOpen when the two
        // frames are over, with the next floor already placed.
        Frames(2);
    }
};

TEST_F(ClearTest, TheClearScoresCountsAndPlacesTheNextFloorAtTheEnd) {
    m.data->m_HighScore = 0;
    Build(FloorSetup{}.Keys(1).Max(1).Score(300));
    // Moved after building, so the positions must be worked out when the clear happens. The end
    // point, 20 units along the floor, is then at (30, 5).
    floor->transform()->SetPosition({10, 5, 0});
    ClearNow();
    EXPECT_EQ(m.data->m_Score, 300);
    EXPECT_EQ(m.data->m_HighScore, 300);
    EXPECT_EQ(m.data->m_MapFloor, 1);
    ASSERT_TRUE(floors->m_NextMapMasterObj);
    EXPECT_EQ(floors->m_NextMapMasterObj->name(), "Ordinary");
    // The end at (30, 5) minus the template's start at (2, 0).
    EXPECT_EQ(floors->m_NextMapMasterObj->transform()->position(), (Vector3{28, 5, 0}));
    auto* next = floors->m_NextMapMasterObj->GetComponent<C_MapObj>();
    EXPECT_EQ(next->m_StartPoint->transform()->position(), (Vector3{30, 5, 0})) << "joined end to start";
}

// A clear is kept on disk at once: a run that dies with the process keeps its floors and coins.
TEST_F(ClearTest, TheClearIsKeptOnDiskAtOnce) {
    m.data->m_HighFloor = 0;
    m.data->m_BagCoin = 321;
    Build(FloorSetup{}.Keys(1).Max(1));
    ClearNow();
    // Writes finish in the background, so the test waits for them before it opens the file. A
    // separate SaveData object then reads the values from disk and not from the memory of the one
    // that wrote them.
    ASSERT_TRUE(SaveData::Default().WaitForWrites());
    SaveData onDisk(data.SaveFile());
    // The fallback of -1 cannot be mistaken for a stored value, so a missing key fails the
    // comparison.
    EXPECT_EQ(onDisk.LoadInt(C_PlayerDataManager::kHighFloorKey, -1), 1);
    EXPECT_EQ(onDisk.LoadInt(C_PlayerDataManager::kBagCoinKey, -1), 321);
}

TEST_F(ClearTest, TheGateOpensInAboutTwoSecondsAndTheFloorIsPutAway) {
    Build(FloorSetup{}.Keys(1).Max(1));
    // The gate's parts are destroyed once it is open, so they are held by Ref to be checked both
    // during the movement and after it.
    Ref<GameObject> up(floor->transform()->Find("Gate/Up")->gameObject());
    Ref<GameObject> down(floor->transform()->Find("Gate/Down")->gameObject());
    Ref<GameObject> lamp(floor->transform()->Find("Gate/Lamp")->gameObject());
    ClearNow();
    EXPECT_EQ(battle->m_NowAction, Battle::en_NowAction::GateOpen);
    // The waits add up from the moment of the clear: about 0.6 s for the lamp's turn, 1.1 s for
    // its slide, 1.65 s for the upper door and 2.15 s for the lower one, which ends the opening.
    Seconds(0.6f);
    EXPECT_NEAR(lamp->transform()->localEulerAngles().z, 30, 0.01f) << "the lamp swings first";
    Seconds(0.5f);
    EXPECT_NEAR(lamp->transform()->localPosition().x, 3, 0.01f) << "and slides in 1 s";
    Seconds(0.55f);
    EXPECT_NEAR(up->transform()->localPosition().y, 5, 0.01f);
    EXPECT_EQ(battle->m_NowAction, Battle::en_NowAction::GateOpen) << "the lower door is slower";
    Seconds(0.5f);
    EXPECT_EQ(battle->m_NowAction, Battle::en_NowAction::Finish);
    Frames(2);
    EXPECT_FALSE(up);
    EXPECT_FALSE(down);
    EXPECT_FALSE(lamp);
    EXPECT_EQ(floor->parent(), clearMapAll);
}

TEST_F(ClearTest, TheNextBattleDeletesTheClearedFloors) {
    Build(FloorSetup{}.Keys(1).Max(1));
    ClearNow();
    // Slightly longer than the gate takes to open, so the floor has already been moved under the
    // container for cleared floors. The next battle empties that container.
    Seconds(2.2f);
    ASSERT_EQ(floor->parent(), clearMapAll);
    Ref<GameObject> cleared(floor);
    // The second floor starts at x 40. It is made directly and not with Build, which would reset
    // the run counters and replace the test's player and battle.
    GameObject* second = Make(FloorYaml(FloorSetup{}.Keys(1).Max(1)), {40, 0, 0});
    second->GetComponentInChildren<Battle>(true)->OnTriggerEnter2D(PlayerCollider());
    Frames(2);
    EXPECT_FALSE(cleared);
    EXPECT_EQ(floors->m_NowMapMasterObj.get(), second);
}

// Foes behind the new floor's start (left in an earlier floor) go when its battle begins; those
// on the floor, and the player, stay.
TEST_F(ClearTest, FoesLeftBehindGoWhenTheNextBattleBegins) {
    Build(FloorSetup{}.Keys(1).Max(1));
    ClearNow();
    Seconds(2.2f);
    const char* foe = "name: Foe\ntag: Chara_Enemy\ncomponents:\n  - type: C_ObjectStatus\n";
    Ref<GameObject> behind(Make(foe, {10, 0, 0}));
    // The new floor starts at 40, so the limit is 40 - 0.6 = 39.4. A foe at 39.5 is just in front
    // of it and stays, while one at 10 is far behind and goes.
    Ref<GameObject> atTheWall(Make(foe, {39.5f, 0, 0}));
    Ref<GameObject> ahead(Make(foe, {45, 0, 0}));
    Ref<GameObject> other(Make("name: Crate\ncomponents:\n  - type: C_ObjectStatus\n", {10, 0, 0}));
    // The player too is behind the limit, to show that position alone does not decide who is
    // removed.
    player->transform()->SetPosition({5, 0, 0});
    GameObject* second = Make(FloorYaml(FloorSetup{}.Keys(1).Max(1)), {40, 0, 0});
    Ref<GameObject> secondKey(second->transform()->Find("Key0")->gameObject());
    second->GetComponentInChildren<Battle>(true)->OnTriggerEnter2D(PlayerCollider());
    Frames(2);
    EXPECT_FALSE(behind) << "left on an earlier floor";
    EXPECT_TRUE(atTheWall) << "in front of the wall (start - 0.6)";
    EXPECT_TRUE(ahead);
    EXPECT_TRUE(other) << "only foes";
    EXPECT_TRUE(player);
    EXPECT_TRUE(secondKey) << "the new floor's own key target";
}

// Drops left on an earlier floor (deleted as this battle begins), and drops or foes fallen
// below every floor, go; so does what falls out during the battle. The floor starts at (40, 0).
TEST_F(ClearTest, DropsLeftBehindAndWhatFellOutOfTheWorldGo) {
    Build(FloorSetup{}.Keys(1).Max(1));
    ClearNow();
    Seconds(2.2f);
    const char* coin = "name: Coin\ncomponents:\n  - type: C_ItemObj\n";
    const char* foe = "name: Foe\ntag: Chara_Enemy\ncomponents:\n  - type: C_ObjectStatus\n";
    struct Case {
        const char* what;
        const char* yaml;
        Vector3 at;
        // The two heights around the limit matter most: at -9, deep in a pit, a coin is kept, and
        // at -11 it is gone, so the cut lies between them. Both are at x 45, so their place along
        // the floor is not the reason.
        bool stays;
    } cases[] = {
        {"a coin on an earlier floor", coin, {10, 0, 0}, false},
        {"a coin in front of the wall", coin, {39.5f, 0, 0}, true},
        {"a coin on the floor", coin, {45, 0, 0}, true},
        {"a coin at the bottom of a pit", coin, {45, -9, 0}, true},
        {"a coin fallen below every floor", coin, {45, -11, 0}, false},
        {"a foe fallen below every floor", foe, {45, -11, 0}, false},
    };
    std::vector<Ref<GameObject>> made;
    // Made in the order of the cases, so the same index finds an object and its expectation.
    for (const Case& k : cases) made.emplace_back(Make(k.yaml, k.at));
    player->transform()->SetPosition({45, 0, 0});
    GameObject* second = Make(FloorYaml(FloorSetup{}.Keys(1).Max(1)), {40, 0, 0});
    second->GetComponentInChildren<Battle>(true)->OnTriggerEnter2D(PlayerCollider());
    Frames(2);
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(static_cast<bool>(made[i]), cases[i].stays) << cases[i].what;
    EXPECT_TRUE(player);

    // During the battle: a coin that falls out goes within half a second; one on the floor stays.
    Ref<GameObject> falling(Make(coin, {46, 0, 0}));
    Ref<GameObject> lying(Make(coin, {47, 0, 0}));
    Frames(1);
    // The coin exists for a frame before it is moved down, so it is the repeated check during the
    // battle that has to find it, not the sweep at the start.
    falling->transform()->SetPosition({46, -30, 0});
    Seconds(0.6f);
    EXPECT_FALSE(falling);
    EXPECT_TRUE(lying);
}

TEST_F(ClearTest, TheFifthFloorRaisesTheLevelBeforeTheNextChoiceSoABossFloorFollows) {
    // The clear makes this the fifth floor, which raises the level from 0 to 1. Were the next
    // floor chosen before that, it would still come from the ordinary list.
    m.data->m_MapFloor = 4;
    Build(FloorSetup{}.Keys(1).Max(1));
    ClearNow();
    EXPECT_EQ(m.data->m_GameLevel, 1);
    ASSERT_TRUE(floors->m_NextMapMasterObj);
    EXPECT_EQ(floors->m_NextMapMasterObj->name(), "BossFloor");
}

TEST_F(ClearTest, AContinueBetweenFloorsRevivesThePlayerAtTheNextStart) {
    Build(FloorSetup{}.Keys(1).Max(1));
    ClearNow();
    Seconds(2.2f);
    ASSERT_EQ(battle->m_NowAction, Battle::en_NowAction::Finish);
    auto* st = player->GetComponent<C_ObjectStatus>();
    // The player is put down the way a defeat leaves it: no hit points and switched off. The gate
    // is already open, so the battle is only waiting for a continue.
    st->m_HitPoint = 0;
    player->SetActive(false);
    Frames(5);
    EXPECT_FALSE(player->activeSelf()) << "no continue, no revival";
    m.data->m_ContinueFlg = true;
    Frames(1);
    EXPECT_TRUE(player->activeSelf());
    EXPECT_FLOAT_EQ(st->m_HitPoint, 50);
    EXPECT_EQ(player->transform()->position(), (Vector3{20, 0, 0})) << "the next floor's start point";
    // The flag is used up by the revival, so one continue cannot revive the player twice.
    EXPECT_FALSE(m.data->m_ContinueFlg);
}

// No key target is destroyed here. The continue alone has to clear the floor, and the player comes
// back only when the gate has finished opening.
TEST_F(ClearTest, AContinueDuringABattleClearsTheFloorAndRevivesOnTheNextOne) {
    Build(FloorSetup{}.Keys(3).Max(3));
    Enter();
    Frames(1);
    player->SetActive(false);
    m.data->m_ContinueFlg = true;
    Frames(2);
    EXPECT_EQ(battle->m_NowAction, Battle::en_NowAction::GateOpen);
    EXPECT_EQ(m.data->m_MapFloor, 1) << "counted as cleared";
    EXPECT_TRUE(m.data->m_ContinueFlg) << "the revival waits for the open gate";
    Seconds(2.2f);
    EXPECT_TRUE(player->activeSelf());
    EXPECT_EQ(player->transform()->position(), (Vector3{20, 0, 0}));
    EXPECT_FALSE(m.data->m_ContinueFlg);
}

TEST_F(ClearTest, AContinueSkipsABossFight) {
    // The boss and the other key target are both still standing, so neither the count nor the boss
    // may hold the gate against a continue.
    Build(FloorSetup{}.Keys(2).Max(2).Boss(0).Type("BossMap"));
    Enter();
    Frames(1);
    player->SetActive(false);
    m.data->m_ContinueFlg = true;
    Frames(2);
    EXPECT_EQ(battle->m_NowAction, Battle::en_NowAction::GateOpen) << "the player paid to skip it";
}

TEST_F(ClearTest, AContinueWhileEnemiesStillDropWaitsForThePlan) {
    // Three enemies one second apart drop at about 0, 1 and 2 seconds. At 1.5 seconds two have
    // landed and the battle is still in Create with the flag set. By 2.5 seconds the plan is empty
    // and the floor clears.
    Build(FloorSetup{}.Max(1).Plan(PlanOf(3)).Pop(1));
    Enter();
    Frames(1);
    m.data->m_ContinueFlg = true;
    Seconds(1.5f);
    EXPECT_EQ(battle->m_NowAction, Battle::en_NowAction::Create);
    EXPECT_EQ(DroppedEnemies(), 2);
    Seconds(1.0f);
    EXPECT_TRUE(battle->m_CreatePlanEnemyList.empty());
    EXPECT_EQ(battle->m_NowAction, Battle::en_NowAction::GateOpen);
    EXPECT_EQ(m.data->m_MapFloor, 1);
}

// A continue paid for just before leaving a run (its revival never came) is not carried into the
// next run, where it would clear the entrance floor at its first key target.
TEST_F(ClearTest, AContinueLeftFromTheLastRunDoesNotClearTheNextRunsFloor) {
    m.data->m_ContinueFlg = true;
    // Starting a new run has to drop the flag. It was set just before, so if it survived, the
    // battle below would clear after a single key.
    m.data->GameMainStart();
    Build(FloorSetup{}.Keys(3).Max(3));
    Enter();
    Frames(1);
    ASSERT_EQ(battle->m_KeyTargetObjList.size(), 3u);
    // One of three keys goes. The count must read 2 and the battle must continue, with no floor
    // added to the run.
    Kill(battle->m_KeyTargetObjList.front().get());
    Frames(2);
    EXPECT_EQ(battle->m_NowAction, Battle::en_NowAction::Buttle);
    EXPECT_EQ(battle->m_KeyCount, 2);
    EXPECT_EQ(m.data->m_MapFloor, 0);
}

// ---------------------------------------------------------------- music and the wall

struct MusicTest : BattleTest {
    C_WallObj* wallObj = nullptr;
    void SetUp() override {
        BattleTest::SetUp();
        // The music clips the battle plays.
        std::filesystem::copy(std::filesystem::path(PURRO_SOURCE_ASSETS) / "Resources/Audio",
                              assets.path() / "Resources/Audio", std::filesystem::copy_options::recursive);
        wall = Make("name: MapWall\ncomponents:\n  - type: C_WallObj\n    enabled: false\n", {-30, 0, 0});
        wallObj = wall->GetComponent<C_WallObj>();
        floors->m_MapWall = wall;
    }
    // A track with no entry, or with an entry but no source, counts as silent, so a test may ask
    // about tracks that were never started.
    static bool Playing(const std::string& key) {
        for (auto& d : AudioUtil::Instance()->_audioDataLst)
            if (d.key == key && d.audioType == AudioUtil::AudioType::BGM)
                return d.source && d.source->isPlaying();
        return false;
    }
};

TEST_F(MusicTest, AnOrdinaryBattleStartsTheWallAtTheFloorsStartAndPlaysStageOne) {
    // The other stage's track is already running, so the battle has to stop it as well as start
    // its own.
    AudioUtil::Instance()->Play("stage2", AudioUtil::AudioType::BGM, nullptr, false, true);
    Build(FloorSetup{}.Keys(1).Max(1));
    // Moved after building, so the wall has to follow the floor's present start. It is expected at
    // 50 - 0.6 = 49.4 along x and at the floor's height of 2.
    floor->transform()->SetPosition({50, 2, 0});
    Enter();
    Frames(1);
    EXPECT_TRUE(wallObj->enabled());
    EXPECT_FLOAT_EQ(wallObj->m_FloorPaceRate, battle->m_WallPaceRate) << "the floor sets the wall's pace";
    EXPECT_NEAR(wall->transform()->position().x, 50 - 0.6f, 0.01f) << "just behind the start point";
    EXPECT_NEAR(wall->transform()->position().y, 2, 0.01f);
    EXPECT_TRUE(Playing("stage1"));
    EXPECT_FALSE(Playing("stage2"));

    Kill(Key(0));
    Frames(2);
    EXPECT_TRUE(wallObj->enabled()) << "the wall follows into the next floor";
}

TEST_F(MusicTest, AFloorWithItsOwnTrackPlaysItAndStopsEveryOther) {
    // Two tracks are running when the battle starts. A search that stopped after the first match
    // would leave one of them playing.
    for (const char* other : {"stage1", "stage2"})
        AudioUtil::Instance()->Play(other, AudioUtil::AudioType::BGM, nullptr, false, true);
    // The boss map type would play stage2 by itself, so this also shows that the floor's own track
    // comes before the one chosen by type.
    FloorSetup setup = FloorSetup{}.Keys(1).Max(1).Type("BossMap");
    setup.music = "boss_eye";
    Build(setup);
    Enter();
    Frames(1);
    EXPECT_TRUE(Playing("boss_eye"));
    EXPECT_FALSE(Playing("stage1"));
    EXPECT_FALSE(Playing("stage2")) << "every other track, not only the first found";
}

TEST_F(MusicTest, ABossBattleStopsTheWallAndPlaysStageTwo) {
    AudioUtil::Instance()->Play("stage1", AudioUtil::AudioType::BGM, nullptr, false, true);
    Build(FloorSetup{}.Keys(1).Max(1).Type("BossMap"));
    // Switched on beforehand, because a wall that was already off would pass the check below
    // without the battle doing anything.
    wallObj->SetEnabled(true);  // it followed the player from the floor before
    Enter();
    Frames(1);
    EXPECT_FALSE(wallObj->enabled());
    EXPECT_NEAR(wall->transform()->position().x, -0.6f, 0.01f) << "moved to the start all the same";
    EXPECT_TRUE(Playing("stage2"));
    EXPECT_FALSE(Playing("stage1"));
    EXPECT_EQ(FloorStats::Run().bossFloors, 1);
}
