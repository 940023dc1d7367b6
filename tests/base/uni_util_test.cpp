/*
 * Exercises the small shared helpers for timers, number text, random picks and object lookup,
 * together with the component that pauses physics bodies. The timer helpers take no time argument
 * of their own but read the current frame's delta, so a frame must run before they are called.
 * Pausable works in the same rhythm: its flag is only a request, and bodies are frozen or released
 * when the next frame runs.
 */
#include "base/uni_util.h"

#include <gtest/gtest.h>

#include <set>

#include "base/pausable.h"

using namespace eng;

namespace {
struct UtilTest : ::testing::Test {
    World world{WorldConfig{.createSystems = false}};
    void FrameOf(float dt) { world.Frame(dt); }
};
}  // namespace

TEST_F(UtilTest, CountdownsFollowFrameTime) {
    // Sets the delta of 0.016 s that the timer calls below use unless they are given their own
    // step.
    FrameOf(0.016f);
    float t = 0.01f;
    // The timer is changed in place and may go below zero: 0.01 - 0.016 leaves -0.006, with no
    // clamping to 0.
    EXPECT_TRUE(UniUtil::CheckSubTime(t));
    EXPECT_NEAR(t, -0.006f, 1e-6);
    float a = 0.99f;
    EXPECT_TRUE(UniUtil::CheckAddTime(a, 1));
    float b = 0.98f;
    EXPECT_FALSE(UniUtil::CheckAddTime(b, 1)) << "0.996 is not above 1";
    float c = 1;
    EXPECT_FALSE(UniUtil::CheckSubTime(c, 1.f)) << "exactly 0 has not run out";
    float d = 0;
    // Here 0.5 is the step and 0.4 the limit: 0 + 0.5 is above 0.4, so the result is true.
    EXPECT_TRUE(UniUtil::CheckSubTime(d, 0.5f, 0.4f)) << "the three-argument overload adds";
    EXPECT_FLOAT_EQ(d, 0.5f);
}

TEST(UniUtilFormat, ThousandsDigitsAndFractions) {
    struct Case {
        int v;
        const char* s;
    } cases[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1,000"},
                 {10000, "10,000"},
                 {-1234, "-1,234"},
                 {1234567, "1,234,567"},
                 {-2147483647 - 1, "-2,147,483,648"}};
    // The lowest int is among the cases because its positive counterpart does not fit in an int,
    // so a formatter that simply negates its input would overflow.
    for (auto& c : cases) EXPECT_EQ(UniUtil::Get3ketaFormatStr(c.v), c.s) << c.v;
    EXPECT_EQ(UniUtil::GetValueOfMaxStr(3, 10), "3/10");
    struct D {
        int n, digits;
    } ds[] = {{0, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3}, {-5, 1}, {1000000, 7}};
    // The sign is not counted and zero still has one digit, so -5 and 0 both give 1.
    for (auto& d : ds) EXPECT_EQ(UniUtil::GetDigit(d.n), d.digits) << d.n;
}

TEST(UniUtilRandom, RatesAndPicks) {
    // A fixed seed makes the draws repeatable, so the loose band of 400 to 600 hits cannot pass on
    // one run and fail on the next.
    Random::InitState(7);
    int hits50 = 0;
    for (int i = 0; i < 1000; ++i) {
        // The ends are exact, not just likely: over 1000 draws a rate of 0 never hits and 100
        // never misses.
        EXPECT_FALSE(UniUtil::CheckRate(0));
        EXPECT_TRUE(UniUtil::CheckRate(100));
        EXPECT_FALSE(UniUtil::CheckRate(0.f));
        hits50 += UniUtil::CheckRate(50);
    }
    EXPECT_GT(hits50, 400);
    EXPECT_LT(hits50, 600);
    std::vector<int> list{4, 5, 6};
    std::set<int> seen;
    for (int i = 0; i < 100; ++i) seen.insert(UniUtil::GetRandom(list));
    EXPECT_EQ(seen, (std::set<int>{4, 5, 6}));
    int x = 1, y = 2;
    UniUtil::ChangeValue(x, y);
    EXPECT_EQ(x, 2);
    std::vector<std::vector<int>> deep{{1, 2}};
    auto copy = UniUtil::DeepCopy(deep);
    // Writes to an inner list, because a copy that shared its inner lists would pass a check on
    // the outer one alone.
    copy[0][0] = 9;
    EXPECT_EQ(deep[0][0], 1);
}

TEST_F(UtilTest, ChildDestructionNowAndAtFrameEnd) {
    GameObject* p = world.CreateGameObject("P");
    for (int i = 0; i < 3; ++i) world.CreateGameObject("C", p->transform());
    // The children are gone when the call returns, with no frame run in between.
    UniUtil::DestroyImmediateChildObject(p->transform());
    EXPECT_EQ(p->transform()->childCount(), 0);
    GameObject* tagged = world.CreateGameObject("T");
    tagged->SetTag("Chara_Player");
    auto* rb = tagged->AddComponent<Rigidbody>();
    EXPECT_EQ(UniUtil::GetComponentWithTag<Rigidbody>("Chara_Player"), rb);
    // A tagged object without the component and a tag that nobody carries both give null, so
    // callers have to test the result.
    EXPECT_EQ(UniUtil::GetComponentWithTag<Pausable>("Chara_Player"), nullptr);
    EXPECT_EQ(UniUtil::GetComponentWithTag<Rigidbody>("Nobody"), nullptr);
}

TEST_F(UtilTest, PausableFreezesAndRestoresBodies) {
    GameObject* root = world.CreateGameObject("Root");
    auto* pause = root->AddComponent<Pausable>();
    auto make = [&](const char* n, Vector3 v) {
        auto* rb = world.CreateGameObject(n, root->transform())->AddComponent<Rigidbody>();
        rb->velocity = v;
        return rb;
    };
    Rigidbody* moving = make("Moving", {1, 0, 0});
    Rigidbody* asleep = make("Asleep", {});
    // Already asleep before the pause, so Pausable must leave it out of its list or it would be
    // woken on release.
    asleep->Sleep();
    Rigidbody* ignored = make("Ignored", {0, 2, 0});
    pause->ignoreGameObjects.push_back(ignored->gameObject());
    world.RunFrames(1);
    pause->pausing = true;
    world.RunFrames(1);
    // Only the moving body is recorded: one was asleep already and the other is on the ignore
    // list.
    ASSERT_EQ(pause->pausingRigidbodies.size(), 1u);
    EXPECT_TRUE(moving->IsSleeping());
    float x = moving->transform()->position().x;
    float y = ignored->transform()->position().y;
    // Setting the flag again must not record the frozen body a second time, now with its paused
    // state.
    pause->pausing = true;  // again: nothing new
    world.RunFrames(30);
    EXPECT_FLOAT_EQ(moving->transform()->position().x, x);
    EXPECT_GT(ignored->transform()->position().y, y) << "an ignored body keeps moving";
    pause->pausing = false;
    world.RunFrames(1);
    EXPECT_FALSE(moving->IsSleeping());
    // The velocity from before the pause comes back, so the body carries on as it was.
    EXPECT_EQ(moving->velocity, (Vector3{1, 0, 0}));
    EXPECT_TRUE(asleep->IsSleeping()) << "a body asleep before the pause is not woken";
}
