// Attacks of a held weapon: cool-down, magazine and reload, charge, intervals, directions,
// the three kinds of weapon, and the three ways of aiming.
#include <gtest/gtest.h>

#include <cmath>

#include "weapons/shot.h"
#include "weapons/weapon_world.h"

using namespace weapons_test;
using eng::Vector3;

namespace {

// Drives a mounted weapon frame by frame in a headless world and checks what it leaves behind:
// shot objects under the bullet container, the magazine count, and the aim kept in the character's
// status. A frame lasts 0.1 s, so the times in the templates are read as frame counts. Tests that
// use Weapon() call it before firing, because it mounts the weapon and runs the frame in which it
// starts; Request() or FireFrames() then ask for attacks. AimTest adds target seeking, where the
// chosen target is shared through the character's status.
struct AttackTest : ::testing::Test {
    WeaponWorld w{0.1f};
    // Built from w, so it must stay declared after it: members are initialised in order of
    // declaration.
    eng::GameObject* chara = w.Chara("Chara_Player1", {"Hand"});

    // `extra` goes under the weapon status and `emitter` under its first emitter, so both must
    // bring their own indentation and line ends. A second call in one test rewrites the same
    // template; Template() clears the resource cache, so the new text is the one loaded.
    C_WeaponObj* Weapon(const std::string& type, const std::string& extra, const std::string& emitter = "") {
        w.Template("Weapon/W", WeaponYaml("W", type, extra, emitter));
        C_WeaponObj* wo = w.Mount(chara, "Hand", "W");
        w.world->RunFrames(1);  // the weapon starts
        return wo;
    }
    // Frames with a fire request in each; returns after which of them shots appeared (1-based).
    std::vector<int> FireFrames(C_WeaponObj* wo, int frames) {
        std::vector<int> out;
        for (int i = 1; i <= frames; ++i) {
            int before = w.ShotCount();
            // Raised anew before every frame, so each frame has a request whether or not the last
            // one was used up.
            WeaponWorld::Request(wo);
            w.world->RunFrames(1);
            // Compares totals, so a frame with several new shots is listed once.
            if (w.ShotCount() > before) out.push_back(i);
        }
        return out;
    }
    WS& Status(C_WeaponObj* wo) { return *wo->m_WeaponStatus; }
};

TEST_F(AttackTest, CoolDownLetsEveryThirdFrameAttack) {
    auto* wo =
        Weapon("LongRangeWeapon", "    m_ShotParFrame: 0.25\n    m_MagazineCountMax: 99\n    m_Range: 5\n");
    // The attack in frame 1 sets 0.25 s; frames 2 and 3 leave 0.15 and 0.05, and frame 4 goes
    // below 0 and attacks again.
    EXPECT_EQ(FireFrames(wo, 7), (std::vector<int>{1, 4, 7}));
}

TEST_F(AttackTest, EmptyMagazineWaitsForTheReloadThenRefills) {
    auto* wo =
        Weapon("LongRangeWeapon", "    m_MagazineCountMax: 3\n    m_ReloadCountMax: 1\n    m_Range: 5\n");
    EXPECT_EQ(Status(wo).m_MagazineCount, 3) << "a new weapon starts full";
    // 16 frames cover the three opening attacks, a reload of 1 s (about 10 frames) and the start
    // of the refilled magazine.
    auto fired = FireFrames(wo, 16);
    ASSERT_GE(fired.size(), 4u);
    EXPECT_EQ((std::vector<int>(fired.begin(), fired.begin() + 3)), (std::vector<int>{1, 2, 3}));
    // About the reload time plus a frame after the magazine ran empty.
    EXPECT_GE(fired[3], 13);
    EXPECT_LE(fired[3], 15);
    // The end of the run may cut the refill short: a first shot in frame 14 leaves 14, 15 and 16,
    // so 3 more, while one in frame 15 leaves only 17 - 15 = 2.
    EXPECT_EQ(fired.size(), 3u + (17 - fired[3] < 3 ? 17 - fired[3] : 3)) << "three again after the refill";
}

TEST_F(AttackTest, LongRangeWithoutMagazineNeverStopsYetCountsAndReloads) {
    auto* wo = Weapon(
        "LongRangeWeapon",
        "    m_NoMagazineFlg: true\n    m_MagazineCountMax: 2\n    m_ReloadCountMax: 0.15\n    m_Range: 5\n");
    bool refilled = false;
    int last = Status(wo).m_MagazineCount;
    for (int i = 0; i < 12; ++i) {
        int before = w.ShotCount();
        WeaponWorld::Request(wo);
        w.world->RunFrames(1);
        EXPECT_GT(w.ShotCount(), before) << "frame " << i;
        // Attacks do not raise the count, so a value above that of the previous frame means a
        // refill; the flag keeps the first sighting.
        refilled = refilled || Status(wo).m_MagazineCount > last;
        last = Status(wo).m_MagazineCount;
    }
    EXPECT_TRUE(refilled) << "the reload cycle goes on";
}

TEST_F(AttackTest, ChargingEmitterStillUsesTheMagazine) {
    auto* wo = Weapon("LongRangeWeapon", "    m_MagazineCountMax: 10\n    m_Range: 5\n",
                      "        m_ShotChargeTime: 5\n");
    // Three attacks give 0.3 s of charge against the 5 s needed, so no shot appears, yet each
    // takes a unit: 10 - 3 = 7.
    EXPECT_TRUE(FireFrames(wo, 3).empty());
    EXPECT_EQ(Status(wo).m_MagazineCount, 7);
}

TEST_F(AttackTest, ChargeFiresOnTheFifthAttackAndDecaysWhileIdle) {
    auto* wo = Weapon("LongRangeWeapon", "    m_MagazineCountMax: 99\n    m_Range: 5\n",
                      "        m_ShotChargeTime: 0.45\n");
    // Each attack adds one frame of charge: 0.4 after the fourth is still short of 0.45, 0.5 after
    // the fifth is enough.
    EXPECT_EQ(FireFrames(wo, 5), (std::vector<int>{5}));
    auto& e = *Status(wo).m_BulletObjList[0];
    // Firing does not empty the charge: there must be at least 0.2 left for the two idle frames to
    // take away.
    float charged = e.m_NowCharge;
    w.world->RunFrames(2);  // no request
    EXPECT_NEAR(e.m_NowCharge, charged - 0.2f, 1e-4);
    // Ten more idle frames could take 1.0, more than is left, so the value has to stop at exactly
    // 0.
    w.world->RunFrames(10);
    EXPECT_EQ(e.m_NowCharge, 0) << "never below 0";
}

TEST_F(AttackTest, IntervalLetsAnEmitterFireOnAttacksOneFourSeven) {
    auto* wo = Weapon("LongRangeWeapon", "    m_MagazineCountMax: 99\n    m_Range: 5\n",
                      "        m_ShotInterval: 0.25\n");
    // The weapon itself attacks in all seven frames, as no cool-down is set; only the emitter sits
    // out attacks until its own 0.25 s have passed.
    EXPECT_EQ(FireFrames(wo, 7), (std::vector<int>{1, 4, 7}));
}

TEST_F(AttackTest, ShortRangeSpendsOneUnitPerAttackUnlessMagazineFree) {
    struct Case {
        const char* extra;
        int expected;
    } cases[] = {
        {"    m_MagazineCountMax: 5\n    m_Range: 1\n", 3},
        {"    m_NoMagazineFlg: true\n    m_MagazineCountMax: 5\n    m_Range: 1\n", 5},
    };
    // Both cases attack twice from 5 units: 5 - 2 = 3 with the magazine in use, still 5 without
    // it.
    for (const auto& c : cases) {
        auto* wo = Weapon("ShortRangeWeapon", c.extra, "");
        FireFrames(wo, 2);
        EXPECT_EQ(Status(wo).m_MagazineCount, c.expected) << c.extra;
    }
}

TEST_F(AttackTest, AssistWeaponOnlyClearsTheRequest) {
    // The cool-down of 5 s and the three units are there to stay untouched: a real attack would
    // show in either value.
    auto* wo = Weapon("AssistWeapon", "    m_ShotParFrame: 5\n    m_MagazineCountMax: 3\n");
    EXPECT_TRUE(FireFrames(wo, 2).empty());
    EXPECT_FALSE(wo->m_ShotFlg);
    EXPECT_LT(wo->ShotCoolDown, 0) << "no cool-down was set";
    EXPECT_EQ(Status(wo).m_MagazineCount, 3);
}

TEST_F(AttackTest, RequestThatFindsTheWeaponNotReadyStaysRaised) {
    auto* wo =
        Weapon("LongRangeWeapon", "    m_ShotParFrame: 1\n    m_MagazineCountMax: 9\n    m_Range: 5\n");
    // This attack sets a cool-down of 1 s, ten frames, so the request raised next meets a weapon
    // that is still waiting and must survive that frame.
    FireFrames(wo, 1);
    wo->m_ShotFlg = true;
    w.world->RunFrames(1);
    EXPECT_TRUE(wo->m_ShotFlg);
}

TEST_F(AttackTest, ShortRangeEmittersBuildOnEachOthersAngle) {
    // The text first continues the emitter that WeaponYaml has opened, hence m_Rot without an
    // m_Obj, and then adds two more list items.
    std::string emitters =
        "        m_Rot: 0\n      - m_Obj: Prefab/Shot/Shot\n        m_Rot: 30\n"
        "      - m_Obj: Prefab/Shot/Shot\n        m_Rot: 30\n";
    auto* wo = Weapon("ShortRangeWeapon", "    m_NoMagazineFlg: true\n    m_Range: 1\n", emitters);
    WeaponWorld::Request(wo);
    w.world->RunFrames(1);
    ASSERT_EQ(w.ShotCount(), 3);
    // Each m_Rot is added to the angle reached by the emitters before it: 0, then 0 + 30 = 30,
    // then 30 + 30 = 60. Taken alone, the third would give 30.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(w.bullets->children()[i]->transform()->rotationZ(), 30.f * i, 1e-3)
            << "attack object " << i;
}

TEST_F(AttackTest, LongRangeShotsFlyTowardsTheAimWithinTheSpread) {
    auto* wo =
        Weapon("LongRangeWeapon",
               "    m_MagazineCountMax: 99\n    m_Range: 5\n    m_ShotPowoer: 4\n    m_Deflection: 5\n",
               "        m_Deflection: 3\n");
    auto& o = WeaponWorld::ObjStatus(chara);
    // Twenty shots sample the random spread. The loop lasts 2 s and m_Range is 5, so the first
    // shots still exist when they are counted.
    for (int i = 0; i < 20; ++i) {
        WeaponWorld::Request(wo);
        o.m_TargetPos = Vector3{0.5f, 10, 0};  // straight up from the muzzle
        w.world->RunFrames(1);
    }
    ASSERT_EQ(w.ShotCount(), 20);
    w.world->RunFrames(1);  // the last shot gets its impulse
    for (auto& b : w.bullets->children()) {
        float a = b->transform()->rotationZ();
        // The weapon's m_Deflection of 5 and the emitter's of 3 add up, so a shot may turn up to 8
        // degrees to either side of 90; the 0.001 is room for rounding.
        EXPECT_GE(a, 90 - 8.001f);
        EXPECT_LE(a, 90 + 8.001f);
        auto v = b->GetComponent<eng::Rigidbody2D>()->velocity();
        // The shot template has mass 1 and no gravity, so an impulse of 4 gives a speed of 4 that
        // does not change in flight.
        EXPECT_NEAR(v.magnitude(), 4, 1e-3) << "the impulse gives the weapon's shot speed";
        EXPECT_NEAR(std::atan2(v.y, v.x) * 57.29578f, a, 0.05f) << "flies the way it faces";
        auto* st = b->GetComponent<C_ObjectStatus>();
        // The 5 comes from the C_ObjectStatus in the weapon's template; the shot's own template
        // sets no attack value.
        EXPECT_EQ(st->m_AttackPoint, 5) << "the weapon's attack values go with every shot";
        EXPECT_EQ(st->m_ParentObj.get(), chara);
        EXPECT_EQ(b->GetComponent<C_ShotObj>()->m_Life <= 5, true);
    }
}

TEST_F(AttackTest, EmitterThatIgnoresTheAimUsesItsOwnAngleAndSpin) {
    auto* wo = Weapon("LongRangeWeapon", "    m_MagazineCountMax: 99\n    m_Range: 5\n",
                      "        m_NotTartetRot: true\n        m_Rot: 10\n        m_RotSpeed: 20\n");
    // Down and to the left, far from the angles expected below, so a shot that followed the aim
    // would be noticed.
    WeaponWorld::ObjStatus(chara).m_TargetPos = Vector3{-5, -5, 0};
    FireFrames(wo, 3);
    ASSERT_EQ(w.ShotCount(), 3);
    // The spin grows by one step per shot: 10, then 10 + 20 = 30, then 30 + 20 = 50 degrees.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(w.bullets->children()[i]->transform()->rotationZ(), 10 + 20.f * i, 1e-3);
}

// ---- aiming ----

struct AimTest : AttackTest {
    // With m_Range at 1 the shot power alone sets how far away a target may be, so `reach` is
    // passed as the power: Auto(4) takes a target at 3 and drops one at 4.5. The mode is switched
    // on after Weapon() has run its frame, so set up targets before the next frame. Tests of
    // manual or NPC aiming turn it off again.
    C_WeaponObj* Auto(float reach) {
        auto* wo = Weapon("LongRangeWeapon", "    m_Range: 1\n    m_ShotPowoer: " + std::to_string(reach) +
                                                 "\n    m_MagazineCountMax: 99\n");
        auto& c = WeaponWorld::Status(chara);
        c.m_AutoAttackModeFlg = true;
        c.m_AutoAttackTargetTagList = {"Chara_Enemy"};
        return wo;
    }
};

TEST_F(AimTest, AutomaticModePicksTheNearestTargetInReachAndDropsItBeyond) {
    Auto(4);
    auto* near = w.Target("Near", {3, 0, 0});
    w.Target("Far", {5, 0, 0});
    w.world->RunFrames(1);
    auto& c = WeaponWorld::Status(chara);
    EXPECT_EQ(c.m_AutoAttackTarget.get(), near);
    auto& o = WeaponWorld::ObjStatus(chara);
    // Exact equality holds because this target has no collider, which leaves the object's point as
    // the aim.
    EXPECT_EQ(o.m_TargetPos, near->transform()->position());
    EXPECT_EQ(o.m_PushFlg, C_ObjectStatus::PushFlg::PushLong) << "asks the held-fire weapons to shoot";
    // Near goes from 3 to 4.5 while Far stays at 5, so the target already chosen must be let go,
    // not held.
    near->transform()->SetPosition({4.5f, 0, 0});
    w.world->RunFrames(1);
    EXPECT_FALSE(c.m_AutoAttackTarget) << "both now beyond the reach of 4";
}

TEST_F(AimTest, AutomaticAttackPressesAndReleasesForWeaponsFiredSoAtTheirOwnPace) {
    // Through the character's step, which turns the button state into fire requests: one
    // weapon fired while held, one on a press, one on a release, all with a full magazine.
    WeaponWorld v{0.1f};
    // The last argument adds the character step, which the fixture's own character lacks; here it
    // must turn m_PushFlg into requests for each timing.
    eng::GameObject* c = v.Chara("Chara_Player1", {"A", "B", "C"}, "Chara_Player", {}, true);
    struct Kind {
        const char* name;
        const char* timing;
        float coolDown;
        int atLeast, atMost;  // attacks in 3 s
    };
    // In 30 frames a cool-down of 0.25 s allows an attack every 3 frames, at most 10, and one of
    // 0.5 s every 5 frames, at most 6. The lower bounds leave room for the start and for waiting
    // on a press or release.
    const Kind kinds[] = {
        {"Held", "PushLong", 0.25f, 7, 10},
        {"Pressed", "PushStart", 0.5f, 4, 6},
        {"Released", "PushEnd", 0.5f, 4, 6},
    };
    const char* points[] = {"A", "B", "C"};
    std::vector<C_WeaponObj*> weapons;
    for (int i = 0; i < 3; ++i) {
        const Kind& k = kinds[i];
        v.Template(std::string("Weapon/") + k.name,
                   WeaponYaml(k.name, "LongRangeWeapon",
                              "    m_Range: 1\n    m_ShotPowoer: 10\n    m_MagazineCountMax: 99\n"
                              "    m_ShotParFrame: " +
                                  std::to_string(k.coolDown) + "\n",
                              "", k.timing));
        weapons.push_back(v.Mount(c, points[i], k.name));
    }
    auto& cs = WeaponWorld::Status(c);
    cs.m_AutoAttackModeFlg = true;
    cs.m_AutoAttackTargetTagList = {"Chara_Enemy"};
    v.Target("Enemy", {3, 0, 0});
    v.world->RunFrames(30);
    for (int i = 0; i < 3; ++i) {
        // Read from each magazine, since the shots of all three weapons share one container. 99
        // units outlast 30 frames, so no refill can upset the subtraction.
        const int attacks = 99 - weapons[i]->m_WeaponStatus->m_MagazineCount;
        EXPECT_GE(attacks, kinds[i].atLeast) << kinds[i].name;
        EXPECT_LE(attacks, kinds[i].atMost) << kinds[i].name;
    }
}

TEST_F(AimTest, AutomaticAimGoesToTheMiddleOfTheTargetsBody) {
    // Characters stand on their object's point: aiming there would send shots into the floor.
    struct Collider {
        bool trigger;
        eng::Vector2 offset;
    };
    // `aim` is the target's position plus the offset of the collider that counts: (3, 0) and (0.2,
    // 0) give 3.2. In the last case the trigger is added first, yet the solid body's 0.3 is
    // expected, so the order of adding does not decide.
    struct Case {
        const char* what;
        std::vector<Collider> colliders;
        Vector3 aim;
    } cases[] = {
        {"no collider: the object's point", {}, {3, 0, 0}},
        {"a body raised over its feet", {{false, {0, 0.4f}}}, {3, 0.4f, 0}},
        {"only a trigger (a floating core)", {{true, {0.2f, 0}}}, {3.2f, 0, 0}},
        {"the solid body wins over a wider trigger", {{true, {0, 1}}, {false, {0, 0.3f}}}, {3, 0.3f, 0}},
    };
    Auto(10);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto* t = w.Target("T", {3, 0, 0});
        for (const Collider& c : k.colliders) {
            auto* circle = t->AddComponent<eng::CircleCollider2D>();
            circle->SetRadius(0.3f);
            circle->SetOffset(c.offset);
            circle->SetIsTrigger(c.trigger);
        }
        w.world->RunFrames(1);
        Vector3 aim = WeaponWorld::ObjStatus(chara).m_TargetPos;
        EXPECT_NEAR(aim.x, k.aim.x, 1e-4);
        EXPECT_NEAR(aim.y, k.aim.y, 1e-4);
        // Removed at once, and the kept target cleared, so that the next case has only its own
        // target to choose.
        w.world->DestroyImmediate(t);
        WeaponWorld::Status(chara).m_AutoAttackTarget.Reset();
    }
}

