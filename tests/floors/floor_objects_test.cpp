/*
 * Drives checkpoints, the map wall, breakable gimmicks, random placeholders, moving hazards and
 * lifts through simulated frames and checks what they leave in the world. Objects are built from
 * YAML text, time is advanced with Frames, Seconds or world->Frame, and the results are read back
 * from component fields, transforms and the scene's root objects. The fixtures build on one
 * another: FloorObjectsTest brings a player with a collider, and the wall, gimmick and drop-table
 * fixtures derive from it. Their SetUp overrides call the base first, because they need the world
 * it prepares. Score, level, game-over flag and last checkpoint are shared through m.data, the
 * current and next floor through floors.
 */
#include "floors/floor_objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "combat/object_move.h"
#include "combat/object_status.h"
#include "floor_world.h"
#include "floors/floor_stats.h"
#include "floors/hazard_move.h"
#include "floors/map_obj.h"
#include "floors/vector_move.h"
#include "floors/wall_obj.h"
#include "platform/animation/animator.h"
#include "platform/physics/physics.h"

using namespace eng;

namespace {

struct FloorObjectsTest : testing_support::FloorWorld {
    GameObject* player = nullptr;
    void SetUp() override {
        FloorWorld::SetUp();
        player = MakePlayer();
        // The checkpoint tests hand this collider straight to OnTriggerEnter2D, so the player must
        // own one even though no physical contact takes place.
        player->AddComponent<BoxCollider2D>();
    }
    Collider2D* PlayerCollider() { return player->GetComponent<Collider2D>(); }
    C_ObjectStatus* PlayerStatus() { return player->GetComponent<C_ObjectStatus>(); }
    GameObject* CheckPoint(const std::string& name, Vector3 at) {
        return Make(
            "name: " + name +
                "\ncomponents:\n  - type: C_CheckPoint\n    m_ActiveEffect: Glow\n"
                "    m_HitEffectObject: Prefab/Test/Effect\n    m_RecoveryEffectObj: Prefab/Test/Effect\n"
                "children:\n  - name: Glow\n",
            at);
    }
    // Counts root objects named "Effect". An effect parented to another object is left out, which
    // is why touching a checkpoint with two effect prefabs counts as 1: the healing effect hangs
    // under the player.
    int Effects() {
        int n = 0;
        for (GameObject* g : world->GetActiveScene()->GetRootGameObjects()) n += g->name() == "Effect";
        return n;
    }
};

}  // namespace

// ---------------------------------------------------------------- checkpoints

TEST_F(FloorObjectsTest, ACheckpointHealsOnceUntilAnotherOneWasTouched) {
    GameObject* a = CheckPoint("A", {5, 0, 0});
    GameObject* b = CheckPoint("B", {9, 0, 0});
    Frames(1);
    auto* cpA = a->GetComponent<C_CheckPoint>();
    auto* cpB = b->GetComponent<C_CheckPoint>();
    GameObject* glowA = a->transform()->Find("Glow")->gameObject();
    // The YAML does not mark Glow as inactive, so this shows that an untouched checkpoint has its
    // glow off after the first frame.
    EXPECT_FALSE(glowA->activeSelf());

    // Lowering the hit points to 10 before a touch makes the outcome readable: 50 afterwards means
    // a heal, 10 means none.
    PlayerStatus()->m_HitPoint = 10;
    cpA->OnTriggerEnter2D(PlayerCollider());
    EXPECT_FLOAT_EQ(PlayerStatus()->m_HitPoint, 50);
    EXPECT_EQ(m.data->m_LastCheckpoint.get(), a) << "the return point";
    EXPECT_EQ(Effects(), 1) << "the hit effect at the checkpoint";
    ASSERT_EQ(player->transform()->childCount(), 1) << "the healing effect follows the player";
    EXPECT_EQ(player->transform()->GetChild(0)->localPosition(), (Vector3{0, 0, 0}));
    // The glow is checked after a further frame, whereas the heal, the return point and the
    // effects are checked straight after the call.
    Frames(1);
    EXPECT_TRUE(glowA->activeSelf());

    PlayerStatus()->m_HitPoint = 10;
    cpA->OnTriggerEnter2D(PlayerCollider());
    EXPECT_FLOAT_EQ(PlayerStatus()->m_HitPoint, 10) << "the same checkpoint again: no heal";
    // The effect of the first touch is still in the scene, so a count of 1 means the repeated
    // touch added none.
    EXPECT_EQ(Effects(), 1);

    cpB->OnTriggerEnter2D(PlayerCollider());
    Frames(1);
    EXPECT_FALSE(glowA->activeSelf()) << "only the last checkpoint glows";
    EXPECT_TRUE(b->transform()->Find("Glow")->gameObject()->activeSelf());
    // Set back to 10 after the touch of B, so that the 50 below can come only from touching A
    // again.
    PlayerStatus()->m_HitPoint = 10;
    cpA->OnTriggerEnter2D(PlayerCollider());
    EXPECT_FLOAT_EQ(PlayerStatus()->m_HitPoint, 50) << "back at the first after another: heals again";
}

