// The per-emitter operations and the sharing of emitters between copied records.
#include "characters/weapon_status.h"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <cmath>
#include <type_traits>

#include "weapons/weapon_manager.h"

using WS = TovrelEditer::C_WeaponStatus;

namespace {

// Angles in degrees: `expected` is the rotation after one call that starts from `now`.
struct SpinCase {
    float now, speed, expected;
};

TEST(EmitterSpin, WrapsToZeroUpwardsAndTo360Downwards) {
    const SpinCase cases[] = {
        {350, 20, 0},    // above 360: back to 0, not to 10
        {10, -20, 360},  // below 0: up to 360, not to 350
        {350, 10, 360},  // exactly 360 is not above 360
        {0, 0, 0},      {90, 45, 135},
    };
    for (const auto& c : cases) {
        WS::C_BulletObj e;
        e.m_NowRot = c.now;
        e.m_RotSpeed = c.speed;
        // One call adds the whole speed without any frame time: 90 + 45 gives 135.
        e.ShotRotate();
        EXPECT_FLOAT_EQ(e.GetNowRot(), c.expected) << c.now << " + " << c.speed;
    }
}

// results[i] is the answer expected from call i + 1, so its length also sets the number of calls.
struct ChargeCase {
    const char* what;
    float chargeTime, dt;
    std::vector<bool> results;
};

TEST(EmitterCharge, ReportsReadyOnceTheChargeReachesTheTime) {
    // In the second case the charge runs 0.02, 0.04, 0.06, so the third call is the first to pass
    // 0.05. The fourth is still true because reporting ready does not empty the charge. 0.25 and
    // 0.5 are exact in binary, which makes the equality in the last case reliable.
    const ChargeCase cases[] = {
        {"no charge time fires every call", 0, 0.02f, {true, true, true}},
        {"0.05 at 0.02 per call", 0.05f, 0.02f, {false, false, true, true}},
        {"exactly reaching the time counts", 0.5f, 0.25f, {false, true}},
    };
    for (const auto& c : cases) {
        // The charge builds up inside the emitter, so each case needs a fresh one.
        WS::C_BulletObj e;
        e.m_ShotChargeTime = c.chargeTime;
        for (size_t i = 0; i < c.results.size(); ++i)
            EXPECT_EQ(e.Charge(nullptr, c.dt), c.results[i]) << c.what << ", call " << i + 1;
    }
}

TEST(EmitterWave, UsesThePhaseBeforeTheStepAndWrapsAt360) {
    WS::C_BulletObj e;
    e.m_WaveDifSinAngle = 359.5f;
    e.m_WaveSpeed = 1;
    e.m_Deflection = 10;
    EXPECT_EQ(e.GetWaveDiflection(), 0) << "a fresh emitter's first shot uses the stored offset";
    // The offset comes from the old phase, 359.5, and only then does the phase step to 360.5 and
    // wrap to 0.5.
    e.UpdateWaveDiflection();
    EXPECT_NEAR(e.GetWaveDiflection(), 10 * std::sin(359.5f), 1e-4);
    EXPECT_NEAR(e.m_WaveDifSinAngle, 0.5f, 1e-4);
}

TEST(EmitterWave, StandingWaveRepeatsTheFirstPhase) {
    WS::C_BulletObj e;
    e.m_WaveDifSinAngle = 1.2f;
    e.m_Deflection = 10;
    e.m_WaveSpeed = 0;
    // With speed 0 the phase stays at 1.2, so each update gives the same offset, about 9.32.
    for (int i = 0; i < 3; ++i) {
        e.UpdateWaveDiflection();
        EXPECT_NEAR(e.GetWaveDiflection(), 10 * std::sin(1.2f), 1e-5);
    }
}

TEST(EmitterWave, NegativePhaseKeepsItsSignWhenWrapping) {
    WS::C_BulletObj e;
    e.m_WaveDifSinAngle = -359;
    e.m_WaveSpeed = -2;
    // -359 - 2 = -361, which wraps to -1. Moving it into the range 0 to 360 would give 359
    // instead.
    e.UpdateWaveDiflection();
    EXPECT_NEAR(e.m_WaveDifSinAngle, -1, 1e-4);
}

TEST(EmitterInterval, FiresWhenTheTimerIsAtOrBelowZero) {
    WS::C_BulletObj e;
    e.m_ShotInterval = 0.25f;
    EXPECT_TRUE(e.GetTimerEnd()) << "a fresh emitter may fire";
    e.SetShotInterval();
    // From 0.25 the timer runs 0.15, 0.05, -0.05, -0.15, so the third countdown is the first to
    // allow a shot.
    std::vector<bool> ends;
    for (int i = 0; i < 4; ++i) {
        e.TimerCountDown(0.1f);
        ends.push_back(e.GetTimerEnd());
    }
    EXPECT_EQ(ends, (std::vector<bool>{false, false, true, true}));
    // Set by hand because steps of 0.1 from 0.25 never land on 0.
    e.m_NowTimer = 0;
    EXPECT_TRUE(e.GetTimerEnd()) << "exactly 0 counts as run out";
}

TEST(WeaponStatusSetAll, SharesEmittersAndCopiesTheRest) {
    WS a, b;
    a.m_WeaponNameJp = "ハンドガン";
    a.m_Range = 0.75f;
    a.m_AttackTiming = WS::AttackTiming::PushEnd;
    a.m_WeaponCategory = WS::en_WeaponCategory::SniperRifle;
    a.m_BulletObjList.emplace_back();
    a.m_BulletObjList[0]->m_ShotInterval = 0.25f;
    b.m_BulletObjList.emplace_back();  // replaced, not kept
    b.SetAll(a);
    EXPECT_EQ(b.m_WeaponNameJp, "ハンドガン");
    EXPECT_EQ(b.m_Range, 0.75f);
    EXPECT_EQ(b.m_AttackTiming, WS::AttackTiming::PushEnd);
    EXPECT_EQ(b.m_WeaponCategory, WS::en_WeaponCategory::SniperRifle);
    // One element, not two: the list of b is replaced, not added to.
    ASSERT_EQ(b.m_BulletObjList.size(), 1u);
    // Firing through one record starts the other's interval timer too.
    b.m_BulletObjList[0]->SetShotInterval();
    EXPECT_FALSE(a.m_BulletObjList[0]->GetTimerEnd());
    EXPECT_TRUE(a.m_BulletObjList[0].SameAs(b.m_BulletObjList[0]));
}

TEST(WeaponStatusSetAll, OntoItselfKeepsItsEmitters) {
    WS a;
    a.m_BulletObjList.emplace_back();
    a.m_BulletObjList.emplace_back();
    // Clearing the target before reading the source would leave 0 emitters here, and appending
    // would leave 4.
    a.SetAll(a);
    EXPECT_EQ(a.m_BulletObjList.size(), 2u);
}

// Gives every number, flag and text of a record a value unlike its default and unlike the others.
struct FillVisitor {
    int n = 0;
    template <class T>
    void operator()(const char* name, T& f) {
        // Counts skipped fields as well, so a number's value follows from its position in the
        // declaration.
        ++n;
        // bool must be tested first, since it is arithmetic too and would otherwise become true
        // whatever its default. Fields of other types, such as enums and lists, keep their values.
        if constexpr (std::is_same_v<T, bool>) f = !f;
        else if constexpr (std::is_arithmetic_v<T>) f = static_cast<T>(n);
        else if constexpr (std::is_same_v<T, std::string>) f = name;
    }
};

template <class R>
std::string Dump(const R& r) {
    // Comparing records as YAML text needs no operator== and shows the differing field when a test
    // fails. The returned string is a copy, so it outlives the emitter.
    YAML::Emitter out;
    eng::DumpVisitor d(out);
    d.Write(r);
    return out.c_str();
}

// Copying a record copies every field its declaration names: a field added to the record but
// left out of the copy shows here.
TEST(WeaponStatusSetAll, CopiesEveryDeclaredField) {
    WS a, b;
    FillVisitor fill;
    a.Fields(fill);
    b.SetAll(a);
    EXPECT_EQ(Dump(b), Dump(a));

    C_WeaponManager::C_RandomWeaponStatus ra, rb;
    FillVisitor fillRandom;
    ra.Fields(fillRandom);
    // FillVisitor does not touch template references, so this one gets its value by hand.
    ra.m_BaseObj.path = "Prefab/Parts/Base";
    rb.SetAll(ra);
    EXPECT_EQ(Dump(rb), Dump(ra));
    // Guards the comparison above: two records left at their defaults would also be equal.
    EXPECT_NE(Dump(rb), Dump(C_WeaponManager::C_RandomWeaponStatus{}));
}

TEST(SharedRecordCopy, ACopiedHandleOwnsAFreshRecord) {
    // Cloning a weapon template copies its lists: every instance must own its emitters.
    WS::BulletObjList list(1);
    list[0]->m_NowTimer = 3;
    // A plain copy clones each record behind its handle, whereas SetAll hands over the same ones.
    WS::BulletObjList copy = list;
    copy[0]->m_NowTimer = 0;
    EXPECT_EQ(list[0]->m_NowTimer, 3);
    EXPECT_FALSE(copy[0].SameAs(list[0]));
}

}  // namespace