TEST_F(AimTest, TwoCandidatesAtTheSameDistanceKeepTheFirstFound) {
    Auto(10);
    // Both stand exactly 3 away, on opposite sides, so a later candidate must be strictly nearer
    // to replace the first.
    auto* first = w.Target("First", {3, 0, 0});
    w.Target("Second", {-3, 0, 0});
    w.world->RunFrames(1);
    EXPECT_EQ(WeaponWorld::Status(chara).m_AutoAttackTarget.get(), first);
}

TEST_F(AimTest, ShorterReachWeaponDropsATargetTheOtherChose) {
    Auto(10);
    w.Template("Weapon/Short",
               WeaponYaml("Short", "LongRangeWeapon", "    m_Range: 1\n    m_ShotPowoer: 2\n"));
    // Chara() has made only "Hand", so the second weapon gets a point of its own.
    C_CharaStatus::C_WeaponPoint p;
    p.m_Name = "Back";
    p.m_Obj = w.world->CreateGameObject("Back", chara->transform());
    WeaponWorld::Status(chara).m_WeaponPointList.push_back(p);
    w.Mount(chara, "Back", "Short");
    // 6 lies within the long weapon's reach of 10 but outside the short one's 2. Both write the
    // same m_AutoAttackTarget, so the last to update decides.
    w.Target("Mid", {6, 0, 0});
    w.world->RunFrames(1);
    // The long weapon picks it, the short one (updating after it) drops it again.
    EXPECT_FALSE(WeaponWorld::Status(chara).m_AutoAttackTarget);
}