TEST_F(FloorObjectsTest, OnlyThePlayerReachesACheckpoint) {
    GameObject* a = CheckPoint("A", {5, 0, 0});
    // The enemy has a collider and a C_ObjectStatus like the player, so its being turned away
    // cannot be put down to one of those missing.
    GameObject* enemy =
        Make("name: E\ntag: Chara_Enemy\ncomponents:\n  - type: BoxCollider2D\n  - type: C_ObjectStatus\n");
    Frames(1);
    a->GetComponent<C_CheckPoint>()->OnTriggerEnter2D(enemy->GetComponent<Collider2D>());
    EXPECT_NE(m.data->m_LastCheckpoint.get(), a);
}

// ---------------------------------------------------------------- the map wall

struct WallTest : FloorObjectsTest {
    // The current floor, running from S at x 0 to E at x 10. The wall halts three units short of
    // E, so x 7 is its stop in the tests that use this floor alone.
    GameObject* map = nullptr;
    C_WallObj* wallObj = nullptr;
    void SetUp() override {
        FloorObjectsTest::SetUp();
        map = Make(
            "name: Floor\ncomponents:\n  - type: C_MapObj\n    m_StartPoint: S\n    m_EndPoint: E\n"
            "children:\n  - name: S\n  - name: E\n    position: [10, 0]\n");
        floors->m_NowMapMasterObj = map;
        wall = Make("name: MapWall\ncomponents:\n  - type: C_WallObj\n");
        wallObj = wall->GetComponent<C_WallObj>();
        floors->m_MapWall = wall;
    }
    void TearDown() override {
        // The time scale is global and outlives the world, so a test that ended at 0 would freeze
        // the ones after it.
        Time::SetTimeScale(1);
        FloorObjectsTest::TearDown();
    }
    float X() const { return wall->transform()->position().x; }
};

TEST_F(WallTest, TheWallKeepsItsPaceInUnitsASecondAtAnyFrameRate) {
    // With base pace and cap both at 0.5, the game level cannot alter the result.
    wallObj->m_MoveSpeed = 0.5f;
    wallObj->m_MoveSpeedMax = 0.5f;
    for (int fps : {30, 60, 144}) {
        wall->transform()->SetPosition({0, 0, 0});
        // Runs exactly one second at each rate, for example 30 frames of 1/30 s or 144 of 1/144 s.
        // A wall that moved a fixed amount per frame would end at different places.
        for (int i = 0; i < fps; ++i) world->Frame(1.f / static_cast<float>(fps));
        EXPECT_NEAR(X(), 0.5f, 0.02f) << fps << " frames a second";
    }
    wall->transform()->SetPosition({0, 0, 0});
    wall->transform()->SetRotationZ(90);  // along its own x axis
    Frames(30);
    EXPECT_NEAR(X(), 0, 1e-3f);
    // Frames(30) is half a second at 60 frames a second, so 0.5 units a second gives 0.25, now
    // along world y because the wall's own x axis points up.
    EXPECT_NEAR(wall->transform()->position().y, 0.25f, 0.02f);
}

