/*
 * Runs coroutines on a component and checks in which frame each wait ends and what stops a routine
 * early. StartCoroutine runs the body up to its first wait, and the world's frames then resume it
 * until it returns, throws, is stopped or loses its active object. Time scale is global state, so
 * the test that changes it sets it back. The last test covers seeding and the ranges of Random.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "support/test_components.h"

using namespace eng;
using testing_support::Hooked;

namespace {

struct RoutineTest : ::testing::Test {
    // The frame numbers expected below rest on steps of 0.1 s.
    World world{WorldConfig{.fixedDeltaTime = 0.1f, .createSystems = false}};
    // Declared after world because its initializer already uses it.
    Hooked* owner = world.CreateGameObject("Owner")->AddComponent<Hooked>();
};

// Holds a reference to log across its waits, so the vector must outlive the routine.
Routine Steps(std::vector<std::string>& log) {
    log.push_back("begin");
    co_await NextFrame();
    log.push_back("frame " + std::to_string(Time::frameCount()));
    co_await WaitSeconds(0.3f);
    log.push_back("game " + std::to_string(Time::frameCount()));
    co_await WaitRealtime(0.2f);
    log.push_back("real " + std::to_string(Time::frameCount()));
}

// Never ends by itself. n goes up once at the start and once per resumed frame, so after two
// frames it is 3.
Routine Counter(int& n) {
    for (;;) {
        ++n;
        co_await NextFrame();
    }
}

}  // namespace

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenInFrames) {
    std::vector<std::string> log;
    owner->StartCoroutine(Steps(log));
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    world.RunFrames(10);
    // frame 1 resumes the frame wait; 0.3 s of game time later is frame 4; 0.2 s of real time later frame 6.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "frame 1", "game 4", "real 6"}));
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineTest, GameTimeWaitsStandStillAtTimeScaleZeroRealTimeOnesDoNot) {
    std::vector<std::string> a, b;
    // The list is a parameter because parameters are stored with the coroutine, while captures
    // would stay in the lambda object.
    auto gameWait = [](std::vector<std::string>& l) -> Routine {
        co_await WaitSeconds(0.2f);
        l.push_back("done");
    };
    auto realWait = [](std::vector<std::string>& l) -> Routine {
        co_await WaitRealtime(0.2f);
        l.push_back("done");
    };
    owner->StartCoroutine(gameWait(a));
    owner->StartCoroutine(realWait(b));
    Time::SetTimeScale(0);
    // Five frames are 0.5 s of real time, enough for realWait, but no game time at all at scale 0.
    world.RunFrames(5);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(b.size(), 1u);
    Time::SetTimeScale(1);
    world.RunFrames(3);
    EXPECT_EQ(a.size(), 1u);
}

TEST_F(RoutineTest, WaitUntilChecksEveryFrame) {
    bool go = false;
    int after = 0;
    auto r = [](bool& flag, int& out) -> Routine {
        co_await WaitUntil{[&flag] { return flag; }};
        out = static_cast<int>(Time::frameCount());
    };
    owner->StartCoroutine(r(go, after));
    world.RunFrames(3);
    EXPECT_EQ(after, 0);
    go = true;
    world.RunFrames(1);
    // go was set after frame 3, so frame 4 is the first to see it.
    EXPECT_EQ(after, 4);
}

TEST_F(RoutineTest, StoppedWithTheirObjectAndOnDeactivation) {
    int n = 0;
    owner->StartCoroutine(Counter(n));
    world.RunFrames(2);
    EXPECT_EQ(n, 3);
    owner->gameObject()->SetActive(false);
    owner->gameObject()->SetActive(true);
    world.RunFrames(2);
    EXPECT_EQ(n, 3) << "deactivation stops routines for good";
    int m = 0;
    owner->StartCoroutine(Counter(m));
    world.Destroy(owner->gameObject());
    world.RunFrames(2);
    EXPECT_EQ(m, 2) << "one more frame runs before the object goes";
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineTest, StopCoroutineAndStartOnInactiveObject) {
    int n = 0;
    RoutineId id = owner->StartCoroutine(Counter(n));
    owner->StopCoroutine(id);
    world.RunFrames(2);
    // The single count comes from StartCoroutine itself, which ran the body up to its first wait.
    EXPECT_EQ(n, 1);
    owner->gameObject()->SetActive(false);
    LogCapture log;
    EXPECT_FALSE(owner->StartCoroutine(Counter(n)));
    EXPECT_TRUE(log.Contains("inactive"));
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutine) {
    auto bad = []() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("boom");
    };
    int n = 0;
    owner->StartCoroutine(bad());
    owner->StartCoroutine(Counter(n));
    LogCapture log;
    world.RunFrames(3);
    EXPECT_TRUE(log.Contains("boom"));
    // One at the start and three frames make 4: the throw in bad neither stops this routine nor
    // escapes from RunFrames.
    EXPECT_EQ(n, 4);
}

TEST(RandomTest, RangesAndSeeding) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 5));
    Random::InitState(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 5), first[i]);
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(3, 6);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 6) << "the upper bound of an integer range is excluded";
        sawMin = sawMin || v == 3;
        float f = Random::Range(-1.f, 1.f);
        EXPECT_GE(f, -1.f);
        EXPECT_LE(f, 1.f);
    }
    EXPECT_TRUE(sawMin);
    // An empty or reversed range returns its first argument.
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(5, 2), 5);
}