TEST_F(AttackTest, AShotLeavesFromTheBodyWhenTheMuzzleIsInAWall) {
    // A character pressed against a wall: its muzzle (0.5 ahead of the body) pokes into it.
    eng::ContentErrors errors;
    // WeaponWorld's settings name no Map layer, so this must run before NameToLayer("Map") below.
    // The destructor of WeaponWorld puts the defaults back.
    eng::Settings::LoadFromText(
        "tags: [Chara_Player, Chara_Enemy, Map_Wall, Map_Floor]\nlayers: [Player, Enemy, Map]\n",
        "settings.yaml", errors);
    ASSERT_TRUE(errors.empty());
    // A startX of 0.5 is the muzzle, 0 the body. A wall from 0.3 to 1.5 covers the muzzle; one
    // starting at 0.8 lies ahead of it, so the shot still leaves from the muzzle.
    struct Case {
        const char* what;
        float wallFrom, wallTo;  // x span of the wall; none when equal
        float startX;
    } cases[] = {
        {"no wall", 0, 0, 0.5f},
        {"the muzzle inside the wall", 0.3f, 1.5f, 0},
        {"the wall beyond the muzzle", 0.8f, 1.5f, 0.5f},
    };
    auto* wo = Weapon("LongRangeWeapon", "    m_MagazineCountMax: 99\n    m_Range: 5\n");
    chara->GetComponent<eng::Rigidbody2D>()->SetIsKinematic(true);  // the wall does not push it away
    // The body then ends at 0.25, short of the nearest wall at 0.3, so only the muzzle is inside
    // it.
    chara->GetComponent<eng::CircleCollider2D>()->SetRadius(0.25f);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        eng::GameObject* wall = nullptr;
        if (k.wallTo > k.wallFrom) {
            wall = w.world->CreateGameObject("Wall");
            wall->SetTag("Map_Wall");
            wall->SetLayer(eng::Settings::NameToLayer("Map"));
            // A box is placed by its centre: the span 0.3 to 1.5 becomes centre 0.9 and width 1.2.
            wall->transform()->SetPosition({(k.wallFrom + k.wallTo) / 2, 0, 0});
            wall->AddComponent<eng::BoxCollider2D>()->SetSize({k.wallTo - k.wallFrom, 4});
        }
        // Gives the wall a frame to take effect and lets the previous case's shots go before they
        // are counted.
        w.world->RunFrames(1);
        int before = w.ShotCount();
        WeaponWorld::Request(wo);
        WeaponWorld::ObjStatus(chara).m_TargetPos = Vector3{-5, 0, 0};  // aimed away from the wall
        w.world->RunFrames(1);
        ASSERT_EQ(w.ShotCount(), before + 1);
        eng::GameObject* shot = w.bullets->children().back().get();
        // Checked in the frame the shot appears, before its impulse, so this is still the starting
        // point.
        EXPECT_NEAR(shot->transform()->position().x, k.startX, 0.05f);
        EXPECT_NEAR(shot->transform()->rotationZ(), 180, 0.01f) << "aimed from where it leaves";
        if (wall) w.world->DestroyImmediate(wall);
        // Destroy() waits for the end of a frame, so the list does not change while it is being
        // walked.
        for (auto& b : w.bullets->children()) w.world->Destroy(b.get());
    }
}