TEST_F(WallTest, ThePaceQuickensWithTheGameLevelUpToItsCap) {
    wallObj->m_MoveSpeed = 0.6f;
    wallObj->m_LevelMoveSpeed = 0.2f;
    wallObj->m_MoveSpeedMax = 1.2f;
    // The pace is 0.6 + 0.2 per level, capped at 1.2: level 1 gives 0.8, level 3 just reaches 1.2,
    // and level 9 would give 2.4 but is held at the cap.
    const std::pair<int, float> cases[] = {{0, 0.6f}, {1, 0.8f}, {3, 1.2f}, {9, 1.2f}};
    for (auto [level, pace] : cases) EXPECT_NEAR(wallObj->Pace(level), pace, 1e-5f) << "level " << level;
    wallObj->m_FloorPaceRate = 0.5f;  // a gentle floor
    // Level 3 gives 1.2 and the floor's rate halves it to 0.6. As 1.2 is also the cap, this case
    // does not tell whether the rate is applied before or after capping.
    EXPECT_NEAR(wallObj->Pace(3), 0.6f, 1e-5f);
    // The rate must be 1 again before the run below, which expects 0.6 + 2 * 0.2 = 1.0 unit in one
    // second.
    wallObj->m_FloorPaceRate = 1;
    m.data->m_GameLevel = 2;
    wall->transform()->SetPosition({0, 0, 0});
    Frames(60);
    EXPECT_NEAR(X(), 1.0f, 0.02f) << "the run's level sets the pace";
    m.data->m_GameLevel = 0;
}

TEST_F(WallTest, TheWallStopsThreeUnitsBeforeTheFloorsEnd) {
    wall->transform()->SetPosition({6.9f, 0, 0});
    // 200 frames are about 3.3 s. At 0.18 units a second the 0.1 left to x 7 takes roughly 0.6 s,
    // so the wall has ample time to overrun if it did not stop.
    Frames(200);
    EXPECT_GT(X(), 7);
    // 0.18 / 60 = 0.003 is the length of one frame's step at that pace; the extra 1e-4 absorbs
    // float rounding.
    EXPECT_LT(X(), 7 + 0.18f / 60 + 1e-4f) << "one last step past E - 3, then no more";
}

TEST_F(WallTest, AfterAClearTheWallHeadsOnToTheNextFloorsEnd) {
    GameObject* next = Make(
        "name: Next\ncomponents:\n  - type: C_MapObj\n    m_StartPoint: S\n    m_EndPoint: E\n"
        "children:\n  - name: S\n    position: [10, 0]\n  - name: E\n    position: [30, 0]\n");
    // m_NowMapMasterObj still points at the first floor, so the wall can pass x 7 only by taking
    // its end from the next floor, whose E at x 30 moves the stop to 27.
    floors->m_NextMapMasterObj = next;
    // The cap is raised together with the speed, as it would otherwise limit the pace. At 6 units
    // a second, 60 frames carry the wall from 6.9 to about 12.9.
    wallObj->m_MoveSpeed = wallObj->m_MoveSpeedMax = 6;
    wall->transform()->SetPosition({6.9f, 0, 0});
    Frames(60);
    EXPECT_GT(X(), 12) << "past the cleared floor's end";
    Frames(600);
    // One step is now 6 / 60 = 0.1 units, so the tolerance of 0.2 leaves room for the last step
    // past 27.
    EXPECT_NEAR(X(), 27, 0.2f) << "three short of the newest floor's end";
}

TEST_F(WallTest, TheWallWaitsWhilePausedDisabledOrAfterTheDeath) {
    struct Case {
        const char* what;
        float timeScale;
        bool gameOver, enabled;
    };
    // Each row changes one condition and leaves the other two as in normal play, so a wall that
    // moves points to the condition it ignored.
    const Case cases[] = {
        {"paused", 0, false, true},
        {"game over", 1, true, true},
        {"disabled after the clear", 1, false, false},
    };
    for (const Case& c : cases) {
        wall->transform()->SetPosition({0, 0, 0});
        Time::SetTimeScale(c.timeScale);
        m.data->m_GameOverFlg = c.gameOver;
        wallObj->SetEnabled(c.enabled);
        Frames(30);
        EXPECT_EQ(X(), 0) << c.what;
        // All three conditions go back to normal after each row; a leftover one would hold the
        // wall still in the next row and hide a failure there.
        Time::SetTimeScale(1);
        m.data->m_GameOverFlg = false;
        wallObj->SetEnabled(true);
    }
}

