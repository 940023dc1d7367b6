// Buttons: handlers bound by name in content and checked at load, clicks, states and tints.
#include <gtest/gtest.h>

#include <filesystem>

#include "play/run_binary.h"
#include "support/temp_dir.h"
#include "platform/ui/ui_test_util.h"

using namespace eng;
using ui_test::UIFixture;
using ui_test::UITestProbe;

namespace {

std::string ButtonYaml(const std::string& onClick, const std::string& extra = "") {
    return R"(name: Canvas
components: [{ type: Canvas }, { type: UITestProbe }]
children:
  - name: Go
    components:
      - type: RectTransform
        sizeDelta: [200, 60]
      - type: Image
      - type: Button
)" + extra +
           "        onClick: " + onClick + "\n";
}

const Vector2 kCentre{640, 360};

}  // namespace

TEST_F(UIFixture, ClickRunsTheBoundHandlersInOrderWithTheirArguments) {
    // The second handler leaves out `component`, so the method is looked up among the target's
    // components. The others name the probe and cover no argument, int, float and bool.
    ASSERT_NE(Load(ButtonYaml(R"([{ target: ., component: UITestProbe, method: Click },
                  { target: ., method: Named, arg: スタート },
                  { target: ., component: UITestProbe, method: Count, arg: 3 },
                  { target: ., component: UITestProbe, method: Amount, arg: 3 },
                  { target: ., component: UITestProbe, method: Flag, arg: true }])")),
              nullptr);
    auto* probe = Get<UITestProbe>("Canvas");
    std::vector<std::string> order;
    // The listener records how many probe calls exist when it runs. A 5 therefore proves that the
    // whole bound list had finished first.
    Get<Button>("Canvas/Go")->onClick.AddListener([&] {
        order.push_back("listener after " + std::to_string(probe->calls.size()));
    });
    Click(kCentre);
    EXPECT_EQ(probe->calls,
              (std::vector<std::string>{"Click", "Named:スタート", "Count:3", "Amount:3", "Flag:true"}));
    EXPECT_EQ(order, (std::vector<std::string>{"listener after 5"}))
        << "bound handlers run before code listeners";
}

TEST_F(UIFixture, ReleaseAwayFromTheButtonIsNoClickAndComingBackIsOne) {
    ASSERT_NE(Load(ButtonYaml("[{ target: ., component: UITestProbe, method: Click }]")), nullptr);
    auto* probe = Get<UITestProbe>("Canvas");
    Press(kCentre);
    // The point (100, 100) is outside the button, so the press is dropped without a call.
    Release({100, 100});
    EXPECT_TRUE(probe->calls.empty());
    Press(kCentre);
    MoveTo({645, 362});  // a wobble smaller than a drag
    // The pointer has moved 10 across and 5 down since the press but is still over the button, so
    // this counts as a click.
    Release({650, 365});
    EXPECT_EQ(probe->calls.size(), 1u);
    // The reverse case: press outside, release inside. The count has to stay at the 1 left by the
    // previous click.
    Press({100, 100});
    Release(kCentre);
    EXPECT_EQ(probe->calls.size(), 1u) << "a press that began elsewhere";
}

TEST_F(UIFixture, NonInteractableOrDisabledButtonsDoNothingAndLookDisabled) {
    ASSERT_NE(Load(ButtonYaml("[{ target: ., component: UITestProbe, method: Click }]",
                              "        interactable: false\n")),
              nullptr);
    auto* probe = Get<UITestProbe>("Canvas");
    auto* button = Get<Button>("Canvas/Go");
    Click(kCentre);
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_EQ(button->currentState(), SelectionState::Disabled);
    // The state is already Disabled here; the refresh brings the image's tint in line with it
    // before the colour is compared.
    button->RefreshTransition();
    EXPECT_EQ(Get<Image>("Canvas/Go")->tint(), button->colors.disabledColor);
    button->SetInteractable(true);
    // The button's own flag is on again, so the refusal that follows comes from the group alone.
    // Either one being off is enough to block a press.
    Find("Canvas/Go")->AddComponent<CanvasGroup>()->interactable = false;
    EXPECT_FALSE(button->Press());
    Get<CanvasGroup>("Canvas/Go")->interactable = true;
    EXPECT_TRUE(button->Press());
    button->SetEnabled(false);
    EXPECT_FALSE(button->Press());
    // Of the click and three direct presses, just the press that returned true reached the
    // handler, so the return value and the call agree.
    EXPECT_EQ(probe->calls.size(), 1u);
}

