// Shots: their life and removal, straight flight, homing, the stepped spin-and-grow, and what
// a hit does (knock-back, the figures).
#include "weapons/shot.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <cmath>

#include "combat/object_hit_attack.h"
#include "weapons/weapon_stats.h"
#include "weapons/weapon_world.h"

using namespace weapons_test;
using eng::Vector3;

namespace {

// Exercises shots from launch to removal, in frames of 0.02 s. A test spawns a shot from a
// template, sets its components before the first frame, runs a known number of frames and compares
// life, velocity, heading or existence. Homing tests extend the plain shot's template, impact
// tests call the contact handlers by hand in the order a real contact would, and the tile tests
// let real collisions end the shot. Shots depend on a living owner, which the fixture places far
// from the action.
struct ShotTest : ::testing::Test {
    WeaponWorld w{0.02f};
    eng::GameObject* owner = w.Target("Owner", {-50, 0, 0}, "Chara_Player");

    eng::GameObject* Shot(Vector3 at = {}, const std::string& path = "Prefab/Shot/Shot") {
        eng::GameObject* s = eng::Instantiate(eng::PrefabRef(path), at, 0);
        // Set before any frame runs, because a shot whose owner is gone removes itself.
        s->GetComponent<C_ObjectStatus>()->m_ParentObj = owner;
        return s;
    }
};

TEST_F(ShotTest, LifeStartsRunningAfterTheFirstFrameThenTheShotVanishes) {
    eng::GameObject* s = Shot();
    auto* life = s->GetComponent<C_ShotObj>();
    life->m_Life = 0.05f;
    life->m_DestroySpeed = 0.04f;
    std::vector<float> seen;
    // Life starts at 0.05 and loses 0.02 a frame from the second frame on: 0.05, 0.03, 0.01,
    // -0.01. The shot still exists after the fourth frame, since it flattens first, so reading
    // life there is valid.
    for (int i = 0; i < 4; ++i) {
        w.world->RunFrames(1);
        seen.push_back(life->m_Life);
    }
    EXPECT_NEAR(seen[0], 0.05f, 1e-6) << "no loss in the first frame";
    EXPECT_NEAR(seen[1], 0.03f, 1e-6);
    EXPECT_NEAR(seen[2], 0.01f, 1e-6);
    EXPECT_LT(seen[3], 0);
    // Read the shot only while it exists: it is removed at the end of a frame.
    eng::Ref<eng::GameObject> ref(s);
    float lowest = 1;
    // The vanishing time of 0.04 s is two frames long; six leave a margin. The scale is read
    // before each frame, while the Ref still holds.
    for (int i = 0; i < 6 && ref; ++i) {
        lowest = std::min(lowest, ref->transform()->localScale().y);
        w.world->RunFrames(1);
    }
    EXPECT_LT(lowest, 1) << "it flattens";
    EXPECT_FALSE(ref) << "removed once the vanishing time is over";
}

TEST_F(ShotTest, OwnerGoneRemovesTheShotAtOnce) {
    eng::Ref<eng::GameObject> s(Shot());
    w.world->RunFrames(1);
    w.world->Destroy(owner);
    // Destroy does not act at once, so the shot gets a second frame to notice that its owner is
    // gone.
    w.world->RunFrames(2);
    EXPECT_FALSE(s);
}

TEST_F(ShotTest, LifeStopPausesAndRefusesTooSoon) {
    eng::GameObject* s = Shot();
    auto* life = s->GetComponent<C_ShotObj>();
    life->m_Life = 100;
    // The first frame costs no life, so two are run to have the countdown going before it is
    // paused.
    w.world->RunFrames(2);
    life->SetLifeTImeStopTime(1);
    float at = life->m_Life;
    w.world->RunFrames(49);  // 0.98 s
    EXPECT_NEAR(life->m_Life, at, 1e-5) << "paused for a second";
    life->SetLifeTImeStopTime(1);
    // 49 frames of 0.02 s have used 0.98 of the second. An accepted call would have put the timer
    // back to 1; it still shows the remaining 0.02.
    EXPECT_NEAR(life->m_LifeTimeStopTimer, 0.02f, 1e-4) << "a second pause about 1 s later is refused";
    // 49 and 31 frames make 1.6 s since the first pause, beyond the 1.5 s within which another one
    // is refused.
    w.world->RunFrames(31);  // past 1.5 s after the first
    life->SetLifeTImeStopTime(1);
    EXPECT_NEAR(life->m_LifeTimeStopTimer, 1, 1e-6);
}

TEST_F(ShotTest, StraightShotGetsOneImpulseThenFliesFree) {
    eng::GameObject* s = Shot();
    s->GetComponent<C_ShotType_NomalShot>()->m_MoveVec = {3, 1};
    w.world->RunFrames(1);
    auto* body = s->GetComponent<eng::Rigidbody2D>();
    EXPECT_NEAR(body->velocity().x, 3, 1e-4);
    EXPECT_NEAR(body->velocity().y, 1, 1e-4);
    // A push repeated every frame would add to the velocity; after ten more frames it is still
    // that of the first.
    w.world->RunFrames(10);
    EXPECT_NEAR(body->velocity().x, 3, 1e-3) << "no further push";
}

struct HomingTest : ShotTest {
    eng::GameObject* Homing(Vector3 target, float rotSpeed = 3, int homingTime = 100) {
        // The component is appended as text, so kShotYaml has to end inside its component list, at
        // this indentation.
        w.Template("Shot/Homing", std::string(kShotYaml) +
                                      "  - type: C_ShotType_HomingShot\n    m_HomingTime: " +
                                      std::to_string(homingTime) + "\n");
        eng::GameObject* s = Shot({}, "Prefab/Shot/Homing");
        auto* st = s->GetComponent<C_ObjectStatus>();
        st->m_TargetPos = target;
        // The same speed as the length of m_MoveVec below, so homing changes the direction and
        // leaves the speed at 2.
        st->m_MoveSpeed = 2;
        st->m_RotateSpeed = rotSpeed;
        s->GetComponent<C_ShotType_NomalShot>()->m_MoveVec = {2, 0};  // flying at 0 degrees
        return s;
    }
    static float Dir(eng::GameObject* s) { return s->GetComponent<C_ShotType_HomingShot>()->Direction(); }
};

TEST_F(HomingTest, TurnsByItsStepTowardsTheTarget) {
    // The target is at 90 degrees and far away, so the bearing hardly shifts as the shot moves and
    // each frame turns by a full step of 3 degrees.
    eng::GameObject* s = Homing({0, 100, 0});
    std::vector<float> dirs;
    for (int i = 0; i < 3; ++i) {
        w.world->RunFrames(1);
        dirs.push_back(Dir(s));
    }
    EXPECT_NEAR(dirs[0], 3, 1e-3);
    EXPECT_NEAR(dirs[1], 6, 0.05);
    EXPECT_NEAR(dirs[2], 9, 0.1);
    EXPECT_NEAR(s->GetComponent<eng::Rigidbody2D>()->velocity().magnitude(), 2, 1e-3) << "constant speed";
    // After three frames the heading is 9 degrees but the picture shows 6: the rotation is one
    // frame behind the direction.
    EXPECT_NEAR(s->transform()->localRotationZ(), dirs[1], 0.1) << "the picture faces its flight";
}

TEST_F(HomingTest, DoesNotSnapOntoANearlyStraightCourse) {
    // The target is 2 degrees off the course, less than one step of 3. Turning would overshoot, so
    // the shot keeps flying at 0.
    float a = 2 * 0.017453292f;
    eng::GameObject* s = Homing({100 * std::cos(a), 100 * std::sin(a), 0});
    w.world->RunFrames(5);
    EXPECT_NEAR(Dir(s), 0, 1e-3);
}

TEST_F(HomingTest, TargetRightBehindTurnsPositive) {
    // At 180 degrees both ways round are equally long. The tie goes to the positive side, giving 3
    // and not -3.
    eng::GameObject* s = Homing({-100, 0, 0});
    w.world->RunFrames(1);
    EXPECT_NEAR(Dir(s), 3, 1e-3);
}

TEST_F(HomingTest, StopsHomingForGoodOncePastTheTarget) {
    eng::GameObject* s = Homing({0.5f, 0.3f, 0}, 10);
    w.world->RunFrames(3);
    // Three frames of counting would leave 97 of the 100 homing frames. A value of 0 or less means
    // the shot ended its homing itself because of where the target lies.
    EXPECT_LE(s->GetComponent<C_ShotType_HomingShot>()->m_HomingTime, 0);
    float d = Dir(s);
    // A new target far to the side would turn the shot if homing could start again.
    s->GetComponent<C_ObjectStatus>()->m_TargetPos = Vector3{0, -100, 0};
    w.world->RunFrames(10);
    EXPECT_NEAR(Dir(s), d, 1e-3) << "flies straight on";
}

TEST_F(HomingTest, TurnsForAtMostItsHomingFrames) {
    eng::GameObject* s = Homing({0, 1000, 0}, 0.5f, 20);
    // Twice as many frames as the 20 homing frames, so the heading must have stopped at 20 times
    // 0.5 degrees.
    w.world->RunFrames(40);
    EXPECT_NEAR(Dir(s), 10, 0.2) << "20 steps of 0.5";
}

TEST_F(ShotTest, BulletUpdateSpinsAndGrowsInStepsAndStopsWhilePaused) {
    eng::GameObject* s = w.world->CreateGameObject("Ring");
    auto* u = s->AddComponent<C_BulletUpdate>();
    u->m_Trans = s->transform();
    u->m_RotateSpeed = 10;
    w.world->RunFrames(50);  // 1 s
    float turned = s->transform()->localRotationZ();
    // Ten steps of 10 degrees fit into the second. The tolerance allows one step more or less,
    // depending on where the step timer stands when the reading is taken.
    EXPECT_NEAR(turned, 100, 10.5) << "about one step per 0.1 s";
    eng::Time::SetTimeScale(0);
    w.world->RunFrames(50);
    // The time scale is global, so it is restored before the check and later tests run at normal
    // speed.
    eng::Time::SetTimeScale(1);
    EXPECT_NEAR(s->transform()->localRotationZ(), turned, 10.5);
}

// ---- hits ----

struct ImpactTest : ShotTest {
    eng::GameObject* Victim(Vector3 at) {
        eng::GameObject* t = w.Target("Victim", at);
        t->SetLayer(9);
        auto* body = t->AddComponent<eng::Rigidbody2D>();
        body->SetGravityScale(0);
        // A mass other than 1 tells a velocity change from an impulse: a knock-back of 5 applied
        // as an impulse would give 2.5, while the tests expect 5.
        body->SetMass(2);
        t->AddComponent<eng::CircleCollider2D>()->SetRadius(0.3f);
        return t;
    }
};

TEST_F(ImpactTest, AHitThatHurtsKnocksTheTargetBackAlongTheShotAndCounts) {
    // The counters are shared by the whole program, so they start from zero before hits are
    // checked.
    weapon_stats::Reset();
    eng::GameObject* v = Victim({0.2f, 0, 0});
    eng::GameObject* s = Shot();
    s->GetComponent<C_ShotImpact>()->m_KnockBack = 5;
    s->GetComponent<C_ShotType_NomalShot>()->m_MoveVec = {1, 0};
    // Stand in for the hit attack: the contact lowers the target's hit points.
    auto* vs = v->GetComponent<C_ObjectStatus>();
    auto* impact = s->GetComponent<C_ShotImpact>();
    auto* life = s->GetComponent<C_ShotObj>();
    w.world->RunFrames(1);
    life->m_ContactTarget = vs;
    // The hit points are noted before they are lowered. The impact takes the difference, 100 - 88
    // = 12, as the damage dealt.
    life->m_ContactHitPoint = vs->m_HitPoint;
    vs->m_HitPoint -= 12;
    // No collider is needed: the impact takes its target from what the shot component noted.
    impact->OnTriggerEnter2D(nullptr);
    auto vel = v->GetComponent<eng::Rigidbody2D>()->velocity();
    EXPECT_NEAR(vel.x, 5, 1e-3) << "a velocity change of the weapon's knock-back";
    EXPECT_NEAR(vel.y, 0, 1e-3);
    EXPECT_EQ(weapon_stats::Current().hits, 1);
    EXPECT_NEAR(weapon_stats::Current().damageDealt, 12, 1e-6);
}

TEST_F(ImpactTest, ContactThatDoesNoDamageNeitherPushesNorCounts) {
    weapon_stats::Reset();
    eng::GameObject* v = Victim({0.2f, 0, 0});
    eng::GameObject* s = Shot();
    s->GetComponent<C_ShotImpact>()->m_KnockBack = 5;
    w.world->RunFrames(1);
    auto* life = s->GetComponent<C_ShotObj>();
    life->m_ContactTarget = v->GetComponent<C_ObjectStatus>();
    // Equal to the victim's current hit points, so the difference is 0 and the contact counts as
    // harmless.
    life->m_ContactHitPoint = 100;
    s->GetComponent<C_ShotImpact>()->OnTriggerEnter2D(nullptr);
    EXPECT_NEAR(v->GetComponent<eng::Rigidbody2D>()->velocity().x, 0, 1e-6);
    EXPECT_EQ(weapon_stats::Current().hits, 0);
}

TEST_F(ImpactTest, StandingAttackPushesAwayFromItself) {
    eng::GameObject* v = Victim({-1, 0, 0});
    eng::GameObject* s = Shot();
    s->GetComponent<C_ShotImpact>()->m_KnockBack = 3;
    w.world->RunFrames(1);
    // This shot was given no flight direction, so the push runs from the shot to the victim: from
    // x 0 to x -1, hence -3.
    s->GetComponent<C_ShotImpact>()->Impact(v->GetComponent<C_ObjectStatus>(), 1);
    EXPECT_NEAR(v->GetComponent<eng::Rigidbody2D>()->velocity().x, -3, 1e-3);
}

TEST_F(ImpactTest, ContactNotesTheTargetsHitPointsBeforeTheDamage) {
    // The shot's own component comes before the hit attack in every shot template.
    eng::GameObject* v = Victim({0, 0, 0});
    eng::GameObject* s = Shot({0.1f, 0, 0});
    w.world->RunFrames(1);
    auto* life = s->GetComponent<C_ShotObj>();
    // Called by hand with the victim's collider; the handler has to find the status on that object
    // and note its hit points for the impact to compare later.
    life->OnTriggerEnter2D(v->GetComponent<eng::CircleCollider2D>());
    EXPECT_EQ(life->m_ContactTarget.get(), v->GetComponent<C_ObjectStatus>());
    EXPECT_EQ(life->m_ContactHitPoint, 100);
}

// Shots fly through one-way floor tiles (the player stands in them from below) and end on the
// solid tiles of the same map.
TEST_F(ShotTest, OneWayTilesLetShotsThroughSolidTilesEndThem) {
    // The plain shot, with a hit attack that ends it on walls and floors.
    std::string yaml = kShotYaml;
    const std::string attack =
        "  - type: C_ObjectHitAttack\n    m_ObjectStatus: { component: C_ObjectStatus }\n";
    // The text has to match kShotYaml exactly. If those lines change there, find returns npos and
    // replace throws std::out_of_range instead of testing a shot without the options.
    yaml.replace(yaml.find(attack), attack.size(),
                 attack + "    m_IsTriggerMode: true\n    m_HitMeDestroy: true\n");
    w.Template("Shot/Ending", yaml);
    struct Case {
        const char* what;
        // With the lowest row at y 0, the second row from the bottom covers 0.5 to 1.0. From 0.1 a
        // shot is at about 1.1 after ten frames, just clear of it.
        std::vector<std::string> rows;  // tile size 0.5, bottom row at y 0
        float startY;
        // At speed 5 and 0.02 s a frame. In the third case the solid row begins at 1.5, reached
        // after about 14 frames, so the shot is alive at 10 and gone by 40; in the last it begins
        // at 0.5, reached after 4.
        bool aliveAfter10;  // the shot climbs 0.1 a frame
        bool aliveAfter40;
    } cases[] = {
        {"through a one-way row into the open",
         {"....", "....", "....", "....", "====", "...."},
         0.1f,
         true,
         true},
        {"born inside a one-way row", {"....", "....", "....", "....", "====", "...."}, 0.75f, true, true},
        {"through a one-way row, then a solid one", {"####", "....", "====", "...."}, 0.1f, true, false},
        {"straight into a solid row", {"####", "...."}, 0.1f, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        eng::GameObject* floor = w.world->CreateGameObject("Floor");
        floor->SetTag("Map_Floor");
        auto* map = floor->AddComponent<eng::TileMap>();
        map->SetTileSize(0.5f);
        // Four columns of 0.5 from x -1 span -1 to 1, so the shot at x 0 flies up through the
        // middle of the map.
        map->SetOrigin({-1, 0});
        map->SetRows(k.rows);
        eng::GameObject* s = Shot({0, k.startY, 0}, "Prefab/Shot/Ending");
        s->GetComponent<C_ShotType_NomalShot>()->m_MoveVec = {0, 5};
        eng::Ref<eng::GameObject> shot(s);
        w.world->RunFrames(10);
        EXPECT_EQ(static_cast<bool>(shot), k.aliveAfter10);
        w.world->RunFrames(30);
        EXPECT_EQ(static_cast<bool>(shot), k.aliveAfter40);
        // Removed at once, not at the end of a frame, so that neither the shot nor the tiles of
        // this case are there when the next one starts.
        if (shot) w.world->DestroyImmediate(shot.get());
        w.world->DestroyImmediate(floor);
    }
}

TEST_F(ShotTest, AShotPassingOneWayTilesStillEndsOnTheFirstTargetItHits) {
    std::string yaml = kShotYaml;
    const std::string attack =
        "  - type: C_ObjectHitAttack\n    m_ObjectStatus: { component: C_ObjectStatus }\n";
    yaml.replace(yaml.find(attack), attack.size(),
                 attack + "    m_IsTriggerMode: true\n    m_HitMeDestroy: true\n");
    w.Template("Shot/Ending", yaml);
    eng::GameObject* floor = w.world->CreateGameObject("Floor");
    floor->SetTag("Map_Floor");
    auto* map = floor->AddComponent<eng::TileMap>();
    map->SetTileSize(0.5f);
    map->SetOrigin({-1, 0});
    map->SetRows({"....", "....", "....", "....", "====", "...."});
    // An enemy over the platform, the shot climbing from under it.
    eng::GameObject* enemy = w.Target("Enemy", {0, 2, 0});
    enemy->SetLayer(9);
    // The circle reaches down to y 1.7, above the one-way row at 0.5 to 1.0. The shot passes the
    // tiles first and touches the enemy after about 16 frames, well within the 40 run.
    enemy->AddComponent<eng::CircleCollider2D>()->SetRadius(0.3f);
    eng::GameObject* s = Shot({0, 0.1f, 0}, "Prefab/Shot/Ending");
    s->GetComponent<C_ObjectStatus>()->m_AttackPoint = 7;
    s->GetComponent<C_ObjectHitAttack>()->m_MasterObject = owner;
    s->GetComponent<C_ShotType_NomalShot>()->m_MoveVec = {0, 5};
    eng::Ref<eng::GameObject> shot(s);
    w.world->RunFrames(40);
    EXPECT_FALSE(shot) << "it ends on the enemy, not past it";
    // Exactly one hit: 100 - 7 = 93. A second contact would leave 86.
    EXPECT_NEAR(enemy->GetComponent<C_ObjectStatus>()->m_HitPoint, 93, 1e-4);
}

}  // namespace
