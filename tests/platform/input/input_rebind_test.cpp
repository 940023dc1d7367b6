/*
 * Drives rebinding from simulated input: an action of a default set starts listening, events are
 * sent and the world is stepped, and the tests then look at the binding lists, the listening state
 * and the log. The listen options on the set decide what is heard, refused or taken away from
 * another action. Later tests carry the resulting bindings through saving, loading and resetting,
 * including saved texts with errors in them. The last ones need no world and check the names shown
 * for bindings and for rejection reasons. An event takes effect only at the next step, so a press
 * and its release are sent in separate frames wherever both matter.
 */
#include <gtest/gtest.h>

#include "platform/input/input_test_util.h"

using namespace input_test;
using eng::BindingSource;
using eng::BindingSourceRejectionType;
using eng::MouseControl;
using eng::PadControl;

namespace {

// The id shared by the announcement of the simulated pad and the button and axis events sent for
// it.
constexpr SDL_JoystickID kRebindPad = 20;

// Each test gets its own world, default set and log, so bindings and options changed in one do not
// reach the next.
class RebindTest : public ::testing::Test {
protected:
    InputWorld w;
    std::unique_ptr<PlayerControls> set = PlayerControls::CreateWithDefaultBindings();
    // Collects messages for the whole test, so a loop that checks for a missing message has to
    // clear it at the start of each pass.
    eng::LogCapture log;

    // Presses and lets go of a key over two frames.
    void Tap(SDL_Scancode k) {
        // Binding happens in the frame of the press. The release gets a frame of its own so that
        // the key is up before the next ListenForBinding, which would otherwise wait for it to be
        // let go.
        w.Send(Key(k, true));
        w.Step();
        w.Send(Key(k, false));
        w.Step();
    }
    static std::vector<BindingSource> Keys(std::initializer_list<SDL_Scancode> keys) {
        std::vector<BindingSource> out;
        for (auto k : keys) out.push_back(BindingSource::Key(k));
        return out;
    }
};

}  // namespace

TEST_F(RebindTest, FirstAcceptedInputIsBoundAndEndsListening) {
    set->AttackButton->ListenForBinding();
    EXPECT_TRUE(set->AttackButton->IsListeningForBinding());
    Tap(SDL_SCANCODE_X);
    EXPECT_FALSE(set->IsListeningForBinding());
    // The new binding goes to the end of the list, behind the defaults, which stay.
    EXPECT_EQ(set->AttackButton->Bindings(),
              (std::vector<BindingSource>{BindingSource::Key(SDL_SCANCODE_Z),
                                          BindingSource::Pad(PadControl::Action1),
                                          BindingSource::Key(SDL_SCANCODE_X)}));
    EXPECT_TRUE(log.Contains("Binding added... Keyboard: X"));
    // Listening has ended, so C is ordinary input and must not be bound.
    Tap(SDL_SCANCODE_C);
    EXPECT_FALSE(set->AttackButton->HasBinding(BindingSource::Key(SDL_SCANCODE_C)));
    // The new binding works.
    w.Send(Key(SDL_SCANCODE_X, true));
    w.Step();
    EXPECT_TRUE(set->AttackButton->IsPressed());
}

// Escape stays the back key: with the game's found callback and with the set's own rule alike.
TEST_F(RebindTest, EscapeIsRefusedAndEndsListening) {
    for (bool gameCallback : {true, false}) {
        SCOPED_TRACE(gameCallback ? "game callback" : "default options");
        // The second pass takes the callback away, so the refusal has to come from the set's own
        // rule.
        if (!gameCallback) set->listenOptions.onBindingFound = nullptr;
        log.Clear();
        set->MoveUp->ListenForBinding();
        Tap(SDL_SCANCODE_ESCAPE);
        EXPECT_FALSE(set->MoveUp->IsListeningForBinding());
        EXPECT_FALSE(set->HasBinding(BindingSource::Key(SDL_SCANCODE_ESCAPE)));
        // Three is the number of default bindings: nothing was added and none was pushed out.
        EXPECT_EQ(set->MoveUp->Bindings().size(), 3u);
        EXPECT_FALSE(log.Contains("Binding added"));
        // Escape ends listening silently; it is not reported the way a duplicate is.
        EXPECT_FALSE(log.Contains("Binding rejected"));
    }
}