TEST_F(WallTest, EnablingTheWallStartsTheAnimatorsOfItsChildren) {
    assets.Write("Resources/Animation/TestWall.yaml",
                 "parameters:\n  - {name: MoveFlg, type: Bool}\nclips:\n  - name: Idle\n    length: 1\n"
                 "states:\n  - {name: Idle, clip: Idle}\n");
    // A second wall, apart from the fixture's own. Its component starts disabled, so the first
    // frame must leave MoveFlg false on the children.
    GameObject* w = Make(
        "name: W\ncomponents:\n  - type: C_WallObj\n    enabled: false\nchildren:\n"
        "  - name: Front\n    components:\n      - {type: Animator, controller: Animation/TestWall}\n"
        "  - name: Back\n    components:\n      - {type: Animator, controller: Animation/TestWall}\n");
    Frames(1);
    auto* front = w->transform()->Find("Front")->gameObject()->GetComponent<Animator>();
    auto* back = w->transform()->Find("Back")->gameObject()->GetComponent<Animator>();
    EXPECT_FALSE(front->GetBool("MoveFlg"));
    w->GetComponent<C_WallObj>()->SetEnabled(true);
    // Read without running a frame: SetEnabled itself has to pass the flag on to the child
    // animators, both when switching on and when switching off.
    EXPECT_TRUE(front->GetBool("MoveFlg"));
    EXPECT_TRUE(back->GetBool("MoveFlg"));
    w->GetComponent<C_WallObj>()->SetEnabled(false);
    EXPECT_FALSE(front->GetBool("MoveFlg"));
}

// ---------------------------------------------------------------- obstacles and chests

struct GimmickTest : FloorObjectsTest {
    // Builds a gimmick at (4, 1) with 5 of 5 hit points. The tests break it by writing the hit
    // points directly, so no weapon or contact is involved. The timer is in seconds and may be
    // negative.
    GameObject* Gimmick(const std::string& type, float timer, int score = 0) {
        return Make(
            "name: G\ntag: Map_HitGimmick\ncomponents:\n  - type: C_ObjectStatus\n    m_HitPointMAX: 5\n"
            "    m_HitPoint: 5\n    m_Score: " +
                std::to_string(score) + "\n  - type: C_MapGimmickStatus\n    m_MapGimmickType: " + type +
                "\n    m_DestroyTimer: " + std::to_string(timer) +
                "\n    m_DestroyEffectObj: Prefab/Test/Effect\n  - type: C_MapGimmickObject\n"
                "    m_ObjectStatus: .\n    m_MapGimmickStatus: .\n",
            {4, 1, 0});
    }
};

TEST_F(GimmickTest, AnObstacleBreaksAfterItsTimerAndYieldsPurronominMeanwhile) {
    // Held through a Ref because the object is destroyed during the test; the Ref then tests
    // false, where a raw pointer would dangle.
    Ref<GameObject> g(Gimmick("Obstacle", 0.5f, 120));
    Frames(10);
    EXPECT_EQ(m.data->m_Purronomin, 0) << "nothing while it stands";
    g->GetComponent<C_ObjectStatus>()->m_HitPoint = 0;
    int frames = 0;
    // The limit of 100 frames ends the loop if the obstacle is not removed, and the check below
    // then fails instead of the test hanging.
    while (g && frames < 100) {
        Frames(1);
        ++frames;
    }
    // 0.5 s is 30 frames at 60 a second. The frame that notices the break and the rounding of
    // summed frame times account for the one or two extra.
    EXPECT_TRUE(frames == 31 || frames == 32) << frames;
    // One m_Purronomin is gained for each frame between the break and the removal, so the total
    // equals the frames counted.
    EXPECT_EQ(m.data->m_Purronomin, frames);
    EXPECT_EQ(m.data->m_Score, 120) << "its score once, when it breaks";
    EXPECT_EQ(Effects(), 1) << "the break effect";
}