TEST_F(UIFixture, HoverAndPressTintTheTargetGraphic) {
    // An empty handler list is valid content, and the button still takes hover and press states.
    ASSERT_NE(Load(ButtonYaml("[]")), nullptr);
    auto* button = Get<Button>("Canvas/Go");
    MoveTo(kCentre);
    EXPECT_EQ(button->currentState(), SelectionState::Highlighted);
    // The button goes down without a release, so the Pressed state can be looked at while it is
    // held.
    Send(MouseButton(true, kCentre));
    Frame();
    EXPECT_EQ(button->currentState(), SelectionState::Pressed);
    button->RefreshTransition();
    EXPECT_EQ(Get<Image>("Canvas/Go")->tint(), button->colors.pressedColor);
    Release(kCentre);
    // After the release the pointer has to leave as well, since a pointer resting on the button
    // means Highlighted rather than Normal.
    MoveTo({100, 100});
    EXPECT_EQ(button->currentState(), SelectionState::Normal);
}

TEST_F(UIFixture, AFailingHandlerIsLoggedAndTheOthersStillRun) {
    ASSERT_NE(Load(ButtonYaml(R"([{ target: ., component: UITestProbe, method: Throw },
                  { target: ., component: UITestProbe, method: Click }])")),
              nullptr);
    // The capture has to exist before the click, because the failure is logged while the handlers
    // run.
    LogCapture log;
    Click(kCentre);
    EXPECT_TRUE(log.Contains("UITestProbe.Throw")) << "names the component and the method";
    EXPECT_EQ(Get<UITestProbe>("Canvas")->calls, (std::vector<std::string>{"Click"}));
}

TEST_F(UIFixture, ClonesCallTheirOwnTargets) {
    // The binding's target is `.`, so in a clone it must lead to the clone's own root and not to
    // the object it was copied from.
    GameObject* first = Load(ButtonYaml("[{ target: ., component: UITestProbe, method: Click }]"));
    ASSERT_NE(first, nullptr);
    int firstListener = 0;
    first->GetComponentInChildren<Button>()->onClick.AddListener([&] { ++firstListener; });
    GameObject* second = world.Instantiate(first);
    second->SetName("Second");
    // Both canvases put a button at the same place. The higher order makes the clone's button take
    // the click, which is why the first probe stays empty.
    second->GetComponent<Canvas>()->sortingOrder = 1;  // on top
    Click(kCentre);
    EXPECT_TRUE(first->GetComponent<UITestProbe>()->calls.empty());
    EXPECT_EQ(second->GetComponent<UITestProbe>()->calls.size(), 1u);
    EXPECT_EQ(firstListener, 0) << "code listeners stay with the original";
    EXPECT_EQ(second->GetComponentInChildren<Button>()->onClick.listenerCount(), 0u);
}

TEST_F(UIFixture, ListenersWithAnOwnerGoWithIt) {
    ASSERT_NE(Load(ButtonYaml("[]")), nullptr);
    auto* button = Get<Button>("Canvas/Go");
    GameObject* owner = world.CreateGameObject("Owner");
    int calls = 0;
    // Passing an owner ties the listener's life to that object, so code need not remove the
    // listener by hand.
    button->onClick.AddListener([&] { ++calls; }, owner);
    EXPECT_TRUE(button->Press());
    world.Destroy(owner);
    // A frame runs after Destroy, so the owner is gone by the second press. That press still
    // succeeds, but the count stays at 1 because the listener left with its owner.
    Frame();
    EXPECT_TRUE(button->Press());
    EXPECT_EQ(calls, 1);
}

// ---------------------------------------------------------------- load-time checks

namespace {

// One bad binding: `name` becomes the test's suffix, so it must be unique and made of letters,
// digits or underscores; `onClick` goes unchanged into the button's YAML; `message` is a fragment
// the error text must contain.
struct BindingError {
    const char* name;
    const char* onClick;
    const char* message;
};

class BindingErrors : public ::testing::TestWithParam<BindingError> {};

}  // namespace

// Every case must give no template and exactly one error, so a single mistake may not set off
// follow-up errors. The error has to locate the binding by file, line, object path and component,
// which lets an author find it without running the scene.
TEST_P(BindingErrors, AreContentErrorsWithTheirLine) {
    const BindingError& c = GetParam();
    World world(WorldConfig{.createSystems = false});
    ContentErrors errors;
    auto t = Resources::ParseTemplate(ButtonYaml(c.onClick), "Prefab/Menu.yaml", errors);
    EXPECT_EQ(t, nullptr);
    ASSERT_EQ(errors.size(), 1u) << c.name;
    const ContentError& e = errors[0];
    EXPECT_EQ(e.file, "Prefab/Menu.yaml");
    // Nine lines of the helper's YAML come before `onClick`. Adding a line there, or passing
    // `extra`, shifts this number.
    EXPECT_EQ(e.line, 10) << e.ToString();
    EXPECT_EQ(e.objectPath, "Canvas/Go");
    EXPECT_EQ(e.component, "Button");
    EXPECT_NE(e.message.find(c.message), std::string::npos) << e.ToString();
}