TEST_F(RebindTest, TheListeningActionReadsZeroAndInputsHeldAtTheStartWaitForTheirRelease) {
    // K is bound to nothing here and Z is the action's own key. Both are down before listening
    // starts.
    w.Send(Key(SDL_SCANCODE_K, true));
    w.Send(Key(SDL_SCANCODE_Z, true));
    w.Step();
    ASSERT_TRUE(set->AttackButton->IsPressed());
    set->AttackButton->ListenForBinding();
    // Three frames pass with both keys held. K is not taken as a new binding, and the action reads
    // as not pressed although Z is still down.
    w.Step(3);
    EXPECT_TRUE(set->IsListeningForBinding());  // K was already down
    EXPECT_FALSE(set->AttackButton->IsPressed());
    w.Send(Key(SDL_SCANCODE_K, false));
    w.Step();
    // K has been up for a frame, so this press counts as new and is bound. Z stays down throughout
    // and is never taken.
    w.Send(Key(SDL_SCANCODE_K, true));
    w.Step();
    EXPECT_TRUE(set->AttackButton->HasBinding(BindingSource::Key(SDL_SCANCODE_K)));
}

// A set has at most one listening action. Starting MoveDown cancels MoveUp, so J goes to MoveDown
// alone.
TEST_F(RebindTest, ListeningOnAnotherActionStopsTheFirst) {
    set->MoveUp->ListenForBinding();
    set->MoveDown->ListenForBinding();
    EXPECT_FALSE(set->MoveUp->IsListeningForBinding());
    EXPECT_EQ(set->ListeningAction(), set->MoveDown);
    Tap(SDL_SCANCODE_J);
    EXPECT_TRUE(set->MoveDown->HasBinding(BindingSource::Key(SDL_SCANCODE_J)));
    EXPECT_FALSE(set->MoveUp->HasBinding(BindingSource::Key(SDL_SCANCODE_J)));
}

TEST_F(RebindTest, DuplicateOnTheSameActionIsRejectedAndListeningGoesOn) {
    std::vector<BindingSourceRejectionType> reasons;
    // This replaces the callback in the options, so it calls LogBindingRejected itself to produce
    // the log line checked below.
    set->listenOptions.onBindingRejected = [&](eng::PlayerAction& a, const BindingSource& b,
                                               BindingSourceRejectionType r) {
        EXPECT_EQ(&a, set->AttackButton);
        EXPECT_EQ(b, BindingSource::Key(SDL_SCANCODE_Z));
        reasons.push_back(r);
        eng::BindingListenOptions::LogBindingRejected(a, b, r);
    };
    set->AttackButton->ListenForBinding();
    Tap(SDL_SCANCODE_Z);
    // Exactly one reason is recorded: the tap spans two frames, but only the press is judged, even
    // though listening goes on through the release.
    EXPECT_EQ(reasons,
              std::vector<BindingSourceRejectionType>{BindingSourceRejectionType::DuplicateBindingOnAction});
    EXPECT_TRUE(log.Contains("Binding rejected... DuplicateBindingOnAction"));
    EXPECT_TRUE(set->AttackButton->IsListeningForBinding());
    Tap(SDL_SCANCODE_X);
    EXPECT_TRUE(set->AttackButton->HasBinding(BindingSource::Key(SDL_SCANCODE_X)));
}

TEST_F(RebindTest, DuplicateElsewhereInTheSetIsUnsetThereWhenTheOptionSaysSo) {
    // W is a default key of MoveUp. With the options as they stand, binding it to the attack
    // removes it from MoveUp, whose other two bindings keep their order.
    set->AttackButton->ListenForBinding();
    Tap(SDL_SCANCODE_W);
    EXPECT_TRUE(set->AttackButton->HasBinding(BindingSource::Key(SDL_SCANCODE_W)));
    EXPECT_EQ(set->MoveUp->Bindings(),
              (std::vector<BindingSource>{BindingSource::Pad(PadControl::LeftStickUp),
                                          BindingSource::Key(SDL_SCANCODE_UP)}));
    // Tap let go of W, so it is pressed again to show that the key now drives only its new action.
    w.Send(Key(SDL_SCANCODE_W, true));
    w.Step();
    EXPECT_TRUE(set->AttackButton->IsPressed());
    EXPECT_FALSE(set->MoveUp->IsPressed());
}

