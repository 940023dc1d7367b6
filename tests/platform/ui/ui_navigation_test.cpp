// Keyboard and pad navigation: focus moves, presses, the back button, repeats.
#include <gtest/gtest.h>

#include "platform/ui/ui_test_util.h"

using namespace eng;
using ui_test::UIFixture;
using ui_test::UITestProbe;

namespace {

// Builds small screens as YAML text, drives them with made-up key, pad and pointer events, and
// checks where the focus lands, which buttons were pressed and which cues were given. ButtonAt
// writes one button, and Menu joins several into the grid that many of the tests load. A test
// loads its text and runs a frame, so that the first control holds the focus, before it sends
// input. Presses are read from the calls list of the UITestProbe on the screen's root, where a
// button adds "Named:" and its own name.
std::string ButtonAt(const std::string& name, int x, int y, const std::string& extra = "") {
    // The indentation is part of the data: the entry sits at child level, and extra lands between
    // the Button's type and its onClick. So extra must be whole lines, indented by eight spaces
    // and ending in a newline, or the YAML changes its meaning.
    return "  - name: " + name +
           "\n    components:\n      - { type: RectTransform, sizeDelta: [150, 50], anchoredPosition: [" +
           std::to_string(x) + ", " + std::to_string(y) +
           "] }\n      - { type: Image }\n      - type: Button\n" + extra +
           "        onClick: [{ target: ., component: UITestProbe, method: Named, arg: " + name + " }]\n";
}

// A 3 x 3 grid of buttons 200 apart across and 100 down, B21 switched off, a slider below and
// a back button in the top-left corner.
std::string Menu() {
    // The canvas opens on B11, the centre of the grid, so the tests can step in any direction from
    // it. The probe on the root collects the presses of the whole screen.
    std::string y =
        "name: Canvas\ncomponents:\n  - { type: Canvas, firstSelected: B11 }\n  - { type: UITestProbe "
        "}\nchildren:\n";
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // The name is row then column, with row 0 at the top: B02 has r = 0 and c = 2, which
            // puts it at x = -200 + 400 = 200 and y = 100.
            std::string name = "B" + std::to_string(r) + std::to_string(c);
            std::string extra;
            if (name == "B21") extra = "        interactable: false\n";
            // Right from B02 would otherwise find nothing, as it is in the last column; the
            // explicit link sends it to the opposite corner, B20.
            if (name == "B02") extra = "        navigation: { mode: Explicit, selectOnRight: B20 }\n";
            y += ButtonAt(name, -200 + 200 * c, 100 - 100 * r, extra);
        }
    y += "  - name: Vol\n    components:\n      - { type: RectTransform, sizeDelta: [300, 40], "
         "anchoredPosition: [0, -200] }\n"
         "      - { type: Slider, minValue: 0, maxValue: 10, wholeNumbers: true, value: 5 }\n";
    y += ButtonAt("Back", -540, 300);
    return y;
}

struct Move {
    const char* from;
    MoveDirection dir;
    const char* to;  // "" for nowhere
};

// Gives each table row a readable test name, such as B11Up. The strings are indexed by the enum's
// value, so they must stay in the order of MoveDirection. Test names must also be unique and hold
// only letters, digits and underscores, so two rows may not share both a start and a direction.
std::string MoveName(const Move& m) {
    static const char* dirs[] = {"Left", "Up", "Right", "Down", "None"};
    return std::string(m.from) + dirs[static_cast<int>(m.dir)];
}

// Joins the UI fixture with a Move parameter, so every row of the table runs as a test of its own
// on a freshly loaded menu.
class NavigationTable : public UIFixture, public ::testing::WithParamInterface<Move> {};

// Keeps every cue the UI gives, frame by frame, as letters: m(ove), s(ubmit), c(ancel).
struct CueLog : Component {
    PURRO_COMPONENT(CueLog)
public:
    std::string seen;
    template <class V>
    void Fields(V&) {}
    // Cues last only for the frame that gave them, so they are collected here, inside the frame; a
    // test that looked after Frame() would find the list empty. Whatever is neither a move nor a
    // submit is written as 'c'.
    void LateUpdate() override {
        for (UISystem::Cue c : UISystem::Current()->cues())
            seen += c == UISystem::Cue::Move ? 'm' : c == UISystem::Cue::Submit ? 's' : 'c';
    }
};
PURRO_REGISTER_COMPONENT(CueLog)

}  // namespace

