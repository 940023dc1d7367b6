// Sliders, toggles and their groups, the on/off switch and the progress bar.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/tween.h"
#include "platform/ui/ui_test_util.h"

using namespace eng;
using ui_test::UIFixture;
using ui_test::UITestProbe;

namespace {

// A 430 x 40 slider from 0 to 100 in the middle of the screen: its track runs from x 440 to
// 840 (the handle's radius in from each end).
const char* kSlider = R"(name: Canvas
components: [{ type: Canvas }, { type: UITestProbe }]
children:
  - name: S
    components:
      - type: RectTransform
        sizeDelta: [430, 40]
      - type: Slider
        minValue: 0
        maxValue: 100
        value: 50
        onValueChanged: [{ target: ., component: UITestProbe, method: Amount }]
)";

// Maps a normalized position to a screen x on that slider: 0 gives 440, 0.25 gives 540 and 1 gives
// 840. One unit of value is 4 pixels. It holds for `kSlider` only.
float TrackX(float t) { return 440 + 400 * t; }

}  // namespace

// The value starts at 50, so the press and the first two moves each change it: to 25, 80 and 100.
// The move to 2100 is clamped to 100 again and must stay silent, which leaves three events for the
// code listener and for the bound handler alike. The binding has no `arg`, so Amount receives the
// slider's value.
TEST_F(UIFixture, SliderFollowsThePointerAndReportsEachChange) {
    ASSERT_NE(Load(kSlider), nullptr);
    auto* s = Get<Slider>("Canvas/S");
    auto* probe = Get<UITestProbe>("Canvas");
    std::vector<float> seen;
    s->AddListener([&](float v) { seen.push_back(v); });
    Press({TrackX(0.25f), 360});  // a press on the track jumps there
    EXPECT_NEAR(s->value(), 25, 0.01f);
    MoveTo({TrackX(0.8f), 370});  // dragging along, no threshold
    EXPECT_NEAR(s->value(), 80, 0.01f);
    // Far outside the slider, yet the drag goes on: once pressed, the slider follows the pointer
    // wherever it is.
    MoveTo({2000, 360});
    EXPECT_FLOAT_EQ(s->value(), 100) << "clamped at the end";
    MoveTo({2100, 360});
    Release({2100, 360});
    ASSERT_EQ(seen.size(), 3u) << "no event when the value stays";
    EXPECT_EQ(probe->calls.size(), 3u);
    EXPECT_EQ(probe->calls.back(), "Amount:100") << "the bound handler gets the value";
}

TEST_F(UIFixture, SliderHandleKeepsItsGripAndWholeNumbersRound) {
    ASSERT_NE(Load(kSlider), nullptr);
    auto* s = Get<Slider>("Canvas/S");
    s->wholeNumbers = true;
    // The handle's centre is at 640 and its radius is 15, so 646 is on it. Treating this as a
    // press on the track would give 51.5, which whole numbers would round away from 50.
    Press({TrackX(0.5f) + 6, 360});  // on the handle, right of its centre
    EXPECT_FLOAT_EQ(s->value(), 50) << "taking the handle does not move it";
    // The 6 pixel offset from the press is kept while dragging: 686 less 6 is 680, or 60. Without
    // it the value would be 61.5 before rounding.
    MoveTo({TrackX(0.6f) + 6, 360});
    EXPECT_FLOAT_EQ(s->value(), 60);
    // Here 695 less 6 is 689, which is 62.25 and rounds to 62. Ignoring the grip would give 63.75
    // and so 64.
    MoveTo({TrackX(0.6225f) + 6, 360});
    EXPECT_FLOAT_EQ(s->value(), 62);
    Release({TrackX(0.6225f) + 6, 360});
    // The clamp to the range also applies when the value is set from code without an event.
    s->SetValueWithoutNotify(1000);
    EXPECT_FLOAT_EQ(s->value(), 100);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 1);
}