TEST_F(RebindTest, DuplicateElsewhereInTheSetIsRejectedWithoutUnsetting) {
    // With unsetting off and duplicates not allowed, a key used by another action is refused.
    // MoveUp keeps W and the attack goes on listening.
    set->listenOptions.unsetDuplicateBindingsOnSet = false;
    set->AttackButton->ListenForBinding();
    Tap(SDL_SCANCODE_W);
    EXPECT_TRUE(log.Contains("Binding rejected... DuplicateBindingOnActionSet"));
    EXPECT_TRUE(set->MoveUp->HasBinding(BindingSource::Key(SDL_SCANCODE_W)));
    EXPECT_FALSE(set->AttackButton->HasBinding(BindingSource::Key(SDL_SCANCODE_W)));
    EXPECT_TRUE(set->AttackButton->IsListeningForBinding());
    // Allowed duplicates end up on both.
    set->listenOptions.allowDuplicateBindingsPerSet = true;
    // The action is still listening from before, so no new ListenForBinding is needed. The changed
    // option applies to this press, and W ends up on both actions.
    w.Send(Key(SDL_SCANCODE_W, true));
    w.Step();
    EXPECT_TRUE(set->AttackButton->HasBinding(BindingSource::Key(SDL_SCANCODE_W)));
    EXPECT_TRUE(set->MoveUp->HasBinding(BindingSource::Key(SDL_SCANCODE_W)));
}

TEST_F(RebindTest, AtMostFourBindingsTheOldestMakesWay) {
    ASSERT_EQ(set->MoveUp->Bindings().size(), 3u);
    set->MoveUp->ListenForBinding();
    Tap(SDL_SCANCODE_I);
    EXPECT_EQ(set->MoveUp->Bindings().size(), 4u);
    set->MoveUp->ListenForBinding();
    Tap(SDL_SCANCODE_O);
    EXPECT_EQ(set->MoveUp->Bindings(),
              (std::vector<BindingSource>{
                  BindingSource::Pad(PadControl::LeftStickUp), BindingSource::Key(SDL_SCANCODE_UP),
                  BindingSource::Key(SDL_SCANCODE_I), BindingSource::Key(SDL_SCANCODE_O)}));
}

TEST_F(RebindTest, MouseButtonsAreHeardOnlyWhenTheOptionSaysSo) {
    // The excluded pass must come first: the included one leaves the right button bound, and
    // HasBinding would then be true in both.
    for (bool include : {false, true}) {
        SCOPED_TRACE(include ? "mouse included" : "mouse excluded");
        set->listenOptions.includeMouseButtons = include;
        log.Clear();
        set->AttackButton->ListenForBinding();
        w.Send(Mouse(SDL_BUTTON_RIGHT, true, 10, 10));
        w.Step();
        // The button is let go so that the second pass starts with it up; a button still held
        // would have to be released before it could be heard.
        w.Send(Mouse(SDL_BUTTON_RIGHT, false, 10, 10));
        w.Step();
        EXPECT_EQ(set->AttackButton->HasBinding(BindingSource::Mouse(MouseControl::RightButton)), include);
        EXPECT_EQ(set->AttackButton->IsListeningForBinding(), !include);
        EXPECT_EQ(log.Contains("Binding added... Mouse: Right Mouse Button"), include);
        // The excluded pass ends with the action still listening. This brings both passes to the
        // same state before the next one changes the option.
        set->StopListeningForBinding();
    }
}

// SDL reports touches as the mouse too; a finger on the screen is not a mouse button.
TEST_F(RebindTest, AFingerIsNotHeardAsTheMouse) {
    set->AttackButton->ListenForBinding();
    w.Send(Finger(SDL_FINGERDOWN, 1, 100, 100));
    w.Step();
    w.Send(Finger(SDL_FINGERUP, 1, 100, 100));
    w.Step();
    EXPECT_TRUE(set->AttackButton->IsListeningForBinding());
    EXPECT_FALSE(set->AttackButton->HasBinding(BindingSource::Mouse(MouseControl::LeftButton)));
}