TEST_F(GimmickTest, AChestWithANegativeTimerGoesAtOnceWithoutOpening) {
    // This chest has no animator and no m_Anima, so it also covers a chest that has nothing to
    // open.
    Ref<GameObject> g(Gimmick("TreasureChest", -1));
    Frames(1);
    g->GetComponent<C_ObjectStatus>()->m_HitPoint = 0;
    Frames(1);
    EXPECT_FALSE(g);
    EXPECT_EQ(m.data->m_Purronomin, 1);
    // Gimmick() sets m_DestroyEffectObj for chests too, so the lack of an effect comes from the
    // type and not from a missing prefab.
    EXPECT_EQ(Effects(), 0) << "a chest leaves no break effect";
}

TEST_F(GimmickTest, AChestOpensWhileItsTimerRuns) {
    assets.Write("Resources/Animation/TestChest.yaml",
                 "parameters:\n  - {name: OpenFlg, type: Bool}\nclips:\n  - name: Shut\n    length: 1\n"
                 "states:\n  - {name: Shut, clip: Shut}\n");
    Ref<GameObject> g(
        Make("name: Chest\ncomponents:\n  - type: C_ObjectStatus\n    m_HitPointMAX: 1\n    m_HitPoint: 1\n"
             "  - {type: Animator, controller: Animation/TestChest}\n  - type: C_MapGimmickStatus\n"
             "    m_MapGimmickType: TreasureChest\n    m_DestroyTimer: 1\n    m_Anima: .\n"
             "  - type: C_MapGimmickObject\n    m_ObjectStatus: .\n    m_MapGimmickStatus: .\n"));
    Frames(1);
    auto* anim = g->GetComponent<Animator>();
    EXPECT_FALSE(anim->GetBool("OpenFlg"));
    // A value below zero has to count as broken just as 0 does, since a hit can take more than
    // what is left.
    g->GetComponent<C_ObjectStatus>()->m_HitPoint = -3;
    Frames(1);
    EXPECT_TRUE(anim->GetBool("OpenFlg"));
    Seconds(0.5f);
    EXPECT_TRUE(g) << "open, not gone yet";
    // Together with the 0.5 s and the frame above this makes about 1.1 s, just beyond the timer of
    // 1 s.
    Seconds(0.6f);
    EXPECT_FALSE(g);
}