// The slider spans x 540 to 740, and the handle's area fills it completely, so positions are
// measured over the full 200 pixels. The paths in the YAML start below the root, while the lookups
// in the test include Canvas.
TEST_F(UIFixture, SliderMovesItsFillAndHandleElements) {
    ASSERT_NE(Load(R"(name: Canvas
components: [{ type: Canvas }]
children:
  - name: S
    components:
      - type: RectTransform
        sizeDelta: [200, 20]
      - type: Slider
        direction: RightToLeft
        fillRect: { path: S/Fill, component: RectTransform }
        handleRect: { path: S/Area/Handle, component: RectTransform }
    children:
      - name: Fill
        components: [{ type: RectTransform, anchorMin: [0, 0], anchorMax: [0, 1], sizeDelta: [0, 0] }, { type: Image }]
      - name: Area
        components: [{ type: RectTransform, anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0] }]
        children:
          - name: Handle
            components: [{ type: RectTransform, sizeDelta: [20, 20] }, { type: Image }]
)"),
              nullptr);
    auto* s = Get<Slider>("Canvas/S");
    // No range is given, so 0.25 is a quarter of the default range of 0 to 1. The fill grows from
    // the right edge, which puts its anchors at 0.75 and 1; its zero sizeDelta makes it match them
    // exactly.
    s->SetValue(0.25f);
    auto* fill = Get<RectTransform>("Canvas/S/Fill");
    EXPECT_EQ(fill->anchorMin(), (Vector2{0.75f, 0}));
    EXPECT_EQ(fill->anchorMax(), (Vector2{1, 1}));
    Frame();
    // Right to left: a quarter of the way from the right end.
    EXPECT_NEAR(Find("Canvas/S/Area/Handle")->transform()->position().x, 540 + 150, 1e-3f);
    // The handle is near 690, so this is a press on the track. It is 20 of 200 pixels from the
    // left, and the reversed direction turns 0.1 into 0.9.
    Press({560, 360});  // a press at the left tenth of the area
    EXPECT_NEAR(s->value(), 0.9f, 1e-4f);
}

TEST_F(UIFixture, TogglesFlipOnClickAndReportTheirState) {
    ASSERT_NE(Load(R"(name: Canvas
components: [{ type: Canvas }, { type: UITestProbe }]
children:
  - name: T
    components:
      - type: RectTransform
        sizeDelta: [200, 40]
      - type: Toggle
        onValueChanged: [{ target: ., component: UITestProbe, method: Flag }]
)"),
              nullptr);
    auto* t = Get<Toggle>("Canvas/T");
    Click({640, 360});
    EXPECT_TRUE(t->isOn());
    Click({640, 360});
    EXPECT_FALSE(t->isOn());
    // The silent call changes the state with no event, and the next call asks for the state it
    // already has. Neither adds to the two calls made by the clicks.
    t->SetIsOnWithoutNotify(true);
    t->SetIsOn(true);
    EXPECT_EQ(Get<UITestProbe>("Canvas")->calls, (std::vector<std::string>{"Flag:true", "Flag:false"}));
}

namespace {
// Three toggles centred at x 440, 640 and 840, with B on at the start. The tests click by these
// positions, and one of them edits the text by searching for `isOn: true`, so that phrase must
// stay on B alone.
const char* kGroup = R"(name: Canvas
components: [{ type: Canvas }]
children:
  - name: Group
    components: [{ type: RectTransform, sizeDelta: [600, 40] }, { type: ToggleGroup }]
    children:
      - name: A
        components: [{ type: RectTransform, sizeDelta: [100, 40], anchoredPosition: [-200, 0] }, { type: Toggle, group: { path: Group, component: ToggleGroup } }]
      - name: B
        components: [{ type: RectTransform, sizeDelta: [100, 40], anchoredPosition: [0, 0] }, { type: Toggle, isOn: true, group: { path: Group, component: ToggleGroup } }]
      - name: C
        components: [{ type: RectTransform, sizeDelta: [100, 40], anchoredPosition: [200, 0] }, { type: Toggle, group: { path: Group, component: ToggleGroup } }]
)";
}  // namespace