// What a menu's sounds hear: a focus or slider move, a press, a back press; a move that goes
// nowhere and a switched-off control give nothing; each frame starts with none.
TEST_F(UIFixture, NavigationPressesAndBackPressesGiveTheirCues) {
    std::string menu = Menu();
    // 31 is the length of the searched text, 15 characters for the name line and 16 for the
    // components line, so the marker goes in as the first component and the rest stays. If
    // ButtonAt's layout changes, find fails and replace throws std::out_of_range.
    menu.replace(menu.find("  - name: Back\n    components:\n"), 31,
                 "  - name: Back\n    components:\n      - { type: BackButton }\n");
    ASSERT_NE(Load(menu), nullptr);
    // The log is added before the first frame, so it would also record a cue for the opening
    // focus. The first step expects exactly "m", which shows that opening a screen gives none.
    auto* log = Find("Canvas")->AddComponent<CueLog>();
    Frame();
    struct Step {
        SDL_Scancode key;
        const char* cues;  // what the key adds
    } steps[] = {
        {SDL_SCANCODE_RIGHT, "m"},    // B11 -> B12
        {SDL_SCANCODE_RIGHT, ""},     // nothing further right
        {SDL_SCANCODE_RETURN, "s"},   // presses B12
        {SDL_SCANCODE_DOWN, "m"},     // B22
        {SDL_SCANCODE_DOWN, "m"},     // the slider
        {SDL_SCANCODE_LEFT, "m"},     // the slider's value
        {SDL_SCANCODE_ESCAPE, "cc"},  // the back press, and the back button's own press
    };
    // Grows along with the log, which is never cleared: after the first three keys it is "m", "m",
    // "ms", and at the end "msmmmcc". A stray cue therefore fails the step where it appears and
    // those after it.
    std::string expected;
    for (const Step& st : steps) {
        Key(st.key);
        expected += st.cues;
        EXPECT_EQ(log->seen, expected) << SDL_GetScancodeName(st.key);
    }
    Get<Button>("Canvas/B00")->interactable = false;
    // Calls Press directly, without focus or pointer, so it is the button itself that has to
    // refuse.
    Get<Button>("Canvas/B00")->Press();
    Frame();
    EXPECT_EQ(log->seen, expected) << "a switched-off button gives no cue";
    EXPECT_TRUE(ui()->cues().empty()) << "cleared at the end of each frame";
}

TEST_P(NavigationTable, FocusGoesToTheNearestControlInThatDirection) {
    ASSERT_NE(Load(Menu()), nullptr);
    Frame();
    const Move& m = GetParam();
    Selectable* from = nullptr;
    // Keeps the last Selectable on the object; the buttons and the slider carry one each, so the
    // loop simply picks it out.
    for (auto* s : Find(std::string("Canvas/") + m.from)->GetComponents<Selectable>()) from = s;
    ASSERT_NE(from, nullptr);
    // Asks for the neighbour without moving the focus, so a row may start from any control, not
    // just the one the screen opens on.
    Selectable* to = ui()->FindSelectable(from, m.dir);
    // A null result becomes the empty string, which is how the table writes "nowhere".
    EXPECT_EQ(to ? to->gameObject()->name() : std::string(), m.to);
}

// A neighbour need not be in line: B22 at (200, -100) goes down to the slider centred at (0,
// -200), and B01 at (0, 100) goes up to Back at (-540, 300).
INSTANTIATE_TEST_SUITE_P(
    Grid, NavigationTable,
    ::testing::Values(Move{"B11", MoveDirection::Up, "B01"}, Move{"B11", MoveDirection::Left, "B10"},
                      Move{"B11", MoveDirection::Right, "B12"},
                      Move{"B11", MoveDirection::Down, "Vol"},  // B21 is switched off
                      Move{"Vol", MoveDirection::Up, "B11"}, Move{"B22", MoveDirection::Down, "Vol"},
                      Move{"B12", MoveDirection::Right, ""}, Move{"B02", MoveDirection::Right, "B20"},
                      Move{"B02", MoveDirection::Down, ""},     // explicit: only what it names
                      Move{"B01", MoveDirection::Up, "Back"}),  // the corner button is above
    [](const auto& test_info) { return MoveName(test_info.param); });

