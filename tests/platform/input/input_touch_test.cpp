/*
 * Tests on-screen sticks and buttons, and the press and drag events of the whole screen, with
 * made-up fingers and mouse events. The first fixture sends touches, steps the world and reads the
 * player's actions, following the path from finger to control to virtual pad to binding. The
 * second records what TouchEventSource tells its listeners, which happens while an event is
 * dispatched, so most of its tests never step a frame. A control's passThrough setting links the
 * two: it decides whether a touch on the control is also heard by those listeners.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/input_test_util.h"

using namespace input_test;
using eng::InputDevices;
using eng::PadControl;
using eng::TouchButton;
using eng::TouchStick;
using eng::Vector2;

namespace {

class TouchControlsTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the world and its input system
    // exist for the whole life of the action set.
    InputWorld w;
    std::unique_ptr<PlayerControls> set = PlayerControls::CreateWithDefaultBindings();

    // Sets the area and target and leaves radius, dead zones and snapToTouch at their defaults,
    // which the expected numbers in the tests rely on.
    TouchStick* AddStick(eng::ScreenRect area,
                         eng::TouchStickTarget target = eng::TouchStickTarget::LeftStick) {
        auto* s = w.world.CreateGameObject("stick")->AddComponent<TouchStick>();
        s->area = area;
        s->stick = target;
        return s;
    }
    TouchButton* AddButton(eng::ScreenRect area, PadControl control = PadControl::Action1) {
        auto* b = w.world.CreateGameObject("button")->AddComponent<TouchButton>();
        b->area = area;
        b->control = control;
        return b;
    }
};

const eng::ScreenRect kLeftHalf{0, 0, 640, 720};
// Covers x 1100 to 1220 and y 540 to 660, so the touches at (1150, 600) hit it and those at (900,
// 600) miss.
const eng::ScreenRect kFireButton{1100, 540, 120, 120};

}  // namespace

TEST_F(TouchControlsTest, StickDrivesTheLeftStickFromTheFingersOffset) {
    TouchStick* stick = AddStick(kLeftHalf);
    // The centre moves to where the finger lands, here (200, 500), not to the middle of the area
    // at (320, 360).
    w.Send(Finger(SDL_FINGERDOWN, 7, 200, 500));
    w.Step();
    EXPECT_TRUE(stick->IsTouched());
    EXPECT_FALSE(set->Move->IsPressed());  // the finger sits on the centre
    EXPECT_NEAR(stick->center().x, 200, 1e-3f);
    EXPECT_NEAR(stick->center().y, 500, 1e-3f);

    struct Case {
        Vector2 finger;    // offset from where it landed, screen pixels (y down)
        Vector2 expected;  // stick value (y up)
    };
    // Radius 100, dead zone 0.1 .. 1.
    const std::vector<Case> cases = {
        {{100, 0}, {1, 0}},         // right by the radius
        {{250, 0}, {1, 0}},         // clamped to the radius
        {{60, -80}, {0.6f, 0.8f}},  // up and right, exactly on the circle
        {{0, 100}, {0, -1}},        // down
        {{5, 0}, {0, 0}},           // inside the dead zone
        {{55, 0}, {0.5f, 0}},       // rescaled outside it
    };
    // The finger stays down through all cases, and each offset is measured from the landing point,
    // not from the case before. For 55 pixels the length is 0.55 of the radius, and (0.55 - 0.1) /
    // (1 - 0.1) gives 0.5; for 5 pixels it is 0.05, below the dead zone, so 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "finger offset " << c.finger.x << ", " << c.finger.y);
        w.Send(Finger(SDL_FINGERMOTION, 7, 200 + c.finger.x, 500 + c.finger.y));
        w.Step();
        EXPECT_NEAR(set->Move->X(), c.expected.x, 1e-3f);
        EXPECT_NEAR(set->Move->Y(), c.expected.y, 1e-3f);
        // Checks the device as well as the action, so a fault in the stick can be told from one in
        // the bindings.
        EXPECT_NEAR(InputDevices::Active().LeftStick().x, c.expected.x, 1e-3f);
    }
    EXPECT_EQ(InputDevices::Active().kind(), eng::InputDeviceKind::Touch);

    w.Send(Finger(SDL_FINGERMOTION, 7, 450, 500));
    w.Step();
    // The finger is 250 right of the centre, but the knob stops at the radius: 200 + 100 = 300.
    EXPECT_NEAR(stick->knobPosition().x, 300, 1e-3f);
    w.Send(Finger(SDL_FINGERUP, 7, 450, 500));
    w.Step();
    EXPECT_TRUE(set->Move->WasReleased());
    EXPECT_FALSE(stick->IsTouched());
    EXPECT_EQ(stick->Value(), Vector2(0, 0));
}

TEST_F(TouchControlsTest, FixedStickCentresOnItsArea) {
    TouchStick* stick = AddStick({100, 400, 200, 200}, eng::TouchStickTarget::RightStick);
    // Without snapping the centre is the middle of the area, (200, 500). The finger 50 above it
    // equals the radius of 50 and gives a full 1 upwards; with snapping it would give 0.
    stick->snapToTouch = false;
    stick->radius = 50;
    w.Send(Finger(SDL_FINGERDOWN, 1, 200, 450));  // 50 above the centre (200, 500)
    w.Step();
    EXPECT_NEAR(set->Attack->Y(), 1.f, 1e-3f);
    // The control feeds the right stick, which is bound to Attack, so Move must stay still.
    EXPECT_FALSE(set->Move->IsPressed());
}

TEST_F(TouchControlsTest, ButtonDrivesActionOneWhileTheFingerStaysDown) {
    AddButton(kFireButton);
    w.Send(Finger(SDL_FINGERDOWN, 3, 50, 50));  // outside
    w.Step();
    EXPECT_FALSE(set->AttackButton->IsPressed());
    // The first finger lifts and a new one with its own id lands inside, so the press comes from a
    // touch that began on the button.
    w.Send(Finger(SDL_FINGERUP, 3, 50, 50));
    w.Send(Finger(SDL_FINGERDOWN, 4, 1150, 600));
    w.Step();
    EXPECT_TRUE(set->AttackButton->WasPressed());
    // Sliding off keeps it held until the finger lifts.
    w.Send(Finger(SDL_FINGERMOTION, 4, 900, 600));
    // Two frames, to show that the hold lasts and is not just left over from the press.
    w.Step(2);
    EXPECT_TRUE(set->AttackButton->IsPressed());
    w.Send(Finger(SDL_FINGERUP, 4, 900, 600));
    w.Step();
    EXPECT_TRUE(set->AttackButton->WasReleased());
}

// Both events arrive before any frame runs. The press has to be remembered for the next frame, and
// the release shows one frame later; a control that looked only at the current finger state would
// miss the tap.
TEST_F(TouchControlsTest, ATapShorterThanAFramePressesForOneFrame) {
    AddButton(kFireButton);
    w.Send(Finger(SDL_FINGERDOWN, 4, 1150, 600));
    w.Send(Finger(SDL_FINGERUP, 4, 1150, 600));
    w.Step();
    EXPECT_TRUE(set->AttackButton->WasPressed());
    w.Step();
    EXPECT_TRUE(set->AttackButton->WasReleased());
}

TEST_F(TouchControlsTest, StickAndButtonWorkAtOnceWithTwoFingers) {
    AddStick(kLeftHalf);
    AddButton(kFireButton);
    w.Send(Finger(SDL_FINGERDOWN, 1, 200, 500));
    // Landing and moving in the same frame still counts from the landing point, so 100 pixels
    // right gives a full 1.
    w.Send(Finger(SDL_FINGERMOTION, 1, 300, 500));
    w.Send(Finger(SDL_FINGERDOWN, 2, 1150, 600));
    w.Step();
    EXPECT_NEAR(set->Move->X(), 1.f, 1e-3f);
    EXPECT_TRUE(set->AttackButton->IsPressed());
    // A third finger on the busy stick changes nothing.
    w.Send(Finger(SDL_FINGERDOWN, 3, 100, 100));
    // If the stick followed this finger, its move of 200 pixels down would turn Y to -1.
    w.Send(Finger(SDL_FINGERMOTION, 3, 100, 300));
    w.Step();
    EXPECT_NEAR(set->Move->X(), 1.f, 1e-3f);
    EXPECT_NEAR(set->Move->Y(), 0.f, 1e-3f);
    // Lifting the button's finger leaves the stick alone.
    w.Send(Finger(SDL_FINGERUP, 2, 1150, 600));
    w.Step();
    EXPECT_FALSE(set->AttackButton->IsPressed());
    EXPECT_NEAR(set->Move->X(), 1.f, 1e-3f);
}

TEST_F(TouchControlsTest, TheMouseDrivesTouchControlsThroughReplayedPointerEvents) {
    AddStick(kLeftHalf);
    eng::InputReplay replay;
    eng::ContentErrors errors;
    ASSERT_TRUE(
        replay.LoadText("0.00 pointer down 200 500\n"
                        "0.04 pointer move 300 500\n"
                        "0.09 pointer up 300 500\n",
                        "drag.txt", errors));
    // The replay's pointer events act as a mouse, which can drive a touch control just as a finger
    // does.
    w.world.SetReplay(&replay);
    // The first frame plays the press at time 0. The pointer sits on the new centre, so the stick
    // is touched but reads zero.
    w.Step();
    EXPECT_FALSE(set->Move->IsPressed());
    // With frames of 1/60 s, 0.05 s have passed before the fourth frame, after the move at 0.04
    // but before the release at 0.09. Before the seventh frame it is 0.1 s, so the release has
    // played as well.
    w.Step(3);
    EXPECT_NEAR(set->Move->X(), 1.f, 1e-3f);
    w.Step(3);
    EXPECT_FALSE(set->Move->IsPressed());
    // The world belongs to the fixture and outlives this local replay, so the pointer must be
    // cleared before the test ends.
    w.world.SetReplay(nullptr);
}

TEST_F(TouchControlsTest, HiddenControlsLetGoAndIgnoreTouches) {
    TouchButton* button = AddButton(kFireButton);
    w.Send(Finger(SDL_FINGERDOWN, 1, 1150, 600));
    w.Step();
    ASSERT_TRUE(set->AttackButton->IsPressed());
    // Hiding the button ends the press although the finger is still down; otherwise the action
    // would stay held with no control to release it.
    button->gameObject()->SetActive(false);
    w.Step();
    EXPECT_TRUE(set->AttackButton->WasReleased());
    w.Send(Finger(SDL_FINGERUP, 1, 1150, 600));
    // This finger lands while the button is hidden and never lifts. Showing the button again needs
    // a new touch, which finger 3 supplies.
    w.Send(Finger(SDL_FINGERDOWN, 2, 1150, 600));
    w.Step();
    EXPECT_FALSE(set->AttackButton->IsPressed());
    button->gameObject()->SetActive(true);
    w.Send(Finger(SDL_FINGERDOWN, 3, 1150, 600));
    w.Step();
    EXPECT_TRUE(set->AttackButton->IsPressed());
}

TEST_F(TouchControlsTest, TheTopmostOverlappingControlTakesTheTouch) {
    // The point (150, 150) lies in both areas. The button created later is the topmost one and
    // takes the touch alone, so Action1 stays up.
    AddButton({0, 0, 400, 400}, PadControl::Action1);
    AddButton({100, 100, 100, 100}, PadControl::Action2);
    auto* jump = set->CreatePlayerAction("Jump");
    jump->AddDefaultBinding(PadControl::Action2);
    w.Send(Finger(SDL_FINGERDOWN, 1, 150, 150));
    w.Step();
    EXPECT_TRUE(jump->IsPressed());
    EXPECT_FALSE(set->AttackButton->IsPressed());
}

// Loads both controls from YAML, where enum values are written by name, and then checks that an
// unknown name is reported with its file and line.
TEST_F(TouchControlsTest, LoadedFromATemplate) {
    eng::ContentErrors errors;
    auto t = eng::Resources::ParseTemplate(R"(
name: TouchLayout
children:
  - name: MoveStick
    components:
      - type: TouchStick
        area: {x: 0, y: 360, width: 640, height: 360}
        radius: 80
        stick: RightStick
        lowerDeadZone: 0.2
  - name: FireButton
    components:
      - type: TouchButton
        area: {x: 1100, y: 540, width: 120, height: 120}
        control: Action2
)",
                                           "touch_layout.yaml", errors);
    // The streamed text is evaluated only when the assertion fails, so errors[0] is not read from
    // an empty list.
    ASSERT_TRUE(errors.empty()) << errors[0].ToString();
    eng::GameObject* go = w.world.Instantiate(t->root());
    auto* stick = go->GetComponentInChildren<TouchStick>();
    auto* button = go->GetComponentInChildren<TouchButton>();
    ASSERT_TRUE(stick && button);
    EXPECT_FLOAT_EQ(stick->area.y, 360);
    EXPECT_FLOAT_EQ(stick->radius, 80);
    EXPECT_EQ(stick->stick, eng::TouchStickTarget::RightStick);
    // The template does not set passThrough, so these are the defaults: a stick lets touches
    // through to the full-screen listeners and a button keeps them.
    EXPECT_TRUE(stick->passThrough);
    EXPECT_EQ(button->control, PadControl::Action2);
    EXPECT_FALSE(button->passThrough);

    eng::ContentErrors bad;
    eng::Resources::ParseTemplate("name: X\ncomponents:\n  - type: TouchButton\n    control: Action9\n",
                                  "bad.yaml", bad);
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0].file, "bad.yaml");
    // Points at the control entry itself, the fourth line of the text, not at the start of the
    // component.
    EXPECT_EQ(bad[0].line, 4) << bad[0].ToString();
    EXPECT_NE(bad[0].message.find("Action9"), std::string::npos);
}

// ---------------------------------------------------------------- full-screen touch events

namespace {

// Subscribes like a visual joystick does, owning its listeners.
class C_PressRecorder : public eng::Component {
    PURRO_COMPONENT(C_PressRecorder)
public:
    // One entry for each call, in the order heard, so comparing the list checks order and count
    // together.
    std::vector<std::string> events;
    template <class V>
    void Fields(V&) {}
    // Passes this as the owner of each listener. The lambdas capture this, so they must be dropped
    // with the component or they would call into a destroyed object. Instance() throws without a
    // touch source, so the world needs one first.
    void Awake() override {
        auto& src = eng::TouchEventSource::Instance();
        src.AddBeginPress([this] { Record("begin"); }, this);
        src.AddEndPress([this] { Record("end press"); }, this);
        src.AddEndDrag([this] { Record("end drag"); }, this);
        src.AddDrag([this](Vector2 d) { Record("drag " + Text(d)); }, this);
    }
    void Record(const std::string& what) {
        // Reads the position from the source during the call, which also checks that it is updated
        // before the listeners run.
        Vector2 p = eng::TouchEventSource::Instance().pointerPosition();
        events.push_back(what + " @" + Text(p));
    }
    // Finger positions come as fractions of the screen: whole pixels within rounding.
    static std::string Text(Vector2 v) {
        // Rounds instead of cutting off, since a pixel that went through a fraction may come back
        // as 99.9999.
        return std::to_string(std::lround(v.x)) + "," + std::to_string(std::lround(v.y));
    }
};
PURRO_REGISTER_COMPONENT(C_PressRecorder)

class TouchEventsTest : public ::testing::Test {
protected:
    InputWorld w;
    // Must come after w: creating the recorder runs Awake, which needs the world's touch source.
    C_PressRecorder* rec = w.world.CreateGameObject("joystick")->AddComponent<C_PressRecorder>();
    using Events = std::vector<std::string>;
};

}  // namespace

TEST_F(TouchEventsTest, PressDragAndReleaseInOrder) {
    w.Send(Mouse(SDL_BUTTON_LEFT, true, 100, 100));
    w.Send(MouseMove(104, 100));  // below the drag threshold
    w.Send(MouseMove(120, 100));
    w.Send(MouseMove(130, 110));
    w.Send(Mouse(SDL_BUTTON_LEFT, false, 130, 110));
    // The first drag is 20,0 and not 16,0: the 4 pixels held back by the threshold are not lost.
    // Later drags count from the last reported point, and the end of the drag comes before the end
    // of the press.
    EXPECT_EQ(rec->events, (Events{"begin @100,100", "drag 20,0 @120,100", "drag 10,10 @130,110",
                                   "end drag @130,110", "end press @130,110"}));
    EXPECT_FALSE(w.touch->pressed());
}

TEST_F(TouchEventsTest, APressWithoutMovementRaisesNoDrag) {
    w.Send(Mouse(SDL_BUTTON_LEFT, true, 300, 200));
    EXPECT_TRUE(w.touch->pressed());
    w.Send(Mouse(SDL_BUTTON_LEFT, false, 300, 200));
    // No drag began, so no end of drag is raised either.
    EXPECT_EQ(rec->events, (Events{"begin @300,200", "end press @300,200"}));
    // Other buttons and plain motion raise nothing.
    w.Send(Mouse(SDL_BUTTON_RIGHT, true, 10, 10));
    // Motion without the left button held is no drag, even with the right button down.
    w.Send(MouseMove(50, 50));
    EXPECT_EQ(rec->events.size(), 2u);
}

TEST_F(TouchEventsTest, TheFirstFingerIsThePointerAndOthersAreIgnored) {
    w.Send(Finger(SDL_FINGERDOWN, 5, 640, 360));
    // Finger 6 lands, moves and lifts while finger 5 is down, and none of it may shift the pointer
    // or end the press. Finger 5 then drags by 600 - 640 = -40 and 380 - 360 = 20, with y growing
    // downwards.
    w.Send(Finger(SDL_FINGERDOWN, 6, 10, 10));
    w.Send(Finger(SDL_FINGERMOTION, 6, 100, 10));
    w.Send(Finger(SDL_FINGERUP, 6, 100, 10));
    w.Send(Finger(SDL_FINGERMOTION, 5, 600, 380));
    w.Send(Finger(SDL_FINGERUP, 5, 600, 380));
    EXPECT_EQ(rec->events,
              (Events{"begin @640,360", "drag -40,20 @600,380", "end drag @600,380", "end press @600,380"}));
}

TEST_F(TouchEventsTest, TheReleasePointCountsAsALastDrag) {
    w.Send(Finger(SDL_FINGERDOWN, 1, 100, 100));
    w.Send(Finger(SDL_FINGERMOTION, 1, 150, 100));
    // Lifts 20 pixels beyond the last motion. That remainder is sent as a drag first, so the drags
    // add up to the full 70 pixels.
    w.Send(Finger(SDL_FINGERUP, 1, 170, 100));
    EXPECT_EQ(rec->events, (Events{"begin @100,100", "drag 50,0 @150,100", "drag 20,0 @170,100",
                                   "end drag @170,100", "end press @170,100"}));
}

TEST_F(TouchEventsTest, TouchesOnAButtonAreTheButtonsAloneButSticksPassThem) {
    auto* button = w.world.CreateGameObject("b")->AddComponent<TouchButton>();
    button->area = kFireButton;
    auto* stick = w.world.CreateGameObject("s")->AddComponent<TouchStick>();
    stick->area = kLeftHalf;
    w.Send(Finger(SDL_FINGERDOWN, 1, 1150, 600));
    // No frame has run, so whether the button keeps the touch is settled while the event is
    // dispatched.
    EXPECT_TRUE(rec->events.empty());
    // Finger 1 is still down on the button. It never became the pointer, so finger 2 can begin a
    // press.
    w.Send(Finger(SDL_FINGERDOWN, 2, 200, 500));
    EXPECT_EQ(rec->events, (Events{"begin @200,500"}));
}

TEST_F(TouchEventsTest, ListenersGoWithTheirOwner) {
    int unowned = 0;
    w.touch->AddBeginPress([&] { ++unowned; });
    // Four listeners from the recorder's Awake plus the one without an owner.
    EXPECT_EQ(w.touch->listenerCount(), 5u);
    eng::Destroy(rec->gameObject());
    // The count is read after a frame, which gives the destruction time to take effect; the
    // listener without an owner remains.
    w.Step();
    EXPECT_EQ(w.touch->listenerCount(), 1u);
    w.Send(Mouse(SDL_BUTTON_LEFT, true, 1, 1));
    w.Send(Mouse(SDL_BUTTON_LEFT, false, 1, 1));
    EXPECT_EQ(unowned, 1);
}

TEST_F(TouchEventsTest, AListenerMayRemoveItselfAndAFailingOneIsLogged) {
    int calls = 0, id = 0;
    // The id is known only once AddBeginPress returns, so the lambda captures the variable by
    // reference and reads it when called. Removing itself in the middle of a call must not disturb
    // the listeners after it.
    id = w.touch->AddBeginPress([&] {
        ++calls;
        w.touch->RemoveListener(id);
    });
    // Given rec as owner, so the logged error can name its component and object.
    w.touch->AddBeginPress([] { throw std::runtime_error("listener broke"); }, rec);
    eng::LogCapture log;
    w.Send(Mouse(SDL_BUTTON_LEFT, true, 1, 1));
    w.Send(Mouse(SDL_BUTTON_LEFT, false, 1, 1));
    w.Send(Mouse(SDL_BUTTON_LEFT, true, 1, 1));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Contains("C_PressRecorder.OnBeginPress on 'joystick': listener broke"));
    // One error for each of the two presses: a listener that throws stays subscribed.
    EXPECT_EQ(w.world.hookErrors(), 2);
    // Begin, end press, begin.
    EXPECT_EQ(rec->events.size(), 3u);  // the others still heard every event
}

// Without the system, InstanceOrNull is the way to ask whether a source exists, while Instance
// treats its absence as an error.
TEST(TouchEventSource, InstanceNeedsAWorldWithTheSource) {
    eng::World bare(eng::WorldConfig{.createSystems = false});
    EXPECT_EQ(eng::TouchEventSource::InstanceOrNull(), nullptr);
    EXPECT_THROW(eng::TouchEventSource::Instance(), eng::MissingReferenceError);
}