TEST_F(RebindTest, PadsOfUnknownTypeAreHeardOnlyWhenIncluded) {
    w.Send(PadAdded(kRebindPad));  // a replayed pad: SDL cannot tell its type
    // Excluded comes first, since a binding made in the included pass would stay on the action.
    // The pad is announced once and serves both passes.
    for (bool include : {false, true}) {
        SCOPED_TRACE(include ? "unknown pads included" : "unknown pads excluded");
        set->listenOptions.includeUnknownControllers = include;
        set->AttackUp->ListenForBinding();
        w.Send(PadButton(kRebindPad, SDL_CONTROLLER_BUTTON_Y, true));
        w.Step();
        w.Send(PadButton(kRebindPad, SDL_CONTROLLER_BUTTON_Y, false));
        w.Step();
        EXPECT_EQ(set->AttackUp->HasBinding(BindingSource::Pad(PadControl::Action4)), include);
    }
    // The message gives the name of the device the input came from, then the control's label.
    EXPECT_TRUE(log.Contains("Binding added... replayed pad: Y"));
}

TEST_F(RebindTest, StickDirectionsAreHeardFromHalfWay) {
    w.Send(PadAdded(kRebindPad));
    set->AttackButton->ListenForBinding();
    // At 0.4 the stick is short of half way, so it is not heard and listening goes on. It stays
    // there while the trigger is pulled fully, and only the trigger is bound.
    w.Send(PadAxis(kRebindPad, SDL_CONTROLLER_AXIS_LEFTX, 0.4f));
    w.Step();
    EXPECT_TRUE(set->IsListeningForBinding());
    w.Send(PadAxis(kRebindPad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.f));
    w.Step();
    EXPECT_TRUE(set->AttackButton->HasBinding(BindingSource::Pad(PadControl::LeftTrigger)));
    EXPECT_FALSE(set->AttackButton->HasBinding(BindingSource::Pad(PadControl::LeftStickRight)));
}

TEST_F(RebindTest, FoundCallbackSeesEveryInputAndCanRefuseIt) {
    std::vector<std::string> found;
    // The callback runs before the binding is added, and its answer decides: true binds the input
    // and ends listening, false drops it and keeps listening. Each tap is reported once, on the
    // press.
    set->listenOptions.onBindingFound = [&](eng::PlayerAction& a, const BindingSource& b) {
        found.push_back(a.Name() + " " + b.Name());
        return b.key() != SDL_SCANCODE_Q;  // refuse Q, keep listening
    };
    set->MoveLeft->ListenForBinding();
    Tap(SDL_SCANCODE_Q);
    EXPECT_TRUE(set->MoveLeft->IsListeningForBinding());
    Tap(SDL_SCANCODE_E);
    EXPECT_EQ(found, (std::vector<std::string>{"Move Left Q", "Move Left E"}));
    EXPECT_TRUE(set->MoveLeft->HasBinding(BindingSource::Key(SDL_SCANCODE_E)));
    EXPECT_FALSE(set->MoveLeft->HasBinding(BindingSource::Key(SDL_SCANCODE_Q)));
}

TEST_F(RebindTest, SaveLoadAndResetBindings) {
    set->AttackButton->ListenForBinding();
    Tap(SDL_SCANCODE_SPACE);
    set->MoveUp->ListenForBinding();
    Tap(SDL_SCANCODE_SEMICOLON);
    // An action with no bindings has to be written out as empty. If it were left out of the saved
    // text, loading into a fresh set would leave its three defaults in place.
    set->MoveDown->ClearBindings();
    const std::string saved = set->Save();
    EXPECT_NE(saved.find("key:Space"), std::string::npos) << saved;

    // The new set starts with the defaults, so equal lists after loading show that Load replaces
    // an action's bindings and does not add to them.
    auto fresh = PlayerControls::CreateWithDefaultBindings();
    eng::ContentErrors errors;
    ASSERT_TRUE(fresh->Load(saved, errors, "options")) << (errors.empty() ? "" : errors[0].ToString());
    // Both sets come from the same factory and hold their actions in the same order, so the index
    // pairs them up.
    for (size_t i = 0; i < set->Actions().size(); ++i) {
        SCOPED_TRACE(set->Actions()[i]->Name());
        EXPECT_EQ(fresh->Actions()[i]->Bindings(), set->Actions()[i]->Bindings());
    }
    EXPECT_TRUE(fresh->MoveDown->Bindings().empty());

    // Resetting goes back to the defaults, not to the loaded bindings, and also refills the action
    // that was loaded empty.
    fresh->ResetBindings();
    EXPECT_EQ(fresh->AttackButton->Bindings(), fresh->AttackButton->DefaultBindings());
    EXPECT_EQ(fresh->MoveDown->Bindings().size(), 3u);
}