TEST_F(UIFixture, ArrowsMoveTheFocusAndEnterPressesTheFocusedControl) {
    ASSERT_NE(Load(Menu()), nullptr);
    Frame();
    ASSERT_EQ(ui()->currentSelectedGameObject(), Find("Canvas/B11"))
        << "the screen opens on its first control";
    EXPECT_TRUE(ui()->focusVisible());
    Key(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(ui()->currentSelectedGameObject(), Find("Canvas/B12"));
    Key(SDL_SCANCODE_RETURN);
    Key(SDL_SCANCODE_DOWN);
    // The way down is B12, B22, Vol. From the slider, Up later returns to B11 and not to B21,
    // which is switched off, so Space presses B11.
    Key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(ui()->currentSelectedGameObject(), Find("Canvas/Vol"));
    Key(SDL_SCANCODE_LEFT);  // a slider takes left and right for itself
    Key(SDL_SCANCODE_LEFT);
    EXPECT_EQ(ui()->currentSelectedGameObject(), Find("Canvas/Vol"));
    // Two steps of one from the starting 5.
    EXPECT_FLOAT_EQ(Get<Slider>("Canvas/Vol")->value(), 3);
    Key(SDL_SCANCODE_UP);
    Key(SDL_SCANCODE_SPACE);
    EXPECT_EQ(Get<UITestProbe>("Canvas")->calls, (std::vector<std::string>{"Named:B12", "Named:B11"}));
}

TEST_F(UIFixture, EscapePressesTheBackButtonOfTheTopmostScreen) {
    std::string menu = Menu();
    // The marker: the canvas names no back button.
    menu.replace(menu.find("  - name: Back\n    components:\n"), 31,
                 "  - name: Back\n    components:\n      - { type: BackButton }\n");
    ASSERT_NE(Load(menu), nullptr);
    // Loaded beside the first menu, not in place of it. Its sorting order of 3 puts it on top, and
    // it names its back button on the canvas, so both ways of choosing one are covered. It needs
    // its own probe to record its presses.
    ASSERT_NE(Load("name: Dialog\ncomponents: [{ type: Canvas, sortingOrder: 3, backButton: Close }, { type: "
                   "UITestProbe }]\n"
                   "children:\n" +
                   ButtonAt("Close", 0, 0)),
              nullptr);
    Frame();
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(Get<UITestProbe>("Dialog")->calls, (std::vector<std::string>{"Named:Close"}));
    EXPECT_TRUE(Get<UITestProbe>("Canvas")->calls.empty());
    // With the dialog inactive, the menu beneath is the topmost screen and gets the next Escape.
    Find("Dialog")->SetActive(false);
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(Get<UITestProbe>("Canvas")->calls, (std::vector<std::string>{"Named:Back"}));
    Get<Button>("Canvas/Back")->interactable = false;
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(Get<UITestProbe>("Canvas")->calls.size(), 1u) << "a switched-off back button is not pressed";
}

TEST_F(UIFixture, ThePadMovesWithTheDPadAndTheStickAndPressesWithA) {
    ASSERT_NE(Load(Menu()), nullptr);
    Frame();
    // Press and release each get a frame. Without the release the direction would stay held and
    // could repeat into a later check.
    auto pad = [&](SDL_GameControllerButton b) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.which = 77;
        e.cbutton.button = static_cast<Uint8>(b);
        Send(e);
        Frame();
        e.type = SDL_CONTROLLERBUTTONUP;
        Send(e);
        Frame();
    };
    // Sends both axes before the one frame runs, so the UI sees a single stick position rather
    // than two half-updated ones. SDL axis values are signed 16-bit, so 0.9 becomes 29490.
    auto stick = [&](float x, float y) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = 77;
        e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
        e.caxis.value = static_cast<Sint16>(x * 32767);
        Send(e);
        e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
        e.caxis.value = static_cast<Sint16>(y * 32767);
        Send(e);
        Frame();
    };
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    added.cdevice.which = 77;
    // The pad is announced before its first button or axis event, under the same number those
    // events carry.
    Send(added);
    pad(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(ui()->currentSelectedGameObject(), Find("Canvas/B01"));
    stick(0, 0.9f);  // down (the pad's y grows downwards)
    // Centring the stick ends the held direction, so the next push counts as a new move.
    stick(0, 0);
    EXPECT_EQ(ui()->currentSelectedGameObject(), Find("Canvas/B11"));
    stick(-0.2f, 0.3f);  // inside the dead band: nothing
    EXPECT_EQ(ui()->currentSelectedGameObject(), Find("Canvas/B11"));
    stick(0.9f, 0);  // right
    stick(0, 0);
    EXPECT_EQ(ui()->currentSelectedGameObject(), Find("Canvas/B12"));
    pad(SDL_CONTROLLER_BUTTON_A);
    pad(SDL_CONTROLLER_BUTTON_B);  // no back button named or marked: the Back button is a plain one
    EXPECT_EQ(Get<UITestProbe>("Canvas")->calls, (std::vector<std::string>{"Named:B12"}));
}