TEST_F(UIFixture, AGroupKeepsExactlyOneToggleOn) {
    ASSERT_NE(Load(kGroup), nullptr);
    // The listeners are added after this frame, so `events` holds just the changes made by the
    // test.
    Frame();
    auto* a = Get<Toggle>("Canvas/Group/A");
    auto* b = Get<Toggle>("Canvas/Group/B");
    auto* c = Get<Toggle>("Canvas/Group/C");
    std::vector<std::string> events;
    for (auto [t, n] : {std::pair{a, "A"}, {b, "B"}, {c, "C"}})
        t->onValueChanged.AddListener(
            [&events, n = std::string(n)](bool on) { events.push_back(n + (on ? "+" : "-")); });
    // The old toggle is turned off before the new one reports on, so a handler for C does not find
    // B still on.
    Click({840, 360});  // C
    EXPECT_TRUE(c->isOn());
    EXPECT_FALSE(b->isOn());
    EXPECT_EQ(events, (std::vector<std::string>{"B-", "C+"}));
    events.clear();
    Click({840, 360});  // the one that is on: stays on, nothing raised
    EXPECT_TRUE(c->isOn());
    EXPECT_TRUE(events.empty());
    // The group rule also holds for changes made from code: A goes on and C goes off without a
    // click.
    a->SetIsOn(true);
    EXPECT_EQ(Get<ToggleGroup>("Canvas/Group")->ActiveToggles(), (std::vector<Toggle*>{a}));
    Get<ToggleGroup>("Canvas/Group")->allowSwitchOff = true;
    // A is the one that is on. With switching off allowed, the same kind of click that was ignored
    // before now leaves the group empty.
    Click({440, 360});
    EXPECT_FALSE(Get<ToggleGroup>("Canvas/Group")->AnyTogglesOn());
}

TEST_F(UIFixture, AGroupWithNothingOnTurnsItsFirstToggleOn) {
    std::string yaml = kGroup;
    // `isOn: true` is 10 characters long, hence the count. The edit leaves all three toggles off,
    // and after a frame the group has picked A, its first child.
    yaml.replace(yaml.find("isOn: true"), 10, "isOn: false");
    ASSERT_NE(Load(yaml), nullptr);
    Frame();
    EXPECT_TRUE(Get<Toggle>("Canvas/Group/A")->isOn());
    EXPECT_EQ(Get<ToggleGroup>("Canvas/Group")->ActiveToggles().size(), 1u);
}

namespace {
// The switch starts on and has three bindings. Named gets a fixed `arg` to tell on from off, while
// Flag takes the bool that the event passes.
const char* kSwitch = R"(name: Canvas
components: [{ type: Canvas }, { type: UITestProbe }]
children:
  - name: Sw
    components:
      - type: RectTransform
        sizeDelta: [100, 44]
      - type: OnOffSwitch
        isOn: true
        onTurnOn: [{ target: ., component: UITestProbe, method: Named, arg: on }]
        onTurnOff: [{ target: ., component: UITestProbe, method: Named, arg: off }]
        onValueChanged: [{ target: ., component: UITestProbe, method: Flag }]
)";
}  // namespace

// State and events change inside the call, while the knob takes several frames to catch up.
// Loading with `isOn: true` raises nothing, as the probe holds just the two calls from Toggle. The
// specific event comes first, then the general one.
TEST_F(UIFixture, SwitchFlipsAtOnceRaisesItsEventsAndSlidesInRealTime) {
    ASSERT_NE(Load(kSwitch), nullptr);
    Frame();
    auto* sw = Get<OnOffSwitch>("Canvas/Sw");
    auto* probe = Get<UITestProbe>("Canvas");
    EXPECT_FLOAT_EQ(sw->knobPosition(), 1);
    Time::SetTimeScale(0);  // a paused game: the menu still animates
    sw->Toggle();
    EXPECT_FALSE(sw->isOn()) << "the state changes at once";
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Named:off", "Flag:false"}));
    EXPECT_TRUE(sw->animating());
    // Three frames catch the knob between its ends, and twenty more bring it to rest at 0. With
    // the time scale at 0, a slide driven by game time would not move at all.
    Frame(3);
    EXPECT_GT(sw->knobPosition(), 0);
    EXPECT_LT(sw->knobPosition(), 1);
    Frame(20);
    EXPECT_FLOAT_EQ(sw->knobPosition(), 0);
    Click({640, 360});
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(probe->calls.back(), "Flag:true");
    EXPECT_EQ(probe->calls[2], "Named:on");
    // The time scale is static and outlives this test, so it has to go back to 1 for the tests
    // that follow.
    Time::SetTimeScale(1);
}

TEST_F(UIFixture, SwitchSetFromSettingsRaisesNothing) {
    ASSERT_NE(Load(kSwitch), nullptr);
    auto* sw = Get<OnOffSwitch>("Canvas/Sw");
    // Suits values read from saved settings: the state is set with no event and no slide. The
    // SetOn that follows asks for the same state and therefore does nothing either.
    sw->SetOnWithoutNotify(false);
    sw->SetOn(false);
    EXPECT_FALSE(sw->animating());
    EXPECT_TRUE(Get<UITestProbe>("Canvas")->calls.empty());
    sw->interactable = false;
    Click({640, 360});
    EXPECT_FALSE(sw->isOn());
}