TEST_F(RebindTest, KeysWithoutAUniqueNameSurviveSaving) {
    // SDL names Return2 like Return; it is kept by number.
    for (SDL_Scancode k : {SDL_SCANCODE_RETURN2, SDL_SCANCODE_KP_COLON, SDL_SCANCODE_APOSTROPHE}) {
        SCOPED_TRACE(SDL_GetScancodeName(k));
        BindingSource b = BindingSource::Key(k);
        // The round trip covers the text of a single binding. FromText gives no value for text it
        // cannot read, so that is asserted before the result is dereferenced.
        auto back = BindingSource::FromText(b.ToText());
        ASSERT_TRUE(back.has_value()) << b.ToText();
        EXPECT_EQ(*back, b);
    }
}

// A saved text that is not a mapping of actions changes nothing; a bad entry costs only its own
// action, which keeps the bindings it had, and the sound entries beside it load.
TEST_F(RebindTest, BadSavedBindingsSayWhereAndCostOnlyTheirAction) {
    struct Case {
        const char* text;
        int line;
        const char* message;
        bool fireLoads;  // the sound "Fire: [key:X]" beside the bad entry is taken
    };
    // There is no space after the colon in key:X, so YAML reads it as one plain word and not as a
    // nested mapping. In the last case Fire appears twice: neither entry is taken and Fire keeps
    // its old keys, while the Move Up entry between them loads.
    const std::vector<Case> cases = {
        {"Fire: [key:X\n", 2, "not valid YAML", false},
        {"- key:X\n", 1, "expected a mapping", false},
        {"Fire: [key:X]\nJump: [key:J]\n", 2, "unknown action 'Jump'", true},
        {"Move Up: key:X\nFire: [key:X]\n", 1, "expected a list", true},
        {"Fire: [key:X]\nMove Up: [key:W, pad:LeftStickSideways]\n", 2,
         "unknown binding 'pad:LeftStickSideways'", true},
        {"Fire: [key:X]\nMove Up: [key:NoSuchKey]\n", 2, "unknown binding", true},
        {"Move Up: [key:X, key:X]\nFire: [key:X]\n", 1, "listed twice", true},
        {"Move Up: [key:A, key:B, key:C, key:D, key:E]\nFire: [key:X]\n", 1, "at most 4", true},
        {"Fire: [key:X]\nMove Up: [key:Y]\nFire: [key:C]\n", 3, "the action is listed twice", false},
    };
    // Taken from the untouched default set, these are what a failed entry must leave behind. The
    // reset at the top of each pass returns to the same lists, so no case sees the bindings an
    // earlier one loaded.
    const auto fireBefore = set->AttackButton->Bindings();
    const auto upBefore = set->MoveUp->Bindings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        set->ResetBindings();
        // A new list for each case, so that errors[0] is the first error of this text. It is
        // asserted not to be empty before it is indexed.
        eng::ContentErrors errors;
        EXPECT_FALSE(set->Load(c.text, errors, "options.yaml"));
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].file, "options.yaml");
        EXPECT_EQ(errors[0].line, c.line) << errors[0].ToString();
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].ToString();
        // Only the last case holds a sound Move Up entry, and it is recognised by its text. In the
        // other cases Move Up is bad or absent and must be unchanged.
        if (std::string(c.text).find("Move Up: [key:Y]") != std::string::npos)
            EXPECT_EQ(set->MoveUp->Bindings(),
                      std::vector<BindingSource>{BindingSource::Key(SDL_SCANCODE_Y)});
        else EXPECT_EQ(set->MoveUp->Bindings(), upBefore) << "a bad Move Up entry leaves Move Up as it was";
        if (c.fireLoads)
            EXPECT_EQ(set->AttackButton->Bindings(),
                      std::vector<BindingSource>{BindingSource::Key(SDL_SCANCODE_X)});
        else EXPECT_EQ(set->AttackButton->Bindings(), fireBefore);
    }
    set->ResetBindings();
    eng::ContentErrors errors;
    // An empty text is a valid save: Load succeeds and the bindings stay as they were.
    EXPECT_TRUE(set->Load("", errors));
    EXPECT_EQ(set->AttackButton->Bindings(), fireBefore);
}

