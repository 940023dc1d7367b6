/*
 * Checks how bound keys, sticks, triggers and pad buttons turn into action values and press or
 * release edges. Most tests send events to an InputWorld, run a frame with Step and then read the
 * actions of a PlayerControls set; some feed a text replay instead. An event shows in the actions
 * only after the next Step, and an edge is gone one Step later, so the order of Send, Step and
 * check matters. Dead zones and the device list are reached through static InputDevices calls, not
 * through the set.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/input_test_util.h"

using namespace input_test;
using eng::BindingSource;
using eng::DeadZoneTarget;
using eng::InputDevices;
using eng::PadControl;
using eng::Vector2;

namespace {

// These are SDL instance ids, not slots: pad 11, plugged in second, is read below as slot 1.
constexpr SDL_JoystickID kPadA = 10, kPadB = 11;

// Members are built in order and destroyed in reverse, so the world is there before the set and
// outlives it.
class ActionTest : public ::testing::Test {
protected:
    InputWorld w;
    std::unique_ptr<PlayerControls> set = PlayerControls::CreateWithDefaultBindings();
};

// What an action should read in one frame; last is the value of the frame before, so a release
// shows value 0 with last 1.
struct Edges {
    bool pressed, wasPressed, wasReleased;
    float value, last;
};

// The checks are not fatal, so one wrong frame reports every field that is off, under the name
// given in when.
void ExpectEdges(const eng::PlayerAction& a, Edges e, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(a.IsPressed(), e.pressed);
    EXPECT_EQ(a.WasPressed(), e.wasPressed);
    EXPECT_EQ(a.WasReleased(), e.wasReleased);
    EXPECT_FLOAT_EQ(a.Value(), e.value);
    EXPECT_FLOAT_EQ(a.LastValue(), e.last);
}

}  // namespace

TEST_F(ActionTest, PressAndReleaseEdgesLastExactlyOneFrame) {
    w.Step();
    ExpectEdges(*set->AttackButton, {false, false, false, 0, 0}, "idle");
    w.Send(Key(SDL_SCANCODE_Z, true));
    w.Step();
    ExpectEdges(*set->AttackButton, {true, true, false, 1, 0}, "frame of the press");
    w.Step();
    ExpectEdges(*set->AttackButton, {true, false, false, 1, 1}, "held");
    w.Send(Key(SDL_SCANCODE_Z, false));
    w.Step();
    // LastValue trails by one frame: it is still 1 here and falls to 0 only in the next Step,
    // together with the release edge.
    ExpectEdges(*set->AttackButton, {false, false, true, 0, 1}, "frame of the release");
    w.Step();
    ExpectEdges(*set->AttackButton, {false, false, false, 0, 0}, "released");
}

TEST_F(ActionTest, TwoBindingsHeldTogetherReleaseOnlyWhenBothAreLetGo) {
    w.Send(PadAdded(kPadA));
    w.Send(Key(SDL_SCANCODE_Z, true));
    w.Step();
    // The pad button goes down in the same frame the key goes up. The action joins its bindings,
    // so its value stays 1 across the change and neither edge fires.
    w.Send(PadButton(kPadA, SDL_CONTROLLER_BUTTON_A, true));
    w.Send(Key(SDL_SCANCODE_Z, false));
    w.Step();
    ExpectEdges(*set->AttackButton, {true, false, false, 1, 1}, "key let go, pad button held");
    w.Send(PadButton(kPadA, SDL_CONTROLLER_BUTTON_A, false));
    w.Step();
    EXPECT_TRUE(set->AttackButton->WasReleased());
}

// A replayed tap shorter than a frame still presses the action for one frame.
TEST_F(ActionTest, ReplayedTapWithinOneFrameCountsOnce) {
    eng::InputReplay replay;
    eng::ContentErrors errors;
    // Both lines carry the same time and land in one frame. Reading only the key's state at the
    // end of that frame would miss the tap.
    ASSERT_TRUE(replay.LoadText("0.05 key down Z\n0.05 key up Z\n", "tap.txt", errors));
    w.world.SetReplay(&replay);
    int pressedFrames = 0, pressEdges = 0, releaseEdges = 0;
    // Ten frames run well past 0.05 s, so the release edge, which comes after the pressed frame,
    // is counted too.
    for (int i = 0; i < 10; ++i) {
        w.Step();
        pressedFrames += set->AttackButton->IsPressed();
        pressEdges += set->AttackButton->WasPressed();
        releaseEdges += set->AttackButton->WasReleased();
    }
    EXPECT_EQ(pressedFrames, 1);
    EXPECT_EQ(pressEdges, 1);
    EXPECT_EQ(releaseEdges, 1);
    // The replay is a local that the world knows by pointer, and the world outlives it, so it is
    // taken out before the test returns.
    w.world.SetReplay(nullptr);
}

TEST_F(ActionTest, MoveVectorFromKeys) {
    struct Case {
        std::vector<SDL_Scancode> keys;
        Vector2 expected;
        bool pressed;
    };
    // About 0.7071: two keys give (1, 1), which is scaled down to length 1.
    const float d = std::sqrt(0.5f);
    const std::vector<Case> cases = {
        {{SDL_SCANCODE_D}, {1, 0}, true},
        {{SDL_SCANCODE_LEFT}, {-1, 0}, true},
        {{SDL_SCANCODE_W}, {0, 1}, true},
        {{SDL_SCANCODE_DOWN}, {0, -1}, true},
        {{SDL_SCANCODE_W, SDL_SCANCODE_D}, {d, d}, true},       // diagonal keys stay a unit vector
        {{SDL_SCANCODE_A, SDL_SCANCODE_RIGHT}, {0, 0}, false},  // opposite keys cancel
        {{SDL_SCANCODE_Z}, {0, 0}, false},                      // Fire is not a direction
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "case with " << c.keys.size() << " keys, first " << SDL_GetScancodeName(c.keys[0]));
        for (SDL_Scancode k : c.keys) w.Send(Key(k, true));
        w.Step();
        EXPECT_NEAR(set->Move->X(), c.expected.x, 1e-5f);
        EXPECT_NEAR(set->Move->Y(), c.expected.y, 1e-5f);
        EXPECT_EQ(set->Move->IsPressed(), c.pressed);
        // Equal to the pressed state only because the previous case let its keys go and ran a
        // frame, so each case starts from rest.
        EXPECT_EQ(set->Move->WasPressed(), c.pressed);
        for (SDL_Scancode k : c.keys) w.Send(Key(k, false));
        w.Step();
        // Opposite keys never pressed the action, so letting them go makes no release edge either.
        EXPECT_EQ(set->Move->WasReleased(), c.pressed);
        EXPECT_EQ(set->Move->Value(), Vector2(0, 0));
        EXPECT_NEAR(set->Move->LastValue().x, c.expected.x, 1e-5f);
    }
}

TEST_F(ActionTest, MoveAndAttackVectorsFromSticks) {
    w.Send(PadAdded(kPadA));
    // SDL's y grows downwards: -0.8 is up. Full deflection reads a unit vector.
    w.Send(PadAxis(kPadA, SDL_CONTROLLER_AXIS_LEFTX, 0.6f));
    // 0.6 and 0.8 make a vector of length 1, so the stick is fully deflected and the dead zone
    // leaves its direction alone.
    w.Send(PadAxis(kPadA, SDL_CONTROLLER_AXIS_LEFTY, -0.8f));
    w.Send(PadAxis(kPadA, SDL_CONTROLLER_AXIS_RIGHTX, -1.f));
    w.Step();
    EXPECT_NEAR(set->Move->X(), 0.6f, 1e-3f);
    EXPECT_NEAR(set->Move->Y(), 0.8f, 1e-3f);
    EXPECT_NEAR(set->Attack->X(), -1.f, 1e-3f);
    EXPECT_FLOAT_EQ(set->Attack->Y(), 0.f);
    EXPECT_TRUE(set->Attack->IsPressed());
    // Single-direction actions read their own side of the axis: the right one gets 0.6, and the
    // left one stays at 0 instead of going negative.
    EXPECT_NEAR(set->MoveRight->Value(), 0.6f, 1e-3f);
    EXPECT_FLOAT_EQ(set->MoveLeft->Value(), 0.f);
    // The active device's sticks are the same vectors.
    EXPECT_NEAR(InputDevices::Active().LeftStick().y, 0.8f, 1e-3f);
    EXPECT_NEAR(InputDevices::Active().RightStick().x, -1.f, 1e-3f);
}

TEST_F(ActionTest, StickDeadZoneZeroesInsideAndRescalesOutside) {
    InputDevices::SetDeadZone(DeadZoneTarget::LeftStick, {0.2f, 0.9f});
    InputDevices::SetDeadZone(DeadZoneTarget::RightStick, {0.5f, 1.f});
    w.Send(PadAdded(kPadA));
    struct Case {
        float raw, expected;
    };
    // Outside the zone the result is (raw - lower) / (upper - lower), with the sign kept: (0.55 -
    // 0.2) / (0.9 - 0.2) = 0.5. The lower bound itself still reads 0, and anything from 0.9 up
    // reads 1.
    const std::vector<Case> left = {{0.1f, 0}, {0.2f, 0}, {0.55f, 0.5f},
                                    {0.9f, 1}, {1.f, 1},  {-0.55f, -0.5f}};
    for (const Case& c : left) {
        SCOPED_TRACE(testing::Message() << "left stick x " << c.raw);
        w.Send(PadAxis(kPadA, SDL_CONTROLLER_AXIS_LEFTX, c.raw));
        w.Step();
        EXPECT_NEAR(set->Move->X(), c.expected, 1e-3f);
        EXPECT_EQ(set->Move->IsPressed(), c.expected != 0);
        EXPECT_NEAR(InputDevices::Active().LeftStick().x, c.expected, 1e-3f);
    }
    // The dead zone is round: a diagonal inside it reads 0 on both axes.
    w.Send(PadAxis(kPadA, SDL_CONTROLLER_AXIS_LEFTX, 0.13f));
    // The length of (0.13, 0.13) is 0.184, below the lower bound of 0.2.
    w.Send(PadAxis(kPadA, SDL_CONTROLLER_AXIS_LEFTY, 0.13f));
    w.Step();
    EXPECT_FALSE(set->Move->IsPressed());
    // The right stick has its own.
    w.Send(PadAxis(kPadA, SDL_CONTROLLER_AXIS_RIGHTX, 0.75f));
    w.Step();
    // (0.75 - 0.5) / (1 - 0.5) = 0.5; with the left stick's zone it would have been about 0.79.
    EXPECT_NEAR(set->Attack->X(), 0.5f, 1e-3f);
}

TEST_F(ActionTest, TriggersReadThroughTheirDeadZone) {
    auto* aim = set->CreatePlayerAction("Aim");
    aim->AddDefaultBinding(PadControl::RightTrigger);
    InputDevices::SetDeadZone(DeadZoneTarget::Triggers, {0.1f, 0.9f});
    w.Send(PadAdded(kPadA));
    w.Send(PadAxis(kPadA, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.05f));
    w.Step();
    EXPECT_FALSE(aim->IsPressed());
    w.Send(PadAxis(kPadA, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.5f));
    w.Step();
    // (0.5 - 0.1) / (0.9 - 0.1) = 0.5, the same rescaling as for sticks.
    EXPECT_NEAR(aim->Value(), 0.5f, 1e-3f);
}

TEST_F(ActionTest, BadDeadZoneIsFixedWithAWarning) {
    eng::LogCapture log;
    // Lower above upper would make the rescaling range negative. The test asks only for a usable
    // order and a warning, not for particular corrected values.
    InputDevices::SetDeadZone(DeadZoneTarget::LeftStick, {0.8f, 0.3f});
    eng::DeadZone dz = InputDevices::GetDeadZone(DeadZoneTarget::LeftStick);
    EXPECT_LT(dz.lower, dz.upper);
    EXPECT_TRUE(log.Contains("Dead zone of LeftStick"));
}

TEST_F(ActionTest, SeveralPadsDriveTheSetAtOnce) {
    w.Send(PadAdded(kPadA));
    w.Send(PadAdded(kPadB));
    // The button comes from one pad and the stick from the other in the same frame; an action does
    // not belong to a single pad.
    w.Send(PadButton(kPadA, SDL_CONTROLLER_BUTTON_A, true));
    w.Send(PadAxis(kPadB, SDL_CONTROLLER_AXIS_LEFTX, 1.f));
    w.Step();
    ASSERT_EQ(InputDevices::All().size(), 2u);
    EXPECT_TRUE(set->AttackButton->IsPressed());
    EXPECT_NEAR(set->Move->X(), 1.f, 1e-5f);
    // The pad used last is the active one.
    EXPECT_EQ(InputDevices::Active().slot(), 1);
    EXPECT_EQ(InputDevices::Active().name(), "replayed pad");
    // Handing the button from one pad to the other makes no release.
    w.Send(PadButton(kPadB, SDL_CONTROLLER_BUTTON_A, true));
    // Pad B is already holding the button when pad A lets go, both within one frame, so the action
    // never sees it up.
    w.Send(PadButton(kPadA, SDL_CONTROLLER_BUTTON_A, false));
    w.Step();
    EXPECT_TRUE(set->AttackButton->IsPressed());
    EXPECT_FALSE(set->AttackButton->WasReleased());
    // Keys do not change the active device.
    w.Send(Key(SDL_SCANCODE_D, true));
    w.Step();
    // The last pad event was pad A's release, so this also shows that letting go of a button does
    // not make a pad the active one.
    EXPECT_EQ(InputDevices::Active().slot(), 1);
}

TEST_F(ActionTest, UnpluggingAPadReleasesWhatItHeldAndClearsTheActiveDevice) {
    w.Send(PadAdded(kPadA));
    w.Send(PadAxis(kPadA, SDL_CONTROLLER_AXIS_LEFTX, 1.f));
    w.Step();
    ASSERT_TRUE(set->Move->IsPressed());
    ASSERT_FALSE(InputDevices::Active().IsNull());
    // No event centres the stick first, so the release has to come from the removal itself.
    w.Send(PadRemoved(kPadA));
    w.Step();
    EXPECT_TRUE(set->Move->WasReleased());
    EXPECT_TRUE(InputDevices::Active().IsNull());
    // With no pad left, Active still returns a device that can be read; it reports itself null and
    // its sticks rest at zero.
    EXPECT_EQ(InputDevices::Active().LeftStick(), Vector2(0, 0));
    EXPECT_TRUE(InputDevices::All().empty());
    // Plugged in again, it starts from rest.
    w.Send(PadAdded(kPadA));
    // The pad comes back under the same id, so a leftover deflection of 1 would show up as a press
    // here.
    w.Step();
    EXPECT_FALSE(set->Move->IsPressed());
    w.Send(PadAxis(kPadA, SDL_CONTROLLER_AXIS_LEFTX, -1.f));
    w.Step();
    EXPECT_NEAR(set->Move->X(), -1.f, 1e-5f);
}

TEST_F(ActionTest, ReplayTextDrivesTheSameActions) {
    eng::InputReplay replay;
    eng::ContentErrors errors;
    ASSERT_TRUE(
        replay.LoadText("0.00 pad axis leftx -1\n"
                        "0.09 pad axis leftx 0\n"
                        "0.09 pad down a\n"
                        "0.19 pad up a\n"
                        "0.19 key down Up\n",
                        "run.txt", errors));
    w.world.SetReplay(&replay);
    w.Step();
    EXPECT_NEAR(set->Move->X(), -1.f, 1e-5f);
    // The first Step ran at time 0 and six frames of 1/60 s reach 0.1 s, past both lines at 0.09.
    // The next six reach 0.2 s, past the lines at 0.19.
    w.Step(6);  // to 0.1 s
    EXPECT_FALSE(set->Move->IsPressed());
    EXPECT_TRUE(set->AttackButton->IsPressed());
    w.Step(6);
    EXPECT_FALSE(set->AttackButton->IsPressed());
    EXPECT_NEAR(set->Move->Y(), 1.f, 1e-5f);
    w.world.SetReplay(nullptr);
}

TEST_F(ActionTest, DestroyedOrDisabledSetsStopReading) {
    auto other = PlayerControls::CreateWithDefaultBindings();
    EXPECT_EQ(w.input->actionSetCount(), 2u);
    w.Send(Key(SDL_SCANCODE_Z, true));
    w.Step();
    other->Destroy();
    EXPECT_FALSE(other->IsAttached());
    set->SetEnabled(false);
    w.Send(Key(SDL_SCANCODE_Z, false));
    // Z ends this frame held down, so an enabled set would still read it as pressed; the checks
    // below fail unless disabling really stops the reading.
    w.Send(Key(SDL_SCANCODE_Z, true));
    w.Step();
    EXPECT_TRUE(set->AttackButton->WasReleased());  // disabling lets go once
    EXPECT_FALSE(set->AttackButton->IsPressed());
    // The destroyed set keeps its last values: nothing updates it any more.
    EXPECT_TRUE(other->AttackButton->IsPressed());
    // Even the press edge stays, because the only frame this set took part in was the one of the
    // press.
    EXPECT_TRUE(other->AttackButton->WasPressed());
    other.reset();
    // The remaining one is the disabled set: disabling does not take it off the list.
    EXPECT_EQ(w.input->actionSetCount(), 1u);
}

TEST_F(ActionTest, OneAxisActionGoesFromMinusOneToOne) {
    auto* axis = set->CreateOneAxisPlayerAction(set->MoveLeft, set->MoveRight);
    w.Send(Key(SDL_SCANCODE_A, true));
    w.Step();
    EXPECT_FLOAT_EQ(axis->Value(), -1.f);
    EXPECT_TRUE(axis->WasPressed());
    w.Send(Key(SDL_SCANCODE_D, true));
    w.Step();
    // The value is right minus left, so both keys held give 1 - 1 = 0. That counts as a release
    // although neither key was let go.
    EXPECT_FLOAT_EQ(axis->Value(), 0.f);
    EXPECT_TRUE(axis->WasReleased());
}

TEST_F(ActionTest, ActionNamesAreUniqueAndListedInCreationOrder) {
    // Fatal, because the checks below index up to 8.
    ASSERT_EQ(set->Actions().size(), 9u);
    EXPECT_EQ(set->Actions()[0]->Name(), "Fire");
    EXPECT_EQ(set->Actions()[8]->Name(), "Attack Down");
    EXPECT_EQ(set->GetPlayerActionByName("Move Up"), set->MoveUp);
    EXPECT_EQ(set->GetPlayerActionByName("Jump"), nullptr);
    EXPECT_THROW(set->CreatePlayerAction("Fire"), std::invalid_argument);
    // The defaults, in the order they were added.
    const std::vector<BindingSource> up = {BindingSource::Key(SDL_SCANCODE_W),
                                           BindingSource::Pad(PadControl::LeftStickUp),
                                           BindingSource::Key(SDL_SCANCODE_UP)};
    // Vectors compare in order, so this pins the sequence as well as the contents.
    EXPECT_EQ(set->MoveUp->Bindings(), up);
}

TEST(ActionSystem, RegisteredWithEveryWorld) {
    eng::World world;
    ASSERT_NE(world.GetSystem<eng::InputSystem>(), nullptr);
    ASSERT_NE(world.GetSystem<eng::TouchEventSource>(), nullptr);
    // The set is not told about the world; it is picked up by the input system the world created
    // for itself.
    auto set = PlayerControls::CreateWithDefaultBindings();
    world.DispatchEvent(Key(SDL_SCANCODE_D, true));
    world.RunFrames(1);
    EXPECT_TRUE(set->MoveRight->IsPressed());
}