TEST_F(UIFixture, AHeldDirectionRepeatsAfterADelay) {
    std::string y =
        "name: Canvas\ncomponents:\n  - { type: Canvas, firstSelected: R0 }\n  - { type: UITestProbe "
        "}\nchildren:\n";
    // One column, 80 apart from y = 300 down to -260, long enough that the repeats never run into
    // the last button.
    for (int i = 0; i < 8; ++i) y += ButtonAt("R" + std::to_string(i), 0, 300 - 80 * i);
    ASSERT_NE(Load(y), nullptr);
    Frame();
    // Only the key-down event is sent, so the key stays held over the frames that follow. At 60
    // frames a second, 20 frames are 0.33 s, 30 are 0.5 s and 38 are 0.63 s: no repeat, then one,
    // then two.
    Send(KeyEvent(SDL_SCANCODE_DOWN, true));
    Frame();
    EXPECT_EQ(ui()->currentSelectedGameObject(), Find("Canvas/R1"));
    Frame(20);  // 0.33 s: still inside the delay
    EXPECT_EQ(ui()->currentSelectedGameObject(), Find("Canvas/R1"));
    Frame(10);  // past 0.4 s
    EXPECT_EQ(ui()->currentSelectedGameObject(), Find("Canvas/R2"));
    Frame(8);  // one interval more
    EXPECT_EQ(ui()->currentSelectedGameObject(), Find("Canvas/R3"));
    Send(KeyEvent(SDL_SCANCODE_DOWN, false));
    // A full second without the key: a repeat that outlived the release would have moved the focus
    // on from R3.
    Frame(60);
    EXPECT_EQ(ui()->currentSelectedGameObject(), Find("Canvas/R3"));
}

