/*
 * Starts tweens on objects in a World, steps the world frame by frame and checks values, callback
 * order and handle state at exact frames. The easing tests call Evaluate directly, while the rest
 * start tweens through the DO calls and DelayedCall and act on the handles these return. The
 * expected numbers rest on frames of 1/60 s at time scale 1, so 0.5 s is 30 frames. Tweens ease
 * with OutQuad unless told otherwise, so tests that read a midway value as a plain fraction set
 * Linear first. Callbacks mostly capture locals by reference, so those locals have to outlive the
 * frames that run them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/tween/tween.h"

using namespace eng;

namespace {

// A label as the text and image components will be: colour, visible characters, text length.
class TweenTestLabel : public Component, public IColorTarget, public IVisibleCharacters {
    PURRO_COMPONENT(TweenTestLabel)
public:
    template <class V>
    void Fields(V&) {}
    Color color = Color::White();
    // A negative count means that the whole text shows: with length 10 the getter answers 10, not
    // -1. A test that types text out therefore has to set 0 first.
    int visible = -1;
    int length = 10;
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }
    int GetVisibleCharacters() const override { return visible < 0 ? length : visible; }
    void SetVisibleCharacters(int n) override { visible = n; }
    int GetCharacterCount() const override { return length; }
};

// Records the transform's x as seen in the per-frame and late hooks.
class TweenTestProbe : public Component {
    PURRO_COMPONENT(TweenTestProbe)
public:
    template <class V>
    void Fields(V&) {}
    // Each hook adds one entry per frame, so index 0 holds the first frame's x and the two lists
    // can be compared frame by frame.
    std::vector<float> inUpdate, inLate;
    std::function<void()> onFirstUpdate;
    void Update() override {
        // The exchange empties the member before the call, so the action runs once even though
        // Update comes back in later frames. It runs before x is recorded.
        if (onFirstUpdate) std::exchange(onFirstUpdate, nullptr)();
        inUpdate.push_back(transform()->position().x);
    }
    void LateUpdate() override { inLate.push_back(transform()->position().x); }
};

}  // namespace

PURRO_REGISTER_COMPONENT(TweenTestLabel)
PURRO_REGISTER_COMPONENT(TweenTestProbe)

namespace {

class TweenTest : public ::testing::Test {
protected:
    // The order of these three members matters: go is made by world and tr is read from go, and
    // members are initialised in the order they are declared.
    World world;
    GameObject* go = world.CreateGameObject("Mover");
    Transform* tr = go->transform();
    // Frames until `done` turns true (at most `limit`); -1 when it never does.
    int FramesUntil(const bool& done, int limit = 1000) {
        // The flag is tested after each frame, so the answer is the number of the frame that set
        // it, counted from 1. A flag that is already true on entry gives 1, not 0. It is taken by
        // reference because a callback changes it while the loop runs.
        for (int i = 1; i <= limit; ++i) {
            world.RunFrames(1);
            if (done) return i;
        }
        return -1;
    }
};

// ---------------------------------------------------------------- easing

const Ease kAllEases[] = {
    Ease::Linear,      Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InQuad,   Ease::OutQuad,
    Ease::InOutQuad,   Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,  Ease::OutQuart,
    Ease::InOutQuart,  Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint,   Ease::InExpo,   Ease::OutExpo,
    Ease::InOutExpo,   Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,   Ease::OutBack,
    Ease::InOutBack,   Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndIsContinuousNearTheEnds) {
    for (Ease e : kAllEases) {
        SCOPED_TRACE(EnumName(e));
        EXPECT_FLOAT_EQ(Evaluate(e, 0), 0);
        EXPECT_FLOAT_EQ(Evaluate(e, 1), 1);
        // The 0.01 leaves room for curves that are steep at an end. OutCirc is sqrt(1 - (1 -
        // t)^2), which at 1e-5 is already about 0.0045, while a curve that jumped at its end would
        // still fail.
        EXPECT_NEAR(Evaluate(e, 1e-5f), 0, 0.01f);
        EXPECT_NEAR(Evaluate(e, 1 - 1e-5f), 1, 0.01f);
        // Out of range input is clamped.
        EXPECT_FLOAT_EQ(Evaluate(e, -0.5f), 0);
        EXPECT_FLOAT_EQ(Evaluate(e, 2), 1);
    }
}

// The values follow from the usual formulas. InOutQuad at 0.25 is 2 * 0.25^2 = 0.125. OutBounce at
// 0.5 is 7.5625 * (0.5 - 6/11)^2 + 0.75 = 0.765625. InBack at 0.5 with overshoot 1.70158 is 0.25 *
// (2.70158 * 0.5 - 1.70158) = -0.0876975, below zero because the curve first pulls back.
TEST(Ease, MidpointsOfSeveralCurves) {
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.5f, 0.5f},        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},      {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},     {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutSine, 0.5f, 0.5f},     {Ease::OutSine, 0.5f, 0.70710677f},
        {Ease::InQuart, 0.5f, 0.0625f},    {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBack, 0.5f, -0.0876975f}, {Ease::InOutCirc, 0.5f, 0.5f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(EnumName(c.ease));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(Ease, BackAndElasticOvershootWhileTheOthersStayInRange) {
    // Both extremes start at 0, so the checks after the loop pass only if some sample really went
    // above 1.05 or below -0.05.
    float maxOutBack = 0, minInElastic = 0;
    for (int i = 0; i <= 100; ++i) {
        float t = i / 100.f;
        maxOutBack = std::max(maxOutBack, Evaluate(Ease::OutBack, t));
        minInElastic = std::min(minInElastic, Evaluate(Ease::InElastic, t));
        for (Ease e : {Ease::OutQuad, Ease::InOutCubic, Ease::OutBounce, Ease::InOutExpo}) {
            float v = Evaluate(e, t);
            // The margin of 1e-6 allows for float rounding at the ends, not for a real overshoot.
            EXPECT_GE(v, -1e-6f);
            EXPECT_LE(v, 1 + 1e-6f);
        }
    }
    EXPECT_GT(maxOutBack, 1.05f);
    EXPECT_LT(minInElastic, -0.05f);
    // A larger overshoot goes further.
    EXPECT_GT(Evaluate(Ease::OutBack, 0.6f, {3.f}), Evaluate(Ease::OutBack, 0.6f));
}

TEST(Ease, NamesRoundTripForContentFiles) {
    for (Ease e : kAllEases) EXPECT_EQ(EnumFromName<Ease>(EnumName(e)), e) << EnumName(e);
    // The rejected name begins with the valid name OutQuad, so a lookup that matched prefixes
    // would fail here. An unknown name has to give an empty optional rather than some default
    // curve.
    EXPECT_FALSE(EnumFromName<Ease>("OutQuadratic").has_value());
}

// ---------------------------------------------------------------- durations and the frame

TEST_F(TweenTest, DurationsCompleteInWholeFramesAtSixtyFramesPerSecond) {
    // The frame count is (delay + duration) * 60, and a zero duration still takes one frame to
    // finish. The counts are exact, so rounding in the sum of many 1/60 steps must not cost an
    // extra frame.
    struct Case {
        float duration, delay;
        int frames;
    } cases[] = {{0.5f, 0, 30}, {1, 0, 60},       {0.25f, 0, 15}, {1 / 60.f, 0, 1},
                 {0, 0, 1},     {0.5f, 0.5f, 60}, {2, 0, 120}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "duration " << c.duration << " delay " << c.delay);
        // The cases share one transform. Without the reset, later cases would start at the 3 left
        // by the case before and the last check would pass without any movement.
        tr->SetPosition({0, 0, 0});
        bool done = false;
        DOMoveX(tr, 3, c.duration).SetDelay(c.delay).OnComplete([&] { done = true; });
        EXPECT_EQ(FramesUntil(done), c.frames);
        EXPECT_FLOAT_EQ(tr->position().x, 3);
    }
}

// Halfway through, OutQuad gives 1 - 0.5^2 = 0.75, so x is 7.5 of 10. The y tween with Linear is
// at 5 after its own 30 frames, while the x tween runs on to its end beside it.
TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    DOMoveX(tr, 10, 1);
    world.RunFrames(30);
    EXPECT_NEAR(tr->position().x, 7.5f, 1e-3f);
    DOMoveY(tr, 10, 1).SetEase(Ease::Linear);
    world.RunFrames(30);
    EXPECT_NEAR(tr->position().y, 5, 1e-3f);
}

// In the first frame Update still sees x at 0 and LateUpdate sees 1/60, so the tween's step lies
// between the two hooks. Code that follows a tweened object can rely on LateUpdate for this
// frame's position.
TEST_F(TweenTest, TweensAdvanceAfterTheUpdatesAndBeforeTheLateHooks) {
    auto* probe = go->AddComponent<TweenTestProbe>();
    DOMoveX(tr, 1, 1).SetEase(Ease::Linear);
    world.RunFrames(1);
    ASSERT_EQ(probe->inUpdate.size(), 1u);
    EXPECT_FLOAT_EQ(probe->inUpdate[0], 0);
    EXPECT_NEAR(probe->inLate[0], 1 / 60.f, 1e-5f);
}

TEST_F(TweenTest, ATweenMadeInAnUpdateAdvancesInThatSameFrame) {
    auto* probe = go->AddComponent<TweenTestProbe>();
    bool done = false;
    // The call takes its first step in the frame that made it. If it waited for the next frame,
    // the flag would turn true at frame 31.
    probe->onFirstUpdate = [&] { DelayedCall(0.5f, [&] { done = true; }); };
    // Frame 1 runs the update that makes the call; 30 frames of 1/60 s later it fires.
    EXPECT_EQ(FramesUntil(done), 30);
}

TEST_F(TweenTest, AxisTweensLeaveTheOtherAxesAlone) {
    tr->SetLocalPosition({1, 2, 3});
    tr->SetLocalScale({1, 1, 1});
    DOLocalMoveY(tr, 5, 0.1f);
    DOScaleX(tr, 4, 0.1f);
    // Something else moving x meanwhile keeps its change.
    world.RunFrames(3);
    // Both tweens last 6 frames, so this change of x falls in the middle of the y move. A tween
    // that wrote back the whole position it read at its start would return x to 1.
    tr->SetLocalPosition({9, tr->localPosition().y, 3});
    world.RunFrames(10);
    EXPECT_EQ(tr->localPosition(), (Vector3{9, 5, 3}));
    EXPECT_EQ(tr->localScale(), (Vector3{4, 1, 1}));
}

// The target is a world point, but the child stores a local position. With the parent at (10, 0),
// turned by 90 degrees and scaled by 2, the world point (4, 4) is offset by (-6, 4). Turned back
// that is (4, 6), and halved it is the local position (2, 3).
TEST_F(TweenTest, WorldMovesOfAChildLandOnTheWorldPoint) {
    GameObject* parent = world.CreateGameObject("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalScale({2, 2, 1});
    tr->SetParent(parent->transform(), false);
    parent->transform()->SetLocalRotationZ(90);
    DOMove(tr, {4, 4, 0}, 0.2f);
    world.RunFrames(6);
    EXPECT_GT(tr->position().y, 0.5f);  // on its way in world space
    world.RunFrames(6);
    EXPECT_NEAR(tr->position().x, 4, 1e-4f);
    EXPECT_NEAR(tr->position().y, 4, 1e-4f);
}

TEST_F(TweenTest, StartValuesAreReadWhenTheDelayEnds) {
    tr->SetPosition({0, 0, 0});
    // After 45 frames, 0.75 s have passed, of which 0.5 s were delay, so the move is half done: 4
    // + 0.5 * (10 - 4) = 7. Had the start been read when the tween was made, x would be 5.
    DOMoveX(tr, 10, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    world.RunFrames(10);
    tr->SetPosition({4, 0, 0});  // moved during the delay: the tween starts from here
    world.RunFrames(35);         // 0.25 s into the move
    EXPECT_NEAR(tr->position().x, 7, 1e-3f);
}

// From 350 to 10 the short way is +20 degrees, and the stored angle runs on past 360 instead of
// wrapping, so it is 360 halfway and 370 at the end. FastBeyond360 takes the numbers as given and
// turns back by 340, which puts the halfway point at 180.
TEST_F(TweenTest, LocalRotationTakesTheShortWayUnlessAskedOtherwise) {
    tr->SetLocalRotationZ(350);
    DOLocalRotateZ(tr, 10, 1).SetEase(Ease::Linear);
    world.RunFrames(30);
    EXPECT_NEAR(tr->localRotationZ(), 360, 1e-3f);
    world.RunFrames(30);
    EXPECT_NEAR(tr->localRotationZ(), 370, 1e-3f);  // the same angle as 10

    GameObject* other = world.CreateGameObject("Other");
    other->transform()->SetLocalRotationZ(350);
    DOLocalRotate(other->transform(), {0, 0, 10}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    world.RunFrames(30);
    EXPECT_NEAR(other->transform()->localRotationZ(), 180, 1e-3f);
}

TEST_F(TweenTest, PunchSwingsOutAndSettlesWhereItStarted) {
    struct Case {
        float elasticity;
        bool swingsBack;
    } cases[] = {{1, true}, {0, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.elasticity);
        tr->SetLocalScale({1, 1, 1});
        DOPunchScale(tr, {0.1f, 0.1f, 0}, 0.5f, 10, c.elasticity);
        float lo = 1, hi = 1;
        // The punch lasts 30 frames. The loop stops one short so that the last frame can be
        // checked apart from the swing.
        for (int i = 0; i < 29; ++i) {
            world.RunFrames(1);
            lo = std::min(lo, tr->localScale().x);
            hi = std::max(hi, tr->localScale().x);
            EXPECT_FLOAT_EQ(tr->localScale().z, 1);
        }
        // The swing may reach the punch of 0.1 but not pass it. With elasticity 1 the scale also
        // dips below its start by more than 0.04, and with 0 it stays on the outward side.
        EXPECT_GT(hi, 1.06f);
        EXPECT_LE(hi, 1.1f + 1e-5f);
        if (c.swingsBack) {
            EXPECT_LT(lo, 0.96f);
        } else {
            EXPECT_GE(lo, 1 - 1e-6f);
        }
        world.RunFrames(1);
        // The comparison is exact, so the last step has to land on the start value itself and
        // leave no rounding remainder that would build up over repeated punches.
        EXPECT_EQ(tr->localScale(), (Vector3{1, 1, 1}));
    }
}

// ---------------------------------------------------------------- callbacks

TEST_F(TweenTest, CallbacksRunStartThenUpdatesThenCompleteOnce) {
    // The delay ends in frame 2, which runs the start callback and an update with no time spent in
    // the move yet. Frames 3 to 5 cover the three frames of movement, so there are four updates,
    // and the completion follows the last one in frame 5. The frames run after that add nothing to
    // the log.
    std::vector<std::string> log;
    DOMoveX(tr, 1, 3 / 60.f)
        .SetDelay(2 / 60.f)
        .OnStart([&] { log.push_back("start"); })
        .OnUpdate([&] { log.push_back("update"); })
        .OnComplete([&] { log.push_back("complete"); });
    world.RunFrames(1);
    EXPECT_TRUE(log.empty());  // still in its delay
    world.RunFrames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "update", "update", "update", "complete"}));
}

TEST_F(TweenTest, LoopsRestartOrYoyoAndReportEachLoop) {
    // One loop takes 15 frames. After 21 frames the second loop is at 6/15 = 0.4, which is 0.8
    // going forward and 2 - 0.8 = 1.2 coming back. After 24 frames it is at 0.6 and the two values
    // swap.
    struct Case {
        LoopType type;
        float end;
    } cases[] = {{LoopType::Restart, 2}, {LoopType::Yoyo, 0}};
    for (auto& c : cases) {
        tr->SetPosition({0, 0, 0});
        int steps = 0;
        bool done = false;
        Tween t = DOMoveX(tr, 2, 0.25f).SetEase(Ease::Linear).SetLoops(4, c.type);
        t.OnStepComplete([&] { ++steps; }).OnComplete([&] { done = true; });
        world.RunFrames(21);  // 0.1 s into the second loop
        EXPECT_NEAR(tr->position().x, c.type == LoopType::Restart ? 0.8f : 1.2f, 1e-3f);
        world.RunFrames(3);
        EXPECT_NEAR(tr->position().x, c.type == LoopType::Restart ? 1.2f : 0.8f, 1e-3f);
        EXPECT_EQ(steps, 1);
        // Four loops take 60 frames and 24 have run. The last loop reports its step as well as the
        // completion, and a yoyo with an even number of loops ends back at its start.
        EXPECT_EQ(FramesUntil(done), 36);
        EXPECT_EQ(steps, 4);
        EXPECT_FLOAT_EQ(tr->position().x, c.end);
    }
}

TEST_F(TweenTest, ATweenThatLoopsForeverIgnoresCompleteButCanBeKilled) {
    int steps = 0;
    // A loop is 6 frames, so 61 frames hold ten full loops and one frame of the next. Endless
    // loops have no end to jump to, so Complete leaves the tween active and Kill is the way to
    // stop it.
    Tween t = DOMoveX(tr, 1, 0.1f).SetLoops(-1).OnStepComplete([&] { ++steps; });
    world.RunFrames(61);
    EXPECT_EQ(steps, 10);
    t.Complete();
    EXPECT_TRUE(t.IsActive());
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    world.RunFrames(12);
    EXPECT_EQ(steps, 10);
}

TEST_F(TweenTest, ACallbackThatThrowsIsLoggedAndTheOthersGoOn) {
    LogCapture capture;
    bool second = false;
    // Both calls fall due in the same frame, the throwing one made first. The exception has to be
    // caught around the single callback, or it would stop the second call and leave RunFrames.
    DelayedCall(0.1f, [] { throw std::runtime_error("broken callback"); });
    DelayedCall(0.1f, [&] { second = true; });
    world.RunFrames(7);
    EXPECT_TRUE(second);
    EXPECT_TRUE(capture.Contains("broken callback"));
}

// ---------------------------------------------------------------- complete and kill

TEST_F(TweenTest, CompleteAndKillByHandle) {
    // Each action comes at frame 30 of 60 with Linear, so x is 5 at that moment. A plain kill
    // leaves it there, and the other three jump to 10. The 40 frames that follow pass the tween's
    // natural end, which shows that nothing moves x or calls back later.
    struct Case {
        const char* name;
        std::function<void(Tween&)> act;
        float x;        // where the object ends up
        int completes;  // OnComplete calls
    } cases[] = {
        {"Complete with callbacks", [](Tween& t) { t.Complete(); }, 10, 1},
        {"Complete without callbacks", [](Tween& t) { t.Complete(false); }, 10, 0},
        {"Kill", [](Tween& t) { t.Kill(); }, 5, 0},
        {"Kill completing", [](Tween& t) { t.Kill(true); }, 10, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        tr->SetPosition({0, 0, 0});
        int completes = 0;
        Tween t = DOMoveX(tr, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
        world.RunFrames(30);
        c.act(t);
        EXPECT_FALSE(t.IsActive());
        EXPECT_NEAR(tr->position().x, c.x, 1e-3f);
        world.RunFrames(40);
        EXPECT_NEAR(tr->position().x, c.x, 1e-3f);
        EXPECT_EQ(completes, c.completes);
        // The handle stays harmless once its tween is gone.
        t.Kill();
        t.Complete();
        t.SetEase(Ease::InQuad).OnComplete([] {});
    }
}

TEST_F(TweenTest, CompletingATweenStillInItsDelayStartsAndEndsIt) {
    std::vector<std::string> log;
    Tween t = DOScale(tr, 3, 1).SetDelay(5);
    t.OnStart([&] { log.push_back("start"); }).OnComplete([&] { log.push_back("complete"); });
    // No frame has run and the delay has not ended, yet the start callback still comes before the
    // completion. Code that sets things up in OnStart can therefore count on it when a tween is
    // skipped.
    t.Complete();
    EXPECT_EQ(log, (std::vector<std::string>{"start", "complete"}));
    EXPECT_EQ(tr->localScale(), (Vector3{3, 3, 3}));
}

TEST_F(TweenTest, CompletingADelayedCallRunsItsActionOnce) {
    int runs = 0;
    Tween timer = DelayedCall(3, [&] { ++runs; });
    world.RunFrames(10);
    timer.Complete();
    EXPECT_EQ(runs, 1);
    // The 210 frames in total pass the 180 at which the timer would have fired by itself, so a
    // leftover timer would show as a second run.
    world.RunFrames(200);
    EXPECT_EQ(runs, 1);
}

TEST_F(TweenTest, KillAndCompleteByTargetTouchOnlyThatTargetsTweens) {
    GameObject* other = world.CreateGameObject("Other");
    Transform* ot = other->transform();
    int completes = 0;
    DOMoveX(tr, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    DOScale(tr, 2, 1).SetEase(Ease::Linear);
    DOMoveX(ot, 10, 1).SetEase(Ease::Linear);
    world.RunFrames(30);

    // The count covers the move and the scale of this transform. Passing false jumps them to their
    // ends without callbacks, and the tween on the other object goes on.
    EXPECT_EQ(DOComplete(tr, false), 2);
    EXPECT_FLOAT_EQ(tr->position().x, 10);
    EXPECT_EQ(tr->localScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(completes, 0);

    EXPECT_EQ(DOKill(ot), 1);
    EXPECT_NEAR(ot->position().x, 5, 1e-3f);
    world.RunFrames(40);
    EXPECT_NEAR(ot->position().x, 5, 1e-3f);
    // Completed tweens are gone, so there is nothing left to kill for this target.
    EXPECT_EQ(DOKill(tr), 0);
}

TEST_F(TweenTest, CompleteByTargetWithCallbacksChainsLikeTheGameExpects) {
    // Completing the typing runs its callback, which starts the fade on the same label;
    // that new fade is not completed by the same call.
    auto* label = go->AddComponent<TweenTestLabel>();
    label->visible = 0;
    DOVisibleCharacters(label, 10, 1).OnComplete([label] { DOFade(label, 0, 1); });
    // The count is 1 because the fade comes into being during this call and is not part of it. Its
    // alpha is still 1 afterwards, and the fade then takes its full 60 frames.
    EXPECT_EQ(DOComplete(label), 1);
    EXPECT_EQ(label->visible, 10);
    EXPECT_FLOAT_EQ(label->color.a, 1);
    world.RunFrames(60);
    EXPECT_FLOAT_EQ(label->color.a, 0);
}

TEST_F(TweenTest, KillFromInsideCallbacks) {
    Tween a, b;
    int bUpdates = 0;
    // The handle b is still empty here, so the lambda captures it by reference and finds the tween
    // assigned on the next line. The a tween was made first and updates first, so b is killed
    // before its own first update could count.
    a = DOMoveX(tr, 1, 1).OnUpdate([&] { b.Kill(); });
    b = DOMoveY(tr, 1, 1).OnUpdate([&] { ++bUpdates; });
    Tween self = DOScale(tr, 2, 1);
    self.OnUpdate([&self] { self.Kill(); });
    world.RunFrames(5);
    EXPECT_EQ(bUpdates, 0);
    EXPECT_FALSE(self.IsActive());
    EXPECT_TRUE(a.IsActive());
    // The scale keeps the one step made before the tween killed itself. OutQuad at 1/60 is 1 -
    // (59/60)^2, about 0.033, so x is about 1.033.
    EXPECT_NEAR(tr->localScale().x, 1 + (1 - std::pow(1 - 1 / 60.f, 2)), 1e-4f);
}

TEST_F(TweenTest, CompletingFromItsOwnCallbackFinishesOnceTheCallbackReturns) {
    int completes = 0, updates = 0;
    Tween self = DOMoveX(tr, 10, 1);
    self.OnUpdate([&] {
        ++updates;
        // The call is only noted while the callback runs, and the jump to the end follows once it
        // returns. That jump runs this callback again, and the repeated call there leads neither
        // to a third update nor to a second completion.
        self.Complete();
        EXPECT_TRUE(self.IsActive());  // not under the running callback's feet
    });
    self.OnComplete([&] { ++completes; });
    world.RunFrames(3);
    EXPECT_FALSE(self.IsActive());
    EXPECT_FLOAT_EQ(tr->position().x, 10);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(updates, 2);  // the first frame's, then the one of the jump to the end
}

TEST_F(TweenTest, KillByTheTargetsInstanceId) {
    const uint64_t id = tr->instanceId();
    DOMoveX(tr, 10, 1);
    DOMoveY(tr, 10, 1);
    world.RunFrames(1);
    // Both tweens carry the id of their shared target, so one call ends the pair. The second call
    // finds none left.
    EXPECT_EQ(DOKillById(id), 2);
    EXPECT_EQ(DOKillById(id), 0);
    EXPECT_EQ(DOKillById(0), 0);
}

// ---------------------------------------------------------------- time scale

TEST_F(TweenTest, RealTimeTweensRunWhileTheGameIsPausedAndGameTimeOnesWait) {
    // The time scale is set through a static call rather than on the fixture's world, so the test
    // puts it back to 1 at its end to keep it from slowing later tests.
    Time::SetTimeScale(0);
    GameObject* b = world.CreateGameObject("B");
    bool realDone = false, gameDone = false, realCall = false, gameCall = false;
    DOMoveX(tr, 1, 0.5f).SetUpdate(true).OnComplete([&] { realDone = true; });
    DOMoveX(b->transform(), 1, 0.5f).OnComplete([&] { gameDone = true; });
    DelayedCall(4, [&] { realCall = true; });
    // The last argument false ties the call to game time. Without it, as in the call above, a
    // delayed call runs on real time and goes on during a pause.
    DelayedCall(
        1, [&] { gameCall = true; }, false);
    world.RunFrames(30);
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(gameDone);
    EXPECT_FLOAT_EQ(b->transform()->position().x, 0);
    world.RunFrames(209);
    EXPECT_FALSE(realCall);
    world.RunFrames(1);
    EXPECT_TRUE(realCall);  // 4 s of real time: 240 frames
    EXPECT_FALSE(gameCall);

    Time::SetTimeScale(0.5f);
    // At half speed a frame adds 1/120 s of game time. The move needs 0.5 s, or 60 frames, and the
    // call needs 1 s, or 120, of which the first 60 have passed when the second wait begins.
    EXPECT_EQ(FramesUntil(gameDone), 60);  // 0.5 s of game time at half speed
    EXPECT_EQ(FramesUntil(gameCall), 60);
    Time::SetTimeScale(1);
}

// ---------------------------------------------------------------- destroyed targets

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedEndsWithoutTouchingIt) {
    bool completed = false;
    Tween t = DOMoveX(tr, 10, 1).OnComplete([&] { completed = true; });
    auto* label = go->AddComponent<TweenTestLabel>();
    Tween fade = DOFade(label, 0, 1);
    Tween typing = DOVisibleCharacters(label, 3, 1);
    world.RunFrames(10);
    Destroy(go);
    // With the 10 frames before, this passes the 60 frames of each tween, so one that was still
    // running would have completed. The three tweens reach their target in different ways, as a
    // transform, a colour and a character count, and each has to notice the loss.
    world.RunFrames(70);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(typing.IsActive());
    TweenSystem* sys = world.GetSystem<TweenSystem>();
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(sys->ActiveCount(), 0);
}

TEST_F(TweenTest, DestroyedDuringTheFrameStillEndsCleanlyAfterIt) {
    // The object is destroyed by a tween callback, while another tween on it is running.
    GameObject* window = world.CreateGameObject("Window");
    // The move would last 180 frames and the window goes at frame 18. The 200 further frames give
    // a tween left behind every chance to run on a destroyed object before the count is checked.
    DOLocalMoveY(window->transform(), 100, 3);
    DelayedCall(0.3f, [window] { Destroy(window); });
    world.RunFrames(20);
    EXPECT_EQ(world.Find("Window"), nullptr);
    world.RunFrames(200);
    EXPECT_EQ(world.GetSystem<TweenSystem>()->ActiveCount(), 0);
}

TEST_F(TweenTest, AnyFloatThroughGetterAndSetterWithAnOptionalTarget) {
    float value = 2;
    DOTo([&] { return value; }, [&](float v) { value = v; }, 4, 0.5f).SetEase(Ease::Linear);
    world.RunFrames(15);
    EXPECT_NEAR(value, 3, 1e-4f);
    world.RunFrames(15);
    EXPECT_FLOAT_EQ(value, 4);

    float guarded = 0;
    GameObject* owner = world.CreateGameObject("Owner");
    // The setter writes a local and does not use the owner at all. The target only ties the
    // tween's life to that object, so the value stops changing once the owner is gone, though the
    // tween had most of its second left.
    DOTo([&] { return guarded; }, [&](float v) { guarded = v; }, 1, 1).SetTarget(owner);
    world.RunFrames(5);
    Destroy(owner);
    world.RunFrames(1);  // destruction takes effect at the end of the frame
    float seen = guarded;
    world.RunFrames(5);
    EXPECT_FLOAT_EQ(guarded, seen);
}

TEST_F(TweenTest, TextTypesOutThenFadesThenTheWindowGoes) {
    // A message window: typing 0.3 s (linear), then a 1 s fade, then the window is destroyed.
    GameObject* window = world.CreateGameObject("Window");
    auto* label = window->AddComponent<TweenTestLabel>();
    label->length = 6;
    // The starting count has to be 0, since the default of -1 would read as the full 6 characters
    // and leave nothing to type.
    label->SetVisibleCharacters(0);
    std::vector<int> typed;
    DOVisibleCharacters(label, label->GetCharacterCount(), 0.3f)
        .SetEase(Ease::Linear)
        .OnUpdate([&] { typed.push_back(label->visible); })
        .OnComplete([label, window] { DOFade(label, 0, 1).OnComplete([window] { Destroy(window); }); });
    // The Ref turns false once the object is destroyed, while the raw pointer would give no sign
    // of it. The limit of 500 frames ends the loop if the window is never destroyed.
    Ref<GameObject> alive(window);
    int frames = 0;
    while (alive && frames < 500) {
        world.RunFrames(1);
        ++frames;
    }
    // The fade is made in the completion callback of frame 18 and takes its first step in frame
    // 19, so its 60 frames end at frame 78.
    EXPECT_EQ(frames, 78);  // 18 frames of typing, then 60 of fading
    ASSERT_EQ(typed.size(), 18u);
    EXPECT_EQ(typed[2], 1);  // 3/18 of 6 characters
    EXPECT_EQ(typed.back(), 6);
    for (size_t i = 1; i < typed.size(); ++i) EXPECT_GE(typed[i], typed[i - 1]);
}

// ---------------------------------------------------------------- sequences

TEST_F(TweenTest, SequencePlaysAppendedTweensInTurnAndJoinedOnesTogether) {
    GameObject* b = world.CreateGameObject("B");
    std::vector<std::string> log;
    Sequence s = DOSequence();
    s.Append(DOMoveX(tr, 1, 0.5f).SetEase(Ease::Linear).OnComplete([&] { log.push_back("a done"); }));
    s.Join(DOMoveY(tr, 1, 0.25f).SetEase(Ease::Linear).OnComplete([&] { log.push_back("join done"); }));
    s.AppendInterval(0.25f);
    s.AppendCallback([&] { log.push_back("callback"); });
    s.Append(
        DOMoveX(b->transform(), 2, 0.5f).SetEase(Ease::Linear).OnStart([&] { log.push_back("b start"); }));
    s.OnComplete([&] { log.push_back("sequence done"); });
    // The joined tween starts together with the one before it and is shorter, so it adds nothing,
    // and neither does the callback: 0.5 + 0.25 + 0.5 = 1.25.
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);

    world.RunFrames(15);
    EXPECT_NEAR(tr->position().x, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(tr->position().y, 1);
    world.RunFrames(30);  // 0.75 s: the interval is over
    // At 0.75 s the callback and the start of the second move fall in the same frame and run in
    // the order they were added. That move has spent no time yet, so its object is still at 0.
    EXPECT_EQ(log, (std::vector<std::string>{"join done", "a done", "callback", "b start"}));
    EXPECT_NEAR(b->transform()->position().x, 0, 1e-5f);
    world.RunFrames(15);
    EXPECT_NEAR(b->transform()->position().x, 1, 1e-4f);
    bool done = false;
    // A callback set while the sequence is already playing still takes effect. Of its 75 frames 60
    // have run, which leaves 15.
    s.OnComplete([&] { done = true; });
    EXPECT_EQ(FramesUntil(done), 15);
    EXPECT_FLOAT_EQ(b->transform()->position().x, 2);
}

TEST_F(TweenTest, CompletingASequenceWithOrWithoutItsCallbacks) {
    for (bool withCallbacks : {true, false}) {
        SCOPED_TRACE(withCallbacks);
        tr->SetPosition({0, 0, 0});
        int calls = 0;
        Sequence s = DOSequence();
        s.Append(DOMoveX(tr, 3, 1).OnComplete([&] { ++calls; }));
        s.AppendCallback([&] { ++calls; });
        s.Append(DOMoveY(tr, 4, 1));
        s.OnComplete([&] { ++calls; });
        world.RunFrames(10);
        // The sequence is 10 frames into its first move, so the callback and the second move have
        // not begun. Both moves still reach their ends, and with callbacks on, the first move, the
        // inserted callback and the sequence itself count one each.
        s.Complete(withCallbacks);
        EXPECT_EQ(tr->position(), (Vector3{3, 4, 0}));
        EXPECT_EQ(calls, withCallbacks ? 3 : 0);
        EXPECT_FALSE(s.IsActive());
    }
}

TEST_F(TweenTest, RestartLoopsOfASequenceRewindItsTweens) {
    int callbacks = 0;
    Sequence s = DOSequence();
    s.Append(DOMoveX(tr, 1, 0.25f).SetEase(Ease::Linear));
    s.AppendCallback([&] { ++callbacks; });
    s.Append(DOMoveY(tr, 1, 0.25f).SetEase(Ease::Linear));
    s.SetLoops(2);
    // One pass is 30 frames, so this is 6 frames into the second and x is at 6/15 = 0.4. The
    // rewind has to put y back to 0 as well, although its tween does not start again until the
    // middle of the pass.
    world.RunFrames(36);  // 0.1 s into the second pass
    EXPECT_NEAR(tr->position().x, 0.4f, 1e-3f);
    EXPECT_NEAR(tr->position().y, 0, 1e-5f);
    bool done = false;
    s.OnComplete([&] { done = true; });
    EXPECT_EQ(FramesUntil(done), 24);
    // The inserted callback runs once in each of the two passes.
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(tr->position(), (Vector3{1, 1, 0}));
}

TEST_F(TweenTest, YoyoSequenceComesBack) {
    Sequence s = DOSequence();
    s.Append(DOMoveX(tr, 2, 0.5f).SetEase(Ease::Linear));
    s.SetLoops(2, LoopType::Yoyo);
    // Each pass takes 30 frames, so this is halfway through the way back, at 1. After 60 frames
    // the object is at its start and the sequence has ended.
    world.RunFrames(45);
    EXPECT_NEAR(tr->position().x, 1, 1e-3f);
    world.RunFrames(15);
    EXPECT_FLOAT_EQ(tr->position().x, 0);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, ASequenceCarriesOnWhenOneOfItsTargetsIsDestroyed) {
    GameObject* doomed = world.CreateGameObject("Doomed");
    bool done = false, callback = false;
    Sequence s = DOSequence();
    s.Append(DOMoveX(doomed->transform(), 5, 0.5f));
    s.Join(DOMoveX(tr, 5, 0.5f));
    s.AppendCallback([&] { callback = true; });
    s.OnComplete([&] { done = true; });
    world.RunFrames(5);
    Destroy(doomed);
    // Five of the 30 frames have run. Losing one target neither shortens nor stalls the sequence,
    // so the joined move still takes its remaining 25 frames and the callback follows.
    EXPECT_EQ(FramesUntil(done), 25);
    EXPECT_TRUE(callback);
    EXPECT_FLOAT_EQ(tr->position().x, 5);
}

TEST_F(TweenTest, ASequenceRefusesTweensThatAlreadyPlayOrSitElsewhere) {
    LogCapture capture;
    Tween running = DOMoveX(tr, 1, 1);
    // One frame is enough for the tween to count as playing, so the sequence below refuses it and
    // it goes on by itself.
    world.RunFrames(1);
    Sequence s = DOSequence();
    s.Append(running);
    EXPECT_FALSE(running.IsNested());
    Tween fresh = DOMoveY(tr, 1, 1);
    s.Append(fresh);
    EXPECT_TRUE(fresh.IsNested());
    Sequence other = DOSequence();
    other.Append(fresh);
    // A tween can belong to one sequence. The refused one leaves the second sequence empty, with a
    // duration of 0, and stays in the first.
    EXPECT_FLOAT_EQ(other.Duration(), 0);
    EXPECT_GE(capture.Count("Cannot add"), 2u);
    // Killing the sequence ends what it holds.
    s.Kill();
    EXPECT_FALSE(fresh.IsActive());
    EXPECT_TRUE(running.IsActive());
}

// ---------------------------------------------------------------- without a tween system

TEST(TweenWithoutSystem, ShortcutsReportTheMissingSystemAndDoNothing) {
    // A world made without its systems has nothing that could advance a tween. Each shortcut logs
    // the lack, returns an inactive handle or does nothing, and leaves the object where it was, so
    // callers need no check of their own.
    World bare(WorldConfig{.createSystems = false});
    GameObject* go = bare.CreateGameObject("Go");
    LogCapture capture;
    Tween t = DOMoveX(go->transform(), 5, 1);
    DelayedCall(1, [] {});
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(capture.Count("no tween system"), 2u);
    bare.RunFrames(70);
    EXPECT_FLOAT_EQ(go->transform()->position().x, 0);
    EXPECT_FALSE(DOMove(nullptr, {1, 1, 0}, 1).IsActive());
}

}  // namespace