TEST_F(UIFixture, ProgressBarClampsAndTweens) {
    ASSERT_NE(Load("name: Canvas\ncomponents: [{ type: Canvas }]\nchildren:\n  - name: Bar\n"
                   "    components: [{ type: RectTransform, sizeDelta: [300, 30] }, { type: ProgressBar, "
                   "currentPercent: 40 }]\n"),
              nullptr);
    auto* bar = Get<ProgressBar>("Canvas/Bar");
    EXPECT_FLOAT_EQ(bar->currentPercent(), 40);
    bar->SetCurrentPercent(130);
    EXPECT_FLOAT_EQ(bar->currentPercent(), 100);
    // NaN fails every ordered comparison, so a plain clamp may let it through. The bar must turn
    // it into 0, which is also where the next tween starts.
    bar->SetCurrentPercent(std::nanf(""));
    EXPECT_FLOAT_EQ(bar->currentPercent(), 0);
    bar->DOPercent(80, 0.5f);
    // Fifteen frames fall inside the half second and forty-five fall past it, so the bar is
    // checked on the way and at its end value.
    Frame(15);
    EXPECT_GT(bar->currentPercent(), 10);
    EXPECT_LT(bar->currentPercent(), 75);
    Frame(30);
    EXPECT_FLOAT_EQ(bar->currentPercent(), 80);
    bar->DOPercent(0, 1);
    Frame(5);
    // The result counts the tweens stopped. It is 1 because the tween to 80 has already finished
    // and the one to 0 is still running.
    EXPECT_EQ(DOKill(bar), 1) << "the bar is the tween's target";
    DOFade(bar, 0, 0.1f);
    Frame(10);
    EXPECT_FLOAT_EQ(bar->GetAlpha(), 0);
    EXPECT_FALSE(bar->HitsPointer()) << "a gauge lets the pointer through";
}

// Three characters inside the colour tag and two after it make 5. The count is the tween's goal,
// so counting tags would make the typing run on past the visible text.
TEST_F(UIFixture, LabelsCountTheirCharactersAndTypeOut) {
    ASSERT_NE(Load("name: Canvas\ncomponents: [{ type: Canvas }]\nchildren:\n  - name: L\n"
                   "    components: [{ type: RectTransform, sizeDelta: [300, 60] }, { type: RichText, text: "
                   "\"<color=#ff0000>ネオン</color>の街\" }]\n"),
              nullptr);
    auto* label = Get<RichText>("Canvas/L");
    EXPECT_EQ(label->GetCharacterCount(), 5) << "tags are not characters";
    EXPECT_EQ(label->GetVisibleCharacters(), 5) << "all show";
    label->SetVisibleCharacters(0);
    // Linear easing spreads the characters evenly over the second, so a check about halfway finds
    // some shown and some still hidden.
    DOVisibleCharacters(label, label->GetCharacterCount(), 1).SetEase(Ease::Linear);
    Frame(30);
    EXPECT_GT(label->GetVisibleCharacters(), 1);
    EXPECT_LT(label->GetVisibleCharacters(), 5);
    Frame(40);
    EXPECT_EQ(label->GetVisibleCharacters(), 5);
}

// The bound handler records its call, then the listener destroys the switch while Toggle is still
// running. Toggle must notice this and skip onValueChanged, which is why `Flag:false` is missing
// from the calls. Afterwards `sw` and `go` dangle, so the test reads just the Ref and the probe on
// the canvas.
TEST_F(UIFixture, ASwitchMayBeDestroyedByItsOwnHandler) {
    ASSERT_NE(Load(kSwitch), nullptr);
    auto* sw = Get<OnOffSwitch>("Canvas/Sw");
    GameObject* go = sw->gameObject();
    Ref<GameObject> watch(go);
    sw->onTurnOff.AddListener([&] { world.DestroyImmediate(go); });
    sw->Toggle();
    EXPECT_FALSE(watch);
    EXPECT_EQ(Get<UITestProbe>("Canvas")->calls, (std::vector<std::string>{"Named:off"}))
        << "nothing after it went";
}