TEST_F(UIFixture, ThePointerHidesTheFocusAndTheNextMoveOnlyShowsIt) {
    ASSERT_NE(Load(Menu()), nullptr);
    Frame();
    // The point counts from the bottom-left corner of a 1280 by 720 view: the centre (640, 360)
    // plus B00's (-200, 100).
    Click({440, 460});  // B00
    EXPECT_EQ(ui()->currentSelectedGameObject(), Find("Canvas/B00"));
    EXPECT_FALSE(ui()->focusVisible());
    // After the pointer has hidden the focus, the first arrow only shows where it is; the second
    // one moves it.
    Key(SDL_SCANCODE_RIGHT);
    EXPECT_TRUE(ui()->focusVisible());
    EXPECT_EQ(ui()->currentSelectedGameObject(), Find("Canvas/B00"));
    Key(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(ui()->currentSelectedGameObject(), Find("Canvas/B01"));
    Click({100, 100});  // nothing there: the focus goes
    EXPECT_EQ(ui()->currentSelectedGameObject(), nullptr);
    Key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(Get<UITestProbe>("Canvas")->calls, (std::vector<std::string>{"Named:B00"}))
        << "Enter with no focus";
    Key(SDL_SCANCODE_LEFT);  // brings the screen's first control back
    EXPECT_EQ(ui()->currentSelectedGameObject(), Find("Canvas/B11"));
}

TEST_F(UIFixture, AFocusedControlThatGoesAwayLeavesNoFocus) {
    ASSERT_NE(Load(Menu()), nullptr);
    Frame();
    // The focus is dropped, not handed to a neighbour, so the Enter below has nothing to press.
    Find("Canvas/B11")->SetActive(false);
    Frame();
    EXPECT_EQ(ui()->currentSelectedGameObject(), nullptr);
    Key(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(Get<UITestProbe>("Canvas")->calls.empty());
}

TEST_F(UIFixture, SubmitFlipsTogglesAndSwitches) {
    ASSERT_NE(Load(R"(name: Canvas
components: [{ type: Canvas, firstSelected: T }]
children:
  - name: T
    components: [{ type: RectTransform, sizeDelta: [200, 40], anchoredPosition: [0, 50] }, { type: Toggle }]
  - name: S
    components: [{ type: RectTransform, sizeDelta: [100, 40], anchoredPosition: [0, -50] }, { type: OnOffSwitch }]
)"),
              nullptr);
    Frame();
    Key(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(Get<Toggle>("Canvas/T")->isOn());
    Key(SDL_SCANCODE_DOWN);
    // The keypad's Enter submits just as Return does. Both controls start switched off, so one
    // submit leaves each of them on.
    Key(SDL_SCANCODE_KP_ENTER);
    EXPECT_TRUE(Get<OnOffSwitch>("Canvas/S")->isOn());
}

TEST_F(UIFixture, FocusMovingIntoAScrolledListBringsTheControlIntoView) {
    std::string y = R"(name: Canvas
components: [{ type: Canvas, firstSelected: List/Content/I0 }, { type: UITestProbe }]
children:
  - name: List
    components:
      - { type: RectTransform, sizeDelta: [300, 200] }
      - { type: ScrollRect, content: { path: List/Content, component: RectTransform }, horizontal: false, movementType: Clamped }
    children:
      - name: Content
        components: [{ type: RectTransform, anchorMin: [0, 1], anchorMax: [1, 1], pivot: [0.5, 1], sizeDelta: [0, 600] }]
        children:
)";
    // The items are appended inside the raw text's last children list, so their ten spaces of
    // indentation must match it. Item i has its top 60 * i below the top of the content.
    for (int i = 0; i < 10; ++i)
        y += "          - name: I" + std::to_string(i) +
             "\n            components: [{ type: RectTransform, anchorMin: [0.5, 1], anchorMax: [0.5, 1], "
             "pivot: [0.5, 1], "
             "sizeDelta: [280, 50], anchoredPosition: [0, " +
             std::to_string(-60 * i) + "] }, { type: Image }, { type: Button }]\n";
    ASSERT_NE(Load(y), nullptr);
    Frame();
    for (int i = 0; i < 6; ++i) Key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(ui()->currentSelectedGameObject(), Find("Canvas/List/Content/I6"));
    // Before scrolling, the centre of I6 lies 360 + 25 = 385 below the top of a view only 200
    // high, so this point can hit the item only if the list has followed the focus.
    EXPECT_TRUE(ui()->IsPointerOverUI(Centre(Find("Canvas/List/Content/I6"))))
        << "inside the view, not clipped";
}

TEST_F(UIFixture, AListenerThatThrowsIsLoggedAndTheFrameGoesOn) {
    ASSERT_NE(Load(Menu()), nullptr);
    Frame();
    // The exception must not escape through Key(): the test expects it in the log and in the
    // world's error count, with the slider's new value of 6 kept.
    Get<Slider>("Canvas/Vol")->AddListener([](float) { throw std::runtime_error("listener failed"); });
    ui()->SetSelectedGameObject(Find("Canvas/Vol"));
    // The capture starts before the key is sent, since the listener throws while that key is
    // handled.
    LogCapture log;
    Key(SDL_SCANCODE_RIGHT);
    EXPECT_TRUE(log.Contains("listener failed"));
    EXPECT_FLOAT_EQ(Get<Slider>("Canvas/Vol")->value(), 6);
    EXPECT_GT(world.hookErrors(), 0);
}