// What breaks or opens throws out its drop table, once; without a table it throws out nothing.
struct GimmickDropTest : GimmickTest {
    // Further entries for a component list, so the indentation must match the YAML it is appended
    // to. Rates of 100 and 0 make the outcome certain despite the random draw: three Loot and no
    // Rare.
    static constexpr const char* kTable =
        "  - type: C_DropItem\n    m_DropRot: 90\n    m_DropDeflection: 30\n    m_DropShotPower: 4\n"
        "    m_DropItemList:\n      - {m_ItemObj: Prefab/Test/Loot, m_DropRate: 100, m_CountMax: 3}\n"
        "      - {m_ItemObj: Prefab/Test/Rare, m_DropRate: 0, m_CountMax: 5}\n";
    void SetUp() override {
        GimmickTest::SetUp();
        // Without gravity and with mass 1, a piece keeps its launch speed until the test reads it.
        WriteTemplate("Prefab/Test/Loot",
                      "name: Loot\ncomponents:\n  - {type: Rigidbody2D, gravityScale: 0, mass: 1}\n");
        WriteTemplate("Prefab/Test/Rare", "name: Rare\n");
        // OpenFlg leads from Shut to Open, whose clip fires OpenAnimeEnd at 0.3 s. A chest's drop
        // hangs on that event, so the timers in the tests below are chosen on either side of 0.3
        // s.
        assets.Write("Resources/Animation/TestChestOpen.yaml",
                     "parameters:\n  - {name: OpenFlg, type: Bool}\nclips:\n"
                     "  - {name: Shut, length: 1, loop: true}\n"
                     "  - name: Open\n    length: 0.3\n    events:\n"
                     "      - {time: 0.3, function: OpenAnimeEnd}\n"
                     "  - {name: Opened, length: 1, loop: true}\nstates:\n"
                     "  - name: Shut\n    clip: Shut\n    transitions:\n"
                     "      - {to: Open, conditions: [{parameter: OpenFlg, mode: If}]}\n"
                     "  - name: Open\n    clip: Open\n    transitions:\n"
                     "      - {to: Opened, hasExitTime: true, exitTime: 1}\n"
                     "  - {name: Opened, clip: Opened}\n");
    }
    // Makes an obstacle or a chest, with the drop table if asked. Only a chest gets the animator
    // and the m_Anima reference, which it needs to reach the end of its opening clip.
    GameObject* Breakable(const std::string& type, float timer, bool table) {
        std::string yaml =
            "name: G\ntag: Map_HitGimmick\ncomponents:\n  - type: C_ObjectStatus\n    m_HitPointMAX: 5\n"
            "    m_HitPoint: 5\n";
        if (type == "TreasureChest") yaml += "  - {type: Animator, controller: Animation/TestChestOpen}\n";
        yaml += "  - type: C_MapGimmickStatus\n    m_MapGimmickType: " + type +
                "\n    m_DestroyTimer: " + std::to_string(timer) + "\n";
        if (type == "TreasureChest") yaml += "    m_Anima: .\n";
        yaml += "  - type: C_MapGimmickObject\n    m_ObjectStatus: .\n    m_MapGimmickStatus: .\n";
        if (table) yaml += kTable;
        return Make(yaml, {4, 1, 0});
    }
    // Looks at root objects only and skips those already marked for destruction, which may still
    // be listed in the scene.
    std::vector<GameObject*> Named(const std::string& name) {
        std::vector<GameObject*> out;
        for (GameObject* g : world->GetActiveScene()->GetRootGameObjects())
            if (g->name() == name && !g->destroyPending()) out.push_back(g);
        return out;
    }
    // Breaks the gimmick and runs until it is gone (at most 3 s).
    void BreakAndWait(Ref<GameObject>& g) {
        Frames(1);
        g->GetComponent<C_ObjectStatus>()->m_HitPoint = 0;
        for (int i = 0; i < 180 && g; ++i) Frames(1);
        EXPECT_FALSE(g) << "the gimmick is removed";
    }
};

TEST_F(GimmickDropTest, ABrokenObstacleThrowsOutItsTableOnceWhereItStood) {
    Ref<GameObject> g(Breakable("Obstacle", 0.2f, true));
    Frames(1);
    g->GetComponent<C_ObjectStatus>()->m_HitPoint = 0;
    // Five frames are about 0.08 s, well inside the obstacle's timer of 0.2 s.
    Frames(5);
    EXPECT_TRUE(Named("Loot").empty()) << "nothing before it breaks";
    for (int i = 0; i < 60 && g; ++i) Frames(1);
    ASSERT_FALSE(g);
    auto loot = Named("Loot");
    ASSERT_EQ(loot.size(), 3u) << "every sure try drops";
    EXPECT_TRUE(Named("Rare").empty()) << "a 0 % entry never drops";
    for (GameObject* item : loot) {
        Vector2 v = item->GetComponent<Rigidbody2D>()->velocity();
        EXPECT_NEAR(std::hypot(v.x, v.y), 4, 0.2f) << "flung with the table's power";
        // The table aims at 90 degrees with a deflection of 30. Even a full 30 degrees off leaves
        // an upward part of 4 * sin 60, about 3.5.
        EXPECT_GT(v.y, 0) << "upwards, within the spread";
        EXPECT_NEAR(item->transform()->position().x, 4, 0.5f) << "from where the obstacle stood";
    }
    Frames(30);
    EXPECT_EQ(Named("Loot").size(), 3u) << "no second drop";
}

TEST_F(GimmickDropTest, AChestThrowsOutItsTableWhenItsLidIsUp) {
    Ref<GameObject> g(Breakable("TreasureChest", 0.6f, true));
    Frames(1);
    g->GetComponent<C_ObjectStatus>()->m_HitPoint = 0;
    // Six frames are 0.1 s, before the opening clip ends at 0.3 s. The timer of 0.6 s then keeps
    // the chest in place long enough for the event to fire.
    Frames(6);
    EXPECT_TRUE(Named("Loot").empty()) << "still opening";
    for (int i = 0; i < 60 && g; ++i) Frames(1);
    ASSERT_FALSE(g);
    EXPECT_EQ(Named("Loot").size(), 3u);
}

