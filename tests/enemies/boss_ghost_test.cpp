/*
 * Checks a boss that changes its behaviour as its hit points fall, and a ghost mode that is
 * charged up and runs out again. For the boss, the hit points in percent start phases, the current
 * phase supplies weighted variants, and a chosen variant sets an animator parameter and a weapon
 * slot for a drawn time. For the ghost, a request flag fills a charge, a full charge switches
 * flight, lights, particles and animation together, and a separate ghost time delays the way back.
 * The tests write the inputs by hand, step frames and read the outcome, so their numbers depend on
 * frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include "enemies/boss_action_change.h"
#include "enemies/enemy_report.h"
#include "enemies/ghost_mode.h"
#include "enemy_world.h"
#include "platform/animation/animator.h"
#include "platform/ui/ui.h"

using namespace eng;
using namespace enemy_test;
using Boss = C_BossActionChange;

namespace {

// The two parts of time are the shortest and the longest duration of the variant, so equal parts
// such as {1, 1} give a fixed length and take chance out of a test.
Boss::C_ChangeBossAnime Variant(float rate, int anime, Vector2 time, int slot) {
    Boss::C_ChangeBossAnime v;
    v.m_Rate = rate;
    v.m_AnimeID = anime;
    v.m_Time = time;
    v.m_ChangeWeaponSlot = slot;
    return v;
}
// The threshold hp is in percent of the maximum, not in points. With inCheck false the phase is
// left out of the threshold check and does not start by falling hit points.
Boss::C_BossAction Phase(float hp, std::vector<Boss::C_ChangeBossAnime> variants, bool inCheck = true) {
    Boss::C_BossAction p;
    p.m_ActionChangeHp = hp;
    p.m_ActionChangeHpFlg = inCheck;
    p.m_ChangeBossAnimeList = std::move(variants);
    return p;
}

struct BossTest : EnemyWorldTest {
    Boss* boss = nullptr;
    Animator* animator = nullptr;
    ProgressBar* gauge = nullptr;

    // The component is added and wired last, when the character, the weapon points and the gauge
    // it refers to exist. No frame runs in here, so a test can still change hit points or fields
    // before the boss first sees them.
    void MakeBoss(std::vector<Boss::C_BossAction> phases, bool withAnimator = true) {
        MakeChara({0, 0});
        chara->SetName("Boss_Test");
        objSt->m_BossFlg = true;
        // Slot indices are bounded by the number of weapon points.
        for (const char* n : {"CannonL", "CannonR"}) {
            C_CharaStatus::C_WeaponPoint p;
            p.m_Name = n;
            status->m_WeaponPointList.push_back(p);
        }
        // Without an animator the member stays null and the boss is given that null, which is the
        // case one of the tests is after.
        if (withAnimator) {
            animator = chara->AddComponent<Animator>();
            ContentErrors errors;
            // The default of 5 is used by no variant in these tests, so reading 5 means that the
            // boss has not written the parameter.
            auto c = AnimatorController::Parse(R"(
parameters: [{name: AnimePM_BossAction, type: Int, default: 5}]
states: [{name: Idle}]
)",
                                               "Boss.yaml", errors);
            ASSERT_TRUE(c);
            animator->SetRuntimeController(c);
        }
        gauge = world.CreateGameObject("Gauge")->AddComponent<ProgressBar>();
        boss = chara->AddComponent<Boss>();
        boss->m_ChangeParameterName = "AnimePM_BossAction";
        boss->m_CharaAnimator = animator;
        boss->m_UIHPBar = gauge;
        boss->m_ObjectStatus = objSt;
        boss->m_BossActionList = std::move(phases);
    }
    // Works from the current maximum, so a test that changes m_HitPointMAX has to do that first.
    void SetPercent(float p) { objSt->m_HitPoint = objSt->m_HitPointMAX * p / 100.f; }
};

// ---------------------------------------------------------------- phases

TEST_F(BossTest, TheGaugeShowsTheHitPointsInPercent) {
    MakeBoss({});
    objSt->m_HitPointMAX = 400;
    objSt->m_HitPoint = 300;
    Frame();
    EXPECT_FLOAT_EQ(gauge->currentPercent(), 75);
}

TEST_F(BossTest, APhaseStartsWhenTheHitPointsReachItsThreshold) {
    MakeBoss({Phase(100, {Variant(1, 1, {1, 1}, 0)}), Phase(50, {Variant(1, 2, {1, 1}, 1)})});
    Frame();
    EXPECT_EQ(boss->nowPhaseIndex(), 0) << "a phase at 100 percent starts at full health";
    SetPercent(50.5f);
    // 50.5 is just above the threshold of 50, so the second phase must not start yet; with the
    // step to 50 this pins the comparison to "at or below".
    Frame();
    EXPECT_EQ(boss->nowPhaseIndex(), 0);
    SetPercent(50);
    Frame();
    EXPECT_EQ(boss->nowPhaseIndex(), 1) << "at or below the threshold";
    EXPECT_TRUE(boss->m_BossActionList[1].m_HpFlg);
    ASSERT_NE(boss->m_BossNowAction, nullptr);
    EXPECT_EQ(boss->m_BossNowAction, &boss->m_BossActionList[1]);
    SetPercent(100);  // healing does not go back
    Frame();
    EXPECT_EQ(boss->nowPhaseIndex(), 1);
}

TEST_F(BossTest, OneBigHitStartsBothPhasesAndTheLastInListOrderIsCurrent) {
    // 80 percent is above both thresholds, so no phase is current and the index is -1. The fall to
    // 25 passes 70 and 30 within one frame: both phases are marked as started, and the later one
    // in the list wins.
    MakeBoss({Phase(70, {Variant(1, 1, {1, 1}, 0)}), Phase(30, {Variant(1, 2, {1, 1}, 0)})});
    SetPercent(80);
    Frame();
    EXPECT_EQ(boss->nowPhaseIndex(), -1);
    EXPECT_EQ(boss->m_BossNowAction, nullptr);
    SetPercent(25);
    Frame();
    EXPECT_TRUE(boss->m_BossActionList[0].m_HpFlg);
    EXPECT_TRUE(boss->m_BossActionList[1].m_HpFlg);
    EXPECT_EQ(boss->nowPhaseIndex(), 1);
}

TEST_F(BossTest, APhaseOutsideTheThresholdCheckNeverStarts) {
    MakeBoss({Phase(90, {Variant(1, 1, {1, 1}, 0)}, false)});
    SetPercent(1);
    Frame(5);
    EXPECT_EQ(boss->nowPhaseIndex(), -1);
    EXPECT_FALSE(boss->m_BossActionList[0].m_HpFlg);
}

TEST_F(BossTest, TheFirstVariantIsChosenTheFrameAfterThePhaseStarts) {
    MakeBoss({Phase(100, {Variant(1, 3, {2, 2}, 1)})});
    Frame();
    EXPECT_EQ(animator->GetInteger("AnimePM_BossAction"), 5) << "not yet in the frame the phase starts";
    // Choosing the variant takes a second frame because the first one only makes the phase
    // current.
    Frame();
    EXPECT_EQ(animator->GetInteger("AnimePM_BossAction"), 3);
    EXPECT_EQ(status->m_NowCharaWeapon, 1);
}

TEST_F(BossTest, AVariantWithAnimeIDZeroOnlyChangesTheWeaponSlot) {
    MakeBoss({Phase(100, {Variant(1, 0, {1, 1}, 1)})});
    Frame(2);
    EXPECT_EQ(animator->GetInteger("AnimePM_BossAction"), 5);
    EXPECT_EQ(status->m_NowCharaWeapon, 1);
}

TEST_F(BossTest, WithoutAParameterNameOrAnimatorOnlyTheSlotChanges) {
    MakeBoss({Phase(100, {Variant(1, 4, {1, 1}, 1)})}, false);
    // MakeBoss fills in the name, so it is cleared afterwards and before the first frame can use
    // it.
    boss->m_ChangeParameterName = "";
    Frame(2);
    EXPECT_EQ(status->m_NowCharaWeapon, 1);
}

TEST_F(BossTest, AVariantLastsBetweenItsTwoTimes) {
    MakeBoss({Phase(100, {Variant(1, 1, {2, 5}, 0)})});
    Frame(2);
    // The frame that draws a time has already taken one step off it when the test reads it, so
    // 1/60 s is added back. A draw of 2 s reads about 1.983.
    std::vector<float> draws{boss->changeTime() + 1.f / 60};
    float prev = boss->changeTime();
    for (int i = 0; i < 120 * 60; ++i) {
        Frame();
        // The timer only falls while a variant runs, so a rise from one frame to the next marks a
        // new draw.
        if (boss->changeTime() > prev) draws.push_back(boss->changeTime() + 1.f / 60);
        prev = boss->changeTime();
    }
    float lo = 10, hi = 0;
    for (float d : draws) {
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    EXPECT_GE(lo, 2 - 1e-4f);
    EXPECT_LE(hi, 5 + 1e-4f);
    // An even draw between 2 and 5 s has a mean of 3.5 s, so 120 s hold about 34 variants. The
    // tolerance of 0.4 s covers the chance in so small a sample.
    EXPECT_NEAR(120.f / draws.size(), 3.5f, 0.4f) << "about one change every 3.5 s";
}

TEST_F(BossTest, ANewPhaseWaitsForTheRunningVariantToEnd) {
    // The first variant lasts exactly 3 s, so the frame counts below are not left to chance.
    MakeBoss({Phase(100, {Variant(1, 1, {3, 3}, 0)}), Phase(50, {Variant(1, 2, {1, 1}, 1)})});
    Frame(2);
    ASSERT_EQ(animator->GetInteger("AnimePM_BossAction"), 1);
    SetPercent(40);
    Frame(60);
    EXPECT_EQ(boss->nowPhaseIndex(), 1);
    EXPECT_EQ(animator->GetInteger("AnimePM_BossAction"), 1) << "1 s into a 3 s variant";
    // Together with the 60 frames before, this makes 185 frames or about 3.08 s, just past the end
    // of the running variant.
    Frame(125);
    EXPECT_EQ(animator->GetInteger("AnimePM_BossAction"), 2);
    EXPECT_EQ(status->m_NowCharaWeapon, 1);
}

struct WeightCase {
    // The rates need not add up to 1; shares holds what each rate is of their sum, for example 1
    // and 3 give 1/4 and 3/4.
    std::vector<float> rates;
    std::vector<float> shares;
};
class VariantWeightTest : public ::testing::TestWithParam<WeightCase> {};
TEST_P(VariantWeightTest, VariantsAreDrawnInProportionToTheirRates) {
    std::vector<Boss::C_ChangeBossAnime> variants;
    for (float r : GetParam().rates) variants.push_back(Variant(r, 1, {1, 1}, 0));
    // The fixed seed makes the counts the same in each run, so the tolerance of 0.02 cannot fail
    // by chance now and then.
    Random::InitState(3);
    std::vector<int> counts(variants.size());
    const int n = 8000;
    for (int i = 0; i < n; ++i) ++counts[Boss::DrawVariant(variants)];
    for (size_t i = 0; i < counts.size(); ++i)
        EXPECT_NEAR(counts[i] / float(n), GetParam().shares[i], 0.02f) << "variant " << i;
}
// The row {0, 1} covers a variant with rate 0, which should hardly be drawn, and the row {2} a
// list with a single choice.
INSTANTIATE_TEST_SUITE_P(Table, VariantWeightTest,
                         ::testing::Values(WeightCase{{1, 3}, {0.25f, 0.75f}},
                                           WeightCase{{1, 1, 2}, {0.25f, 0.25f, 0.5f}},
                                           WeightCase{{0, 1}, {0, 1}}, WeightCase{{2}, {1}}));

TEST_F(BossTest, TheRunReportKeepsThePhaseAndHitPoints) {
    // The report is shared by the whole process, so entries from earlier tests have to go first.
    purro::enemies::ResetStats();
    MakeBoss({Phase(100, {Variant(1, 1, {1, 1}, 0)}), Phase(40, {Variant(1, 2, {1, 1}, 0)})});
    // 70 of 200 points are 35 percent, below both thresholds, so the second phase is current at
    // once. The report gives it as 2 because it counts phases from 1, while nowPhaseIndex counts
    // from 0.
    objSt->m_HitPointMAX = 200;
    objSt->m_HitPoint = 70;
    Frame();
    const auto& b = purro::enemies::Bosses().at("Boss_Test");
    EXPECT_EQ(b.phase, 2);
    EXPECT_FLOAT_EQ(b.hit_points, 70);
}

// ---------------------------------------------------------------- ghost mode

struct GhostTest : EnemyWorldTest {
    C_GhostMode* ghost = nullptr;
    GameObject *particle, *charge, *eye, *normal, *ghostLight;
    Animator* animator = nullptr;
    Rigidbody2D* body = nullptr;

    // changeTime is how many seconds of charging make a ghost, and ghostMax is how long the ghost
    // lasts after the release.
    void MakeGhost(float changeTime, float ghostMax) {
        MakeChara({0, 0}, true);
        body = chara->GetComponent<Rigidbody2D>();
        status->m_GravityScale = 1;
        // The children start switched off, so one that is found active was switched on by the
        // component. This holds for the normal light too, which is why the first check comes after
        // a frame.
        auto child = [&](const char* n) {
            auto* go = world.CreateGameObject(n, chara->transform());
            go->SetActive(false);
            return go;
        };
        particle = child("GhostParticle");
        charge = child("ChargeParticle");
        eye = child("GhostEye");
        normal = child("NormalLight");
        ghostLight = child("GhostLight");
        animator = chara->AddComponent<Animator>();
        ContentErrors errors;
        auto c = AnimatorController::Parse(
            "parameters: [{name: AnimePM_GhostModeIdle, type: Bool}]\nstates: [{name: Idle}]\n", "Ghost.yaml",
            errors);
        animator->SetRuntimeController(c);
        ghost = chara->AddComponent<C_GhostMode>();
        ghost->m_GetGhostParticle = particle;
        ghost->m_GetGhostChargeParticle = charge;
        ghost->m_GetGhostEye = eye;
        ghost->m_GetCharaNormalLight = normal;
        ghost->m_GetCharaGhostLight = ghostLight;
        ghost->m_CharaAnimator = animator;
        ghost->m_ChangeTime = changeTime;
        ghost->m_GhostTimerMAX = ghostMax;
    }
    // Rounds to the nearest frame, since a plain cast would cut a product such as 311.9999 down to
    // 311 and lose a frame.
    void Seconds(float s) { world.RunFrames(static_cast<int>(std::lround(s * 60))); }
    // The outward signs have to change together with IsGhost: the normal light is the only one
    // that goes the opposite way. The charge particle is left out because it follows the charge
    // and not the ghost.
    void ExpectGhost(bool on, const char* when) {
        EXPECT_EQ(ghost->IsGhost(), on) << when;
        EXPECT_EQ(status->m_FlyFlg, on) << when;
        EXPECT_EQ(particle->activeSelf(), on) << when;
        EXPECT_EQ(eye->activeSelf(), on) << when;
        EXPECT_EQ(ghostLight->activeSelf(), on) << when;
        EXPECT_EQ(normal->activeSelf(), !on) << when;
        EXPECT_EQ(animator->GetBool("AnimePM_GhostModeIdle"), on) << when;
    }
};

TEST_F(GhostTest, TenSecondsOfChargeMakeAFlyingGhostThatOutlastsTheReleaseByTheGhostTime) {
    MakeGhost(10, 3);
    world.RunFrames(1);
    ExpectGhost(false, "at rest");
    ghost->m_GhostFlg = true;
    Seconds(5);
    EXPECT_TRUE(charge->activeSelf()) << "the charge shows while it grows";
    ExpectGhost(false, "half charged");
    // 5 + 5.2 = 10.2 s of charging, a little more than the 10 s needed, so that rounding in the
    // timer does not matter.
    Seconds(5.2f);
    ExpectGhost(true, "charged");
    EXPECT_FALSE(charge->activeSelf());
    Seconds(4);
    ExpectGhost(true, "still held");
    ghost->m_GhostFlg = false;
    Seconds(2.8f);
    ExpectGhost(true, "the ghost time after the release");
    // 2.8 + 0.4 = 3.2 s since the release, past the ghost time of 3 s.
    Seconds(0.4f);
    ExpectGhost(false, "3 s after the release");
}

TEST_F(GhostTest, AReleasedHalfChargeDrainsAsLongAsItGrewWithoutAGhost) {
    MakeGhost(10, 3);
    ghost->m_GhostFlg = true;
    Seconds(6);
    ghost->m_GhostFlg = false;
    // A charge of 6 s drains in about 6 s, so it must still be showing in each of these 5 s.
    // Checking frame by frame also catches a short flicker.
    for (int i = 0; i < 5 * 60; ++i) {
        world.RunFrames(1);
        ASSERT_TRUE(charge->activeSelf()) << "shown all the while it drains, frame " << i;
        ASSERT_FALSE(ghost->IsGhost());
    }
    // 5 + 1.2 = 6.2 s of draining is enough for the 6 s of charge, and the count has to stop at
    // exactly 0 instead of running below it.
    Seconds(1.2f);
    EXPECT_FLOAT_EQ(ghost->m_ChangeTimeCount, 0);
    EXPECT_FALSE(charge->activeSelf());
    EXPECT_FALSE(status->m_FlyFlg);
}

TEST_F(GhostTest, TheChargeIsHeldStillWhileGhostTimeIsLeft) {
    MakeGhost(1, 2);
    ghost->m_GhostFlg = true;
    Seconds(1.1f);
    ASSERT_TRUE(ghost->IsGhost());
    // The request is still on here, so without the hold the count would change during the next
    // second.
    const float held = ghost->m_ChangeTimeCount;
    Seconds(1);
    EXPECT_FLOAT_EQ(ghost->m_ChangeTimeCount, held);
}

TEST_F(GhostTest, AnimationEventsDriveTheChargeRequest) {
    MakeGhost(1, 1);
    // Animation events call a method by its name, so the test goes through the registered type and
    // not through a direct call. Renaming the registered method would break this look-up.
    const auto* fn = C_GhostMode::StaticType().FindMethod("SetGhostFlg");
    ASSERT_NE(fn, nullptr);
    (*fn)(ghost, MethodArg{true});
    EXPECT_TRUE(ghost->m_GhostFlg);
}

}  // namespace
