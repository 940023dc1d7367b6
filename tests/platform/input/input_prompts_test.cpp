// Prompts that name the player's controls: the method of the last input, the names of an
// action's bindings for it, and the filling of prompt texts.
#include "platform/input/input_prompts.h"

#include <gtest/gtest.h>

#include "platform/input/input_test_util.h"

using namespace input_test;
using eng::BindingSource;
using eng::InputMethod;
using eng::InputPrompts;
using eng::PadControl;

namespace {

// Each pad event in these tests carries this id, so the button and axis events reach the pad that
// PadAdded announced.
constexpr SDL_JoystickID kPad = 12;

// Members are built in order and destroyed in reverse, so the input world exists before the action
// set is made and outlives it.
struct PromptsTest : ::testing::Test {
    InputWorld w;
    std::unique_ptr<PlayerControls> set = PlayerControls::CreateWithDefaultBindings();
};

}  // namespace

TEST_F(PromptsTest, TheMethodIsTheOneOfTheLastInput) {
    EXPECT_EQ(InputPrompts::Method(), InputMethod::KeysAndMouse) << "before any input";
    w.Send(PadAdded(kPad));
    w.Step();
    EXPECT_EQ(InputPrompts::Method(), InputMethod::KeysAndMouse) << "a pad plugged in is not yet used";
    // The cases share one world and run in order, so a row that changes nothing is checked against
    // what the row before left. The stick at 0.05 comes after the mouse button and leaves
    // KeysAndMouse; the key release comes after the finger and leaves Touch.
    struct Case {
        const char* what;
        SDL_Event event;
        InputMethod method;
    } cases[] = {
        {"pad button", PadButton(kPad, SDL_CONTROLLER_BUTTON_A, true), InputMethod::Pad},
        {"key", Key(SDL_SCANCODE_X, true), InputMethod::KeysAndMouse},
        {"stick pushed", PadAxis(kPad, SDL_CONTROLLER_AXIS_LEFTX, 0.9f), InputMethod::Pad},
        {"mouse button", Mouse(SDL_BUTTON_LEFT, true, 10, 10), InputMethod::KeysAndMouse},
        {"stick resting", PadAxis(kPad, SDL_CONTROLLER_AXIS_LEFTX, 0.05f), InputMethod::KeysAndMouse},
        {"finger", Finger(SDL_FINGERDOWN, 1, 100, 100), InputMethod::Touch},
        {"key release", Key(SDL_SCANCODE_X, false), InputMethod::Touch},
    };
    for (const Case& c : cases) {
        w.Send(c.event);
        w.Step();
        EXPECT_EQ(InputPrompts::Method(), c.method) << c.what;
    }
}

TEST_F(PromptsTest, AnActionIsNamedByTheBindingsOfTheMethodAsTheyStand) {
    // The stick is named without its direction, and an action with no binding for the method gives
    // an empty text.
    struct Case {
        const char* action;
        InputMethod method;
        const char* names;
    } cases[] = {
        {"Move Left", InputMethod::KeysAndMouse, "A・←"},
        {"Move Left", InputMethod::Pad, "Left Stick"},
        {"Fire", InputMethod::Pad, "A"},
        {"Attack Up", InputMethod::KeysAndMouse, ""},  // no key of its own
        {"Attack Up", InputMethod::Pad, "Right Stick"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InputPrompts::Names(*set->GetPlayerActionByName(c.action), c.method), c.names) << c.action;
    // Rebound: the prompt names the new key and the mouse button, and forgets the old key.
    set->AttackButton->RemoveBinding(BindingSource::Key(SDL_SCANCODE_Z));
    // Names keeps the order of the binding list and passes over the other method. The list is now
    // pad A, J, left mouse button, so the prompt for keys and mouse reads J first.
    set->AttackButton->AddBinding(BindingSource::Key(SDL_SCANCODE_J));
    set->AttackButton->AddBinding(BindingSource::Mouse(eng::MouseControl::LeftButton));
    EXPECT_EQ(InputPrompts::Names(*set->AttackButton, InputMethod::KeysAndMouse), "J・Left Mouse Button");
}

TEST_F(PromptsTest, TextsAreFilledFromTheGivenSetOrTheAttachedOnes) {
    // The key form takes an action's name and follows the method asked for, so Fire reads Z or A.
    // The pad form names a control and reads Start under both methods. Braces without either
    // prefix are kept.
    const std::string text = "{key:Fire}でこうげき、{pad:Start}でメニュー、{name}はそのまま";
    EXPECT_EQ(InputPrompts::Fill(text, InputMethod::KeysAndMouse, set.get()),
              "Zでこうげき、Startでメニュー、{name}はそのまま");
    EXPECT_EQ(InputPrompts::Fill(text, InputMethod::Pad, set.get()),
              "Aでこうげき、Startでメニュー、{name}はそのまま");
    // Without a set, the action sets the input system updates: this one is attached.
    EXPECT_EQ(InputPrompts::Fill("{key:Move Right}", InputMethod::KeysAndMouse), "D・→");
    eng::LogCapture log;
    // An unknown action is replaced by its name in square brackets, and the text after it is still
    // filled in.
    EXPECT_EQ(InputPrompts::Fill("{key:Dance}!", InputMethod::KeysAndMouse), "[Dance]!");
    EXPECT_TRUE(log.Contains("Dance")) << "an action nobody declares is said";
    EXPECT_EQ(InputPrompts::Fill("{key:Fire", InputMethod::KeysAndMouse, set.get()), "{key:Fire")
        << "an unclosed brace stays text";
}