TEST_F(GimmickDropTest, WithoutATableNothingComesOut) {
    const char* types[] = {"Obstacle", "TreasureChest"};
    for (const char* type : types) {
        // At 0.4 s the chest outlives its 0.3 s clip, so the lid does open and the missing table
        // is the reason nothing comes out.
        Ref<GameObject> g(Breakable(type, 0.4f, false));
        BreakAndWait(g);
        EXPECT_TRUE(Named("Loot").empty()) << type;
        EXPECT_TRUE(Named("Rare").empty()) << type;
    }
}

TEST_F(GimmickDropTest, AChestRemovedBeforeItsLidIsUpThrowsOutNothing) {
    // The 0.1 s timer removes the chest before the clip reaches its event at 0.3 s, so the table
    // is there but is not thrown.
    Ref<GameObject> g(Breakable("TreasureChest", 0.1f, true));
    BreakAndWait(g);
    EXPECT_TRUE(Named("Loot").empty());
}

// ---------------------------------------------------------------- random placeholders

TEST_F(FloorObjectsTest, ARandomPlaceholderNeverPicksTheLastOfSeveral) {
    struct Case {
        int n;
        std::set<int> picks;
    };
    // With n templates the picks run from 0 to n - 2, except that a single template still yields
    // 0. Two templates therefore give the first one, and four give 0, 1 or 2.
    const Case cases[] = {{1, {0}}, {2, {0}}, {4, {0, 1, 2}}};
    for (const Case& c : cases) {
        std::set<int> seen;
        // 300 draws make it practically certain that each possible index turns up, so the sets can
        // be compared for equality.
        for (int i = 0; i < 300; ++i) seen.insert(C_CreateRandomObject::PickIndex(c.n));
        EXPECT_EQ(seen, c.picks) << c.n << " templates";
    }
}

TEST_F(FloorObjectsTest, ARandomPlaceholderPutsItsPickInItsPlace) {
    WriteTemplate("Prefab/Test/Crate", "name: Crate\n");
    GameObject* p = Make(
        "name: Spot\ncomponents:\n  - type: C_CreateRandomObject\n"
        "    m_RandomObjList: [Prefab/Test/Crate, Prefab/Test/Effect]\n",
        {7, 2, 0});
    Frames(1);
    ASSERT_EQ(p->transform()->childCount(), 1);
    GameObject* made = p->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(made->name(), "Crate") << "two templates: always the first";
    // The pick is a child of the placeholder, so a matching world position means it was placed
    // with no offset of its own.
    EXPECT_EQ(made->transform()->position(), (Vector3{7, 2, 0}));
}

// ---------------------------------------------------------------- travelling hazards

TEST_F(FloorObjectsTest, ATravellingHazardGoesThereAndBackAndSpins) {
    GameObject* saw = Make(
        "name: Saw\ncomponents:\n  - type: C_HazardMove\n    m_Travel: [4, 0]\n    m_Speed: 2\n"
        "    m_SpinSpeed: 90\n");
    // Moved before the first frame, so this becomes the origin of the travel: after one second x
    // is 1 + 4 * 0.5 = 3 while y stays 2.
    saw->transform()->SetLocalPosition({1, 2, 0});
    auto* move = saw->GetComponent<C_HazardMove>();
    // 4 units at 2 a second: out in 2 s, back in 2 more.
    const std::pair<float, float> along[] = {{0, 0}, {1, 0.5f}, {2, 1}, {3, 0.5f}, {4, 0}, {5, 0.5f}};
    // Along gives the share of the way covered, from 0 at the start to 1 at the far end. The cycle
    // lasts 4 s, so 5 s reads the same as 1 s.
    for (auto [t, a] : along) EXPECT_NEAR(move->Along(t), a, 1e-4f) << t << " s";
    Frames(60);  // one second, from its placed start
    EXPECT_NEAR(saw->transform()->localPosition().x, 3, 0.05f);
    EXPECT_NEAR(saw->transform()->localPosition().y, 2, 1e-4f);
    // One frame turns the saw by 90 / 60 = 1.5 degrees, so the tolerance of 2 allows for being one
    // frame off.
    EXPECT_NEAR(saw->transform()->rotationZ(), 90, 2);
    move->m_Speed = 0;
    EXPECT_EQ(move->Along(3), 0) << "a hazard that does not travel stays put";
}