TEST_F(AimTest, NonPlayerAimsWhereItsAiPoints) {
    auto* wo = Auto(4);
    auto& c = WeaponWorld::Status(chara);
    c.m_Npc = true;
    c.m_AutoAttackModeFlg = false;
    // The character stands at the origin, so the aim comes out equal to this vector.
    c.m_AttackVec = Vector3{3, 4, 0};
    w.world->RunFrames(1);
    EXPECT_EQ(WeaponWorld::ObjStatus(chara).m_TargetPos, (Vector3{3, 4, 0}));
    EXPECT_FALSE(wo->m_UI_TargetCir);
}

TEST_F(AimTest, ManualCursorGrowsWithTheTiltAndShrinksAwayOnRelease) {
    struct Case {
        // Both rows fit a square law in the tilt: scale 0.5 + 1.5 * 0.5 * 0.5 = 0.875 and removal
        // 0.13 * 0.25 = 0.0325 s for half tilt, 2 and 0.13 s for full tilt.
        Vector3 stick;
        float scale, removal;
    } cases[] = {{{1, 0, 0}, 2.f, 0.13f}, {{0, 0.5f, 0}, 0.875f, 0.0325f}};
    for (const auto& k : cases) {
        auto* wo = Auto(4);
        auto& c = WeaponWorld::Status(chara);
        auto& o = WeaponWorld::ObjStatus(chara);
        c.m_AutoAttackModeFlg = false;
        c.m_ManualAttackFlg = true;
        c.m_AttackVec = k.stick;
        for (int i = 0; i < 80; ++i) {  // the tweens restart every frame: they close in
            o.m_PushFlg = C_ObjectStatus::PushFlg::PushLong;
            w.world->RunFrames(1);
        }
        ASSERT_TRUE(wo->m_UI_TargetCir);
        eng::GameObject* cursor = wo->m_UI_TargetCir.get();
        EXPECT_NEAR(cursor->transform()->localScale().x, k.scale, 0.01);
        Vector3 aim = chara->transform()->position() + k.stick;
        EXPECT_NEAR(Vector3::Distance(cursor->transform()->position(), aim), 0, 0.01)
            << "the cursor sits on the aim";
        EXPECT_EQ(o.m_TargetPos, aim) << "shots go where the cursor is";
        // A reference apart from the weapon's, to tell whether the cursor object itself still
        // exists.
        eng::Ref<eng::GameObject> gone(cursor);
        c.m_ManualAttackFlg = false;
        o.m_PushFlg = C_ObjectStatus::PushFlg::NonPush;
        w.world->RunFrames(1);
        // One frame is 0.1 s: the 0.13 s removal cannot be over yet, while the 0.0325 s one may
        // be.
        if (k.removal > 0.1f) {
            EXPECT_TRUE(gone) << "still shrinking";
        }
        // 0.13 s rounds up to 2 frames and 0.0325 s to 1, plus one more for the removal itself.
        w.world->RunFrames(static_cast<int>(std::ceil(k.removal / 0.1f)) + 1);
        EXPECT_FALSE(gone) << "removed after " << k.removal << " s";
        // The next case mounts a new weapon on the same point, so this one is given a frame to
        // disappear.
        w.world->Destroy(wo->gameObject());
        w.world->RunFrames(1);
    }
}