// The cases break one part of a binding at a time: method, component, target, argument, keys and
// overall shape. In ComponentNotOnTarget, `Go` exists but the probe is on its parent.
// ValueTheEventDoesNotPass fails because a click carries no value for Amount; a slider's change
// event does, so there the same binding without `arg` loads.
INSTANTIATE_TEST_SUITE_P(
    Cases, BindingErrors,
    ::testing::Values(
        BindingError{"UnknownMethod", "[{ target: ., component: UITestProbe, method: Clack }]",
                     "no method 'Clack'"},
        BindingError{"UnknownComponent", "[{ target: ., component: NoSuchThing, method: Click }]",
                     "unknown component type 'NoSuchThing'"},
        BindingError{"ComponentNotOnTarget", "[{ target: Go, component: UITestProbe, method: Click }]",
                     "has no component UITestProbe"},
        BindingError{"MissingObject", "[{ target: Nowhere, component: UITestProbe, method: Click }]",
                     "missing object 'Nowhere'"},
        BindingError{"NoComponentHasIt", "[{ target: ., method: Clack }]",
                     "no component on 'Canvas' has a method 'Clack'"},
        BindingError{"WrongArgumentKind", "[{ target: ., component: UITestProbe, method: Count, arg: many }]",
                     "takes an int"},
        BindingError{"ArgumentToNoArgumentMethod",
                     "[{ target: ., component: UITestProbe, method: Click, arg: 1 }]", "takes no argument"},
        BindingError{"ValueTheEventDoesNotPass", "[{ target: ., component: UITestProbe, method: Amount }]",
                     "give the value with 'arg'"},
        BindingError{"NoMethodKey", "[{ target: ., component: UITestProbe }]", "needs a 'method'"},
        BindingError{"UnknownKey", "[{ target: ., component: UITestProbe, method: Click, when: now }]",
                     "unknown key 'when'"},
        BindingError{"NotAList", "Click", "expected a list of handlers"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// Runs the real binary over a full copy of the assets plus one broken scene, so the source tree
// stays untouched. Exit code 1 and the file and line in the output are what a script or a person
// would act on.
TEST(UICheck, PurroCheckReportsAnUnknownHandlerWithFileAndLine) {
    testing_support::TempDir copy;
    namespace fs = std::filesystem;
    fs::copy(PURRO_SOURCE_ASSETS, copy.path() / "assets", fs::copy_options::recursive);
    copy.Write("assets/Scenes/S_Broken.yaml", R"(name: S_Broken
objects:
  - name: Canvas
    components:
      - type: Canvas
      - type: UIDemoLog
    children:
      - name: Go
        components:
          - type: Button
            onClick: [{ target: Canvas, component: UIDemoLog, method: OnButon, arg: x }]
)");
    auto r = testing_support::RunPurro("check --assets '" + (copy.path() / "assets").string() + "'");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("Scenes/S_Broken.yaml:11"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("UIDemoLog has no method 'OnButon'"), std::string::npos) << r.output;
    // The misspelling `OnButon` does not contain `OnButton`, so the echoed name alone cannot
    // satisfy this check.
    EXPECT_NE(r.output.find("OnButton"), std::string::npos) << "lists the methods there are: " << r.output;
}

TEST_F(UIFixture, AButtonMayDestroyItselfWhenPressed) {
    ASSERT_NE(Load(ButtonYaml("[{ target: ., component: UITestProbe, method: Click }]")), nullptr);
    GameObject* go = Find("Canvas/Go");
    // The raw pointer dangles once the object is destroyed; the Ref turns false instead, so it is
    // the one to test afterwards.
    Ref<GameObject> watch(go);
    // Bound handlers run before code listeners, so the probe has its call by the time the button
    // goes. The destruction then happens inside the event, while the click is still being handled.
    go->GetComponent<Button>()->onClick.AddListener([&] { world.DestroyImmediate(go); });
    Press(kCentre);
    Release(kCentre);
    // Moves the pointer once more, so input handling has to cope with the object it last pressed
    // and hovered being gone. The probe lives on the canvas and can still be read.
    MoveTo({100, 100});
    EXPECT_FALSE(watch);
    EXPECT_EQ(Get<UITestProbe>("Canvas")->calls.size(), 1u);
}