// A lift moves by its movement vector, waits at each end and comes back; the way's ends stay
// where they are however the steps fall.
TEST_F(FloorObjectsTest, ALiftGoesUpByItsVectorWaitsAndComesBack) {
    GameObject* lift = Make(
        "name: Lift\ncomponents:\n  - {type: C_ObjectMove, m_MoveVec: [0, 1]}\n"
        "  - {type: C_VectorMove, m_TurnDistance: 2, m_TurnWait: 0.5}\n",
        {3, 1, 0});
    auto* mover = lift->GetComponent<C_VectorMove>();
    struct Step {
        float seconds;  // since the start
        float y;
        bool waiting;
    };
    // Up 2 units in 2 s, half a second at the top, down 2 in 2 s, half a second at the bottom.
    const Step steps[] = {
        {1, 2, false}, {2.2f, 3, true}, {3.5f, 2, false}, {4.7f, 1, true}, {5.5f, 1.5f, false}};
    float t = 0;
    for (const Step& s : steps) {
        // Seconds advances by a span while the table holds times since the start, hence the
        // difference. A full cycle is 5 s, so 5.5 s is half a second into the second climb: y 1 +
        // 0.5.
        Seconds(s.seconds - t);
        t = s.seconds;
        // At an end exactly; on the way within a step or two of the pauses.
        EXPECT_NEAR(lift->transform()->position().y, s.y, s.waiting ? 1e-3f : 0.08f) << s.seconds << " s";
        EXPECT_NEAR(lift->transform()->position().x, 3, 1e-4f);
        EXPECT_EQ(mover->waiting(), s.waiting) << s.seconds << " s";
    }
    // The vector is cleared mid-climb, away from both pauses, so standing still cannot be mistaken
    // for waiting at an end.
    lift->GetComponent<C_ObjectMove>()->m_MoveVec = {0, 0};
    Vector3 at = lift->transform()->position();
    Seconds(1);
    EXPECT_EQ(lift->transform()->position(), at) << "without a vector it stays put";
}

// Through a kinematic body what stands on the lift rides up with it.
TEST_F(FloorObjectsTest, WhatStandsOnALiftRidesUp) {
    GameObject* lift = Make(
        "name: Lift\ncomponents:\n  - {type: Rigidbody2D, bodyType: Kinematic}\n"
        "  - {type: BoxCollider2D, size: [2, 0.3]}\n  - {type: C_ObjectMove, m_MoveVec: [0, 1]}\n"
        "  - {type: C_VectorMove, m_TurnDistance: 3}\n");
    // The crate starts resting on the lift: half heights of 0.25 and 0.15 add up to its y of 0.4,
    // so it does not drop first.
    GameObject* crate = Make(
        "name: Crate\ncomponents:\n  - {type: Rigidbody2D}\n  - {type: BoxCollider2D, size: [0.5, 0.5]}\n",
        {0, 0.4f, 0});
    // The run totals are shared statics, so travel recorded by earlier tests would otherwise be
    // added to the 2 units expected here.
    FloorStats::ResetForRun();
    // At one unit a second the lift is at 2 after this, still short of its turn at 3, so both it
    // and the crate are on the way up.
    Seconds(2);
    EXPECT_NEAR(lift->transform()->position().y, 2, 0.1f);
    EXPECT_GT(crate->transform()->position().y, 2) << "carried up on top of the lift";
    EXPECT_NEAR(FloorStats::Run().moverUnits, 2, 0.1f) << "the run report sees the lift travel";
    EXPECT_NEAR(crate->transform()->position().x, 0, 0.1f);
}