TEST_F(AimTest, DestroyingTheWeaponTakesItsCursorAlong) {
    auto* wo = Auto(4);
    auto& c = WeaponWorld::Status(chara);
    c.m_AutoAttackModeFlg = false;
    c.m_ManualAttackFlg = true;
    c.m_AttackVec = Vector3{1, 0, 0};
    WeaponWorld::ObjStatus(chara).m_PushFlg = C_ObjectStatus::PushFlg::PushLong;
    w.world->RunFrames(1);
    // Copied out while the weapon exists, as its own member cannot be read after the destruction
    // below.
    eng::Ref<eng::GameObject> cursor = wo->m_UI_TargetCir;
    ASSERT_TRUE(cursor);
    w.world->Destroy(wo->gameObject());
    w.world->RunFrames(2);
    EXPECT_FALSE(cursor);
}

TEST_F(AttackTest, WeaponWithoutCharacterDoesNothing) {
    w.Template("Weapon/W", WeaponYaml("W", "LongRangeWeapon", "    m_MagazineCountMax: 9\n"));
    // Created straight from the template instead of through Mount(), so it belongs to no
    // character. Request() goes through Character and cannot be used, so the flag is raised
    // directly.
    eng::GameObject* loose = eng::Instantiate(eng::PrefabRef("Prefab/Weapon/W"), Vector3{}, 0);
    auto* wo = loose->GetComponent<C_WeaponObj>();
    w.world->RunFrames(1);
    wo->m_ShotFlg = true;
    w.world->RunFrames(3);
    EXPECT_EQ(w.ShotCount(), 0);
    EXPECT_TRUE(wo->m_ShotFlg);
}

}  // namespace