TEST(BindingNames, ReadableForTheOptionsScreen) {
    struct Case {
        BindingSource binding;
        eng::PadStyle style;
        const char* name;
        const char* device;
    };
    using S = eng::PadStyle;
    // The label of a pad control depends on the style: Action1 reads A for Xbox and Cross for
    // PlayStation. The device is the plain word Controller until HeardFrom gives the binding a
    // pad's own name, as in the last row.
    const std::vector<Case> cases = {
        {BindingSource::Key(SDL_SCANCODE_SPACE), S::Xbox, "Space", "Keyboard"},
        {BindingSource::Key(SDL_SCANCODE_Z), S::Xbox, "Z", "Keyboard"},
        {BindingSource::Key(SDL_SCANCODE_LEFT), S::Xbox, "Left", "Keyboard"},
        {BindingSource::Mouse(MouseControl::LeftButton), S::Xbox, "Left Mouse Button", "Mouse"},
        {BindingSource::Pad(PadControl::Action1), S::Xbox, "A", "Controller"},
        {BindingSource::Pad(PadControl::Action1), S::PlayStation, "Cross", "Controller"},
        {BindingSource::Pad(PadControl::Action2), S::PlayStation, "Circle", "Controller"},
        {BindingSource::Pad(PadControl::RightTrigger), S::PlayStation, "R2", "Controller"},
        {BindingSource::Pad(PadControl::RightTrigger), S::Nintendo, "ZR", "Controller"},
        {BindingSource::Pad(PadControl::LeftBumper), S::Xbox, "LB", "Controller"},
        {BindingSource::Pad(PadControl::LeftStickLeft), S::PlayStation, "Left Stick Left", "Controller"},
        {BindingSource::Pad(PadControl::Action1).HeardFrom("Pro Controller", S::Nintendo), S::Nintendo, "A",
         "Pro Controller"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.binding.ToText());
        EXPECT_EQ(c.binding.Name(c.style), c.name);
        EXPECT_EQ(c.binding.DeviceName(), c.device);
    }
    // Without a device to go by, pads read with Xbox labels; a heard binding keeps its pad's.
    EXPECT_EQ(BindingSource::Pad(PadControl::Action4).Name(), "Y");
    // No style is passed here, so Name uses the one stored by HeardFrom: Action4 reads Triangle
    // where a binding without a device reads Y.
    EXPECT_EQ(
        BindingSource::Pad(PadControl::Action4).HeardFrom("DualShock", eng::PadStyle::PlayStation).Name(),
        "Triangle");
    // Identity ignores the device.
    EXPECT_EQ(BindingSource::Pad(PadControl::Action4).HeardFrom("x", eng::PadStyle::PlayStation),
              BindingSource::Pad(PadControl::Action4));
}

TEST(BindingNames, RejectionReasonsByName) {
    // The rejection messages in the log contain these names, so renaming a value also changes the
    // text that the tests above look for.
    EXPECT_STREQ(eng::EnumName(BindingSourceRejectionType::None), "None");
    EXPECT_STREQ(eng::EnumName(BindingSourceRejectionType::DuplicateBindingOnAction),
                 "DuplicateBindingOnAction");
    EXPECT_STREQ(eng::EnumName(BindingSourceRejectionType::DuplicateBindingOnActionSet),
                 "DuplicateBindingOnActionSet");
    // The count includes None. A value added to the enum fails here until its name is checked too.
    EXPECT_EQ(eng::EnumCount<BindingSourceRejectionType>(), 3);
}
