// Animators: transitions by bools, ints and triggers, exit times, clips on sprites and
// transforms, override controllers, events calling methods by name, controller checks.
#include <gtest/gtest.h>

#include "platform/graphics/render_components_util.h"

using namespace eng;
using render_components_test::RenderWorld;

namespace {

// Receives animation events.
class StepCounter : public Component {
    // Gives the class its component type; the registration at the end of the document uses the
    // same name.
    PURRO_COMPONENT(StepCounter)
public:
    // Empty, so this component takes no settings from content.
    template <class V>
    void Fields(V&) {}
    // lastFoot starts at -1 because 0 is a real argument, so a test can tell a call with 0 from no
    // call.
    int steps = 0, lastFoot = -1, hits = 0;
    float lastPower = 0;
    std::string lastSound;
    // Lets a test run code from inside an animation event, while the animator is still in the
    // middle of its step. It may be empty.
    std::function<void()> onHit;
    void OnStep(int foot) {
        ++steps;
        lastFoot = foot;
    }
    // The count goes up before the callback runs, so a handler that changes the animator's state
    // cannot lose the hit.
    void OnHit() {
        ++hits;
        if (onHit) onHit();
    }
    void OnPower(float p) { lastPower = p; }
    void OnSound(std::string s) { lastSound = std::move(s); }
    template <class V>
    static void Methods(V& v) {
        // Events find their method by these strings, so they must match the function names in the
        // controller text. The four methods cover the kinds of argument: an int, none, a float and
        // a string.
        v("OnStep", &StepCounter::OnStep);
        v("OnHit", &StepCounter::OnHit);
        v("OnPower", &StepCounter::OnPower);
        v("OnSound", &StepCounter::OnSound);
    }
};

// A walking blob: Idle, Walk (by a bool), Form2 (by an int), Attack (a trigger, back by exit
// time), Hurt from any state.
const char* kController = R"(
parameters:
  - { name: Moving, type: Bool }
  - { name: Form, type: Int, default: 1 }
  - { name: Attack, type: Trigger }
  - { name: Hurt, type: Trigger }
clips:
  - name: Idle
    length: 1
    tracks:
      - sprite: [{time: 0, sprite: "Sprites/Test:Red"}]
        position: [{time: 0, value: [0, 0]}, {time: 0.5, value: [0, 1]}, {time: 1, value: [0, 0]}]
  - name: Walk
    length: 0.5
    tracks:
      - sprite: [{time: 0, sprite: "Sprites/Test:Green"}, {time: 0.25, sprite: "Sprites/Test:Blue"}]
    events:
      - { time: 0, function: OnStep, int: 0 }
      - { time: 0.25, function: OnStep, int: 1 }
  - name: Form2Idle
    tracks:
      - sprite: [{time: 0, sprite: "Sprites/Test:Blue"}]
        scale: [{time: 0, value: [2, 2]}]
  - name: Attack
    length: 0.4
    loop: false
    tracks:
      - rotation: [{time: 0, value: 0}, {time: 0.4, value: 90}]
        alpha: [{time: 0, value: 1}, {time: 0.4, value: 0.5}]
    events:
      - { time: 0.2, function: OnHit }
      - { time: 0.3, function: OnPower, float: 2.5 }
      - { time: 0.4, function: OnSound, string: swing }
  - name: Hurt
    length: 0.2
    loop: false
states:
  - name: Idle
    clip: Idle
    transitions:
      - to: Walk
        conditions: [{parameter: Moving, mode: If}]
      - to: Form2
        conditions: [{parameter: Form, mode: Equals, value: 2}]
      - to: Attack
        conditions: [{parameter: Attack, mode: If}]
  - name: Walk
    clip: Walk
    transitions:
      - to: Idle
        conditions: [{parameter: Moving, mode: IfNot}]
  - name: Form2
    clip: Form2Idle
    transitions:
      - to: Idle
        conditions: [{parameter: Form, mode: Less, value: 2}]
  - name: Attack
    clip: Attack
    transitions:
      - to: Idle
        hasExitTime: true
        exitTime: 1
  - name: Hurt
    clip: Hurt
    transitions:
      - to: Idle
        hasExitTime: true
anyState:
  - to: Hurt
    conditions: [{parameter: Hurt, mode: If}]
)";

// Each test gets an object with a sprite, an event receiver and an animator that already runs the
// walking blob controller. Its override file is written as well but not used until a test asks for
// it. Tests then set parameters, run frames of 1/60 s and read the state, the pose and the
// receiver's counters.
class AnimatorTest : public RenderWorld {
protected:
    void SetUp() override {
        // The base class goes first, as the asset files and the world used below come from it.
        RenderWorld::SetUp();
        assets_.Write("Resources/Animation/Blob.yaml", kController);
        // The override swaps Idle for a clip of its own and Walk for a clip of the base
        // controller, so both places where a clip may come from get used.
        assets_.Write("Resources/Animation/Blob_Form2.yaml", R"(
controller: Animation/Blob
overrides:
  - { original: Idle, clip: BlueIdle }
  - { original: Walk, clip: Form2Idle }
clips:
  - name: BlueIdle
    tracks:
      - sprite: [{time: 0, sprite: "Sprites/Test:Blue"}]
)");
        // Controllers are cached by path, and each test writes its files anew, so the cache is
        // emptied before the first load.
        ClearAnimatorCache();
        blob = world().CreateGameObject("Blob");
        // The sprite renderer is there before the controller is set, because setting it applies
        // the first pose at once.
        sprite = blob->AddComponent<SpriteRenderer>();
        counter = blob->AddComponent<StepCounter>();
        animator = blob->AddComponent<Animator>();
        ASSERT_TRUE(animator->SetController("Animation/Blob"));
    }
    void TearDown() override {
        // Emptied before the base class takes its part down, so that no controller from this test
        // reaches the next.
        ClearAnimatorCache();
        RenderWorld::TearDown();
    }
    // The world holds these objects; the pointers are not to be deleted here.
    GameObject* blob = nullptr;
    SpriteRenderer* sprite = nullptr;
    StepCounter* counter = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateWithItsPose) {
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_EQ(sprite->sprite().path, "Sprites/Test:Red");  // applied at once, before any frame
    // The default comes from the controller text. Idle relies on it: a Form of 2 would send it to
    // Form2.
    EXPECT_EQ(animator->GetInteger("Form"), 1);
    EXPECT_FALSE(animator->GetBool("Moving"));
    // Position keys interpolate linearly, in game time.
    world().RunFrames(15);
    // 15 frames are 0.25 s, half way between the keys 0 at 0 s and 1 at 0.5 s.
    EXPECT_NEAR(blob->transform()->localPosition().y, 0.5f, 0.01f);
    world().RunFrames(15);
    EXPECT_NEAR(blob->transform()->localPosition().y, 1.0f, 0.01f);
    world().RunFrames(45);  // loops: 1.25 s is a quarter into the second loop
    EXPECT_NEAR(blob->transform()->localPosition().y, 0.5f, 0.01f);
    // The normalized time keeps counting past 1 and is not wrapped: whole loops before the point,
    // the place in the current loop after it.
    EXPECT_NEAR(animator->normalizedTime(), 1.25f, 0.01f);
}

TEST_F(AnimatorTest, TransitionsByBoolIntAndTrigger) {
    struct Step {
        const char* what;
        std::function<void(Animator*)> set;
        const char* state;
    } steps[] = {
        {"a bool", [](Animator* a) { a->SetBool("Moving", true); }, "Walk"},
        {"the bool cleared", [](Animator* a) { a->SetBool("Moving", false); }, "Idle"},
        {"an int of another value", [](Animator* a) { a->SetInteger("Form", 3); }, "Idle"},
        {"the int equal", [](Animator* a) { a->SetInteger("Form", 2); }, "Form2"},
        {"the int below", [](Animator* a) { a->SetInteger("Form", 1); }, "Idle"},
        {"a trigger", [](Animator* a) { a->SetTrigger("Attack"); }, "Attack"},
    };
    // The steps build on one another: each starts in the state and with the parameters the one
    // before left. Form 3 fails the test for equal to 2 and stays in Idle, while Form 1 passes the
    // less than 2 test that leads out of Form2.
    for (auto& s : steps) {
        s.set(animator);
        // A single frame is enough for a parameter to take effect, and it makes one transition
        // only.
        world().RunFrames(1);
        EXPECT_EQ(animator->currentStateName(), s.state) << s.what;
    }
    EXPECT_EQ(sprite->sprite().path, "Sprites/Test:Red");  // Attack has no sprite keys: kept
    // The trigger was used up by its transition.
    EXPECT_FALSE(animator->IsInState("Idle"));
    // Half a second is longer than the 0.4 s Attack, so its exit time has sent it back by then.
    world().RunFrames(30);
    EXPECT_TRUE(animator->IsInState("Idle"));
    // Idle tests the trigger in each of these frames, so one that was still set would start Attack
    // again.
    world().RunFrames(30);
    EXPECT_TRUE(animator->IsInState("Idle")) << "a used trigger must not fire again";
    // Form2 plays its own clip: sprite and scale.
    animator->SetInteger("Form", 2);
    // Form2 sets the scale to 2 with a single key, which holds for the whole clip.
    world().RunFrames(1);
    EXPECT_EQ(sprite->sprite().path, "Sprites/Test:Blue");
    EXPECT_FLOAT_EQ(blob->transform()->localScale().x, 2);
}

TEST_F(AnimatorTest, ExitTimeEndsANonLoopingState) {
    animator->SetTrigger("Attack");
    // This frame only takes the transition; the 12 frames that follow are counted from the entry
    // into Attack.
    world().RunFrames(1);
    ASSERT_TRUE(animator->IsInState("Attack"));
    // Rotation and alpha keys run over the 0.4 s clip.
    world().RunFrames(12);
    // 12 frames are 0.2 s, half of the clip: 45 of 90 degrees, and alpha half way from 1 to 0.5.
    EXPECT_NEAR(blob->transform()->localEulerAngles().z, 45, 1);
    EXPECT_NEAR(sprite->GetAlpha(), 0.75f, 0.01f);
    world().RunFrames(10);  // 22 frames: 0.367 s
    EXPECT_TRUE(animator->IsInState("Attack"));
    // 24 frames make 0.4 s, which is the normalized time of 1 the exit asks for.
    world().RunFrames(2);  // past 0.4 s
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_NEAR(blob->transform()->localEulerAngles().z, 90, 0.01f);  // Idle does not animate it
}

TEST_F(AnimatorTest, ExitTimeBelowOneComesRoundEveryLoop) {
    ContentErrors errors;
    auto c = AnimatorController::Parse(R"(
parameters: [{name: Ready, type: Bool}]
clips: [{name: Spin, length: 1}]
states:
  - name: A
    clip: Spin
    transitions: [{to: B, hasExitTime: true, exitTime: 0.5, conditions: [{parameter: Ready, mode: If}]}]
  - name: B
)",
                                       "Loop.yaml", errors);
    ASSERT_TRUE(c) << (errors.empty() ? "" : errors[0].ToString());
    animator->SetRuntimeController(c);
    // 40 frames are 0.67 s, so the first exit point at 0.5 s goes by while Ready is still false.
    world().RunFrames(40);
    animator->SetBool("Ready", true);  // after the first 0.5: waits for the next loop's
    world().RunFrames(40);
    EXPECT_TRUE(animator->IsInState("A"));
    // After 80 frames the clip is at 1.33. The exit time has long been passed, but it counts only
    // at the moment it is crossed, next at 1.5. Testing for time above 0.5 instead would leave as
    // soon as Ready is set.
    EXPECT_NEAR(animator->normalizedTime(), 80 / 60.f, 0.01f);
    // 90 frames in all bring the clip to 1.5, and the condition now holds as well.
    world().RunFrames(10);  // 1.5 s
    EXPECT_TRUE(animator->IsInState("B"));
    // A state without a clip counts its time in seconds.
    world().RunFrames(30);
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 0.02f);
}

TEST_F(AnimatorTest, AnyStateTransitionsComeFirstAndNotIntoThemselves) {
    animator->SetBool("Moving", true);
    world().RunFrames(1);
    ASSERT_TRUE(animator->IsInState("Walk"));
    animator->SetTrigger("Hurt");
    // Both ways out of Walk are open in the same frame, so the result shows the order in which
    // they are tried.
    animator->SetBool("Moving", false);  // Walk -> Idle also passes; any-state wins
    world().RunFrames(1);
    EXPECT_TRUE(animator->IsInState("Hurt"));
    // Hurt is also reachable from any state, so without the rule against re-entry this trigger
    // would restart the clip. It stays set, unused, until another state can take it.
    animator->SetTrigger("Hurt");  // set again while in Hurt: no re-entry
    world().RunFrames(6);
    EXPECT_TRUE(animator->IsInState("Hurt"));
    // Six frames are 0.1 s; a restart would have put the time back near 0.
    EXPECT_GT(animator->stateTime(), 0.09f);
    // 13 frames are past the 0.2 s clip: the exit leads to Idle, and the next frame takes the
    // waiting trigger back into Hurt, whose time is then close to 0.
    world().RunFrames(7);
    // Hurt ended by its exit time; the pending trigger then sends it back once.
    EXPECT_TRUE(animator->IsInState("Hurt"));
    EXPECT_LT(animator->stateTime(), 0.05f);
    // The second Hurt ends too, and the animator stays in Idle, as the trigger was used up on
    // re-entry.
    world().RunFrames(20);
    EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(AnimatorTest, EventsCallMethodsByNameWithTheirArguments) {
    animator->SetBool("Moving", true);
    world().RunFrames(1);  // enters Walk: its event at 0 fires in its first step
    // One more frame shows that the event at time 0 fires once and not for as long as the clip is
    // near its start.
    world().RunFrames(1);
    EXPECT_EQ(counter->steps, 1);
    EXPECT_EQ(counter->lastFoot, 0);
    // 15 frames after entering, the clip is at 0.25 s, where the second event and the second
    // sprite key lie.
    world().RunFrames(14);  // 0.25 s into Walk
    EXPECT_EQ(counter->steps, 2);
    EXPECT_EQ(counter->lastFoot, 1);
    EXPECT_EQ(sprite->sprite().path, "Sprites/Test:Blue");
    // Two loops with two events each add 4 to the 2 steps counted so far.
    world().RunFrames(60);  // two more loops of 0.5 s: four more steps
    EXPECT_EQ(counter->steps, 6);
    // Every argument kind reaches its method.
    animator->SetBool("Moving", false);
    animator->SetTrigger("Attack");
    // Only one transition is made per frame, so getting from Walk by way of Idle to Attack takes
    // two. The trigger waits through the first.
    world().RunFrames(2);  // Walk -> Idle, then Idle -> Attack
    ASSERT_TRUE(animator->IsInState("Attack"));
    // 25 frames are 0.417 s, past all three events. The last lies at 0.4 s, the very end of the
    // clip, and must fire although Attack is left at that point.
    world().RunFrames(25);
    EXPECT_EQ(counter->hits, 1);
    EXPECT_FLOAT_EQ(counter->lastPower, 2.5f);
    EXPECT_EQ(counter->lastSound, "swing");
    // Time scale 0 freezes the animator and its events.
    Time::SetTimeScale(0);
    animator->SetBool("Moving", true);
    // The count is read after one frozen frame, so a step already due would not be mistaken for
    // one that time scale 0 let through.
    world().RunFrames(1);
    int before = counter->steps;
    // At normal speed these two seconds would be four loops of Walk, eight steps.
    world().RunFrames(120);
    EXPECT_EQ(counter->steps, before);
}

TEST_F(AnimatorTest, AnEventMayChangeTheState) {
    // The hit handler jumps to Hurt: the rest of Attack's events do not fire.
    counter->onHit = [&] { animator->Play("Hurt"); };
    animator->SetTrigger("Attack");
    // Limits the wait to 60 frames, so an event that never fires fails the assert instead of
    // hanging the test.
    int frames = 0;
    while (counter->hits == 0 && frames++ < 60) world().RunFrames(1);
    ASSERT_EQ(counter->hits, 1);
    // The jump made inside the handler has to outlast the step in which the event fired.
    EXPECT_TRUE(animator->IsInState("Hurt"));
    world().RunFrames(30);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_EQ(counter->hits, 1);
    // The events at 0.3 and 0.4 s belong to the clip that was left, so the receiver keeps its
    // starting values.
    EXPECT_EQ(counter->lastPower, 0);
    EXPECT_EQ(counter->lastSound, "");
}

TEST_F(AnimatorTest, EventsWithoutAReceiverAreLoggedOnce) {
    ContentErrors errors;
    auto c = AnimatorController::Parse(R"(
clips: [{name: Tick, length: 0.1, events: [{time: 0.05, function: NoSuchMethod}]}]
states: [{name: A, clip: Tick}]
)",
                                       "Tick.yaml", errors);
    ASSERT_TRUE(c);
    animator->SetRuntimeController(c);
    LogCapture log;
    // Half a second is about five loops of the 0.1 s clip, so the event comes up again and again
    // while the message may appear only once.
    world().RunFrames(30);
    EXPECT_EQ(log.Count("animation event 'NoSuchMethod' of clip 'Tick' has no receiver"), 1u);
}

TEST_F(AnimatorTest, OverrideControllerSwapsClipsAndKeepsTheState) {
    animator->SetBool("Moving", true);
    world().RunFrames(20);
    ASSERT_TRUE(animator->IsInState("Walk"));
    // Time and step count are noted before the swap, to show that the change neither restarts the
    // state nor fires events.
    float t = animator->stateTime();
    int steps = counter->steps;
    ASSERT_TRUE(animator->SetController("Animation/Blob_Form2"));
    ASSERT_TRUE(animator->overrideController());
    // With an override in use, this still gives the base controller, and the same cached object
    // that loading it by path returns.
    EXPECT_EQ(animator->runtimeAnimatorController(), AnimatorController::Load("Animation/Blob").get());
    EXPECT_TRUE(animator->IsInState("Walk"));
    EXPECT_FLOAT_EQ(animator->stateTime(), t);
    EXPECT_TRUE(animator->GetBool("Moving"));
    // Walk is the state, but the clip it plays is the one the override names for it. Its sprite
    // shows without a frame in between.
    EXPECT_EQ(animator->currentClip()->name, "Form2Idle");
    EXPECT_EQ(sprite->sprite().path, "Sprites/Test:Blue");
    world().RunFrames(60);
    EXPECT_EQ(counter->steps, steps) << "the swapped-in clip has no events";
    // The state machine is the base's: Idle now plays the override's own clip.
    animator->SetBool("Moving", false);
    world().RunFrames(1);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_EQ(animator->currentClip()->name, "BlueIdle");
    // Built in code, and back to the base controller.
    auto oc = std::make_shared<AnimatorOverrideController>(AnimatorController::Load("Animation/Blob"));
    // Clips are found by index in the controller's list; FindClip turns the name into that index.
    auto idle =
        oc->runtimeAnimatorController()->clips()[oc->runtimeAnimatorController()->FindClip("Form2Idle")];
    {
        // The inner block ends the capture before the valid calls that follow.
        LogCapture log;
        // Only a clip the base controller has can be replaced. An unknown name is refused and
        // logged, and returns false.
        EXPECT_FALSE(oc->SetClip("Nope", idle));
        EXPECT_TRUE(log.Contains("no clip 'Nope'"));
    }
    EXPECT_TRUE(oc->SetClip("Idle", idle));
    animator->SetOverrideController(oc);
    // The override built in code takes effect at once as well, with no frame in between.
    EXPECT_EQ(animator->currentClip()->name, "Form2Idle");
    // Setting the base controller drops the override, so Idle plays its own clip again and the red
    // sprite returns.
    ASSERT_TRUE(animator->SetController("Animation/Blob"));
    EXPECT_EQ(animator->currentClip()->name, "Idle");
    EXPECT_EQ(sprite->sprite().path, "Sprites/Test:Red");
}

TEST_F(AnimatorTest, CopiesOfTheObjectPlayTheSameController) {
    // Given as a loaded controller, not by path: the path comes from the controller.
    animator->SetOverrideController(AnimatorOverrideController::Load("Animation/Blob_Form2"));
    // The copy below depends on this path; an animator given a loaded controller must still be
    // able to say where it came from.
    EXPECT_EQ(animator->controllerPath(), "Animation/Blob_Form2");
    LogCapture log;
    GameObject* copy = world().Instantiate(blob);
    auto* a = copy->GetComponent<Animator>();
    // Both animators share one override object, so a clip swapped in it by code would concern
    // both.
    EXPECT_EQ(a->overrideController(), animator->overrideController());
    EXPECT_TRUE(a->IsInState("Idle"));
    EXPECT_EQ(copy->GetComponent<SpriteRenderer>()->sprite().path, "Sprites/Test:Blue");
    // The first line is read only when the check fails, and so never from an empty log.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
}

TEST_F(AnimatorTest, UnknownParametersAndWrongTypesAreLoggedOnce) {
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        animator->SetBool("Jumping", true);
        // Form is an int, so setting it as a bool changes nothing; it is still 1 after the loop.
        animator->SetBool("Form", true);
        // Reading with the wrong type gives 0 and a message, not a conversion of the bool.
        EXPECT_EQ(animator->GetInteger("Moving"), 0);
    }
    // The loop makes each mistake three times, and each is logged once, so a fault in per-frame
    // code does not flood the log.
    EXPECT_EQ(log.Count("parameter 'Jumping' does not exist"), 1u);
    EXPECT_EQ(log.Count("parameter 'Form' is a Int"), 1u);
    EXPECT_EQ(log.Count("parameter 'Moving' is a Bool"), 1u);
    EXPECT_EQ(animator->GetInteger("Form"), 1);
    // Playing an unknown state is logged and leaves the current one running.
    animator->Play("Nowhere");
    EXPECT_TRUE(log.Contains("there is no state 'Nowhere'"));
    EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(AnimatorTest, AnimatesChildrenByPath) {
    // A track's path starts at the animator's object, so Body has to be its child and there before
    // the controller is set.
    GameObject* body = world().CreateGameObject("Body", blob->transform());
    auto* bodySprite = body->AddComponent<SpriteRenderer>();
    ContentErrors errors;
    auto c = AnimatorController::Parse(R"(
clips:
  - name: Bob
    tracks:
      - path: Body
        sprite: [{time: 0, sprite: "Sprites/Test:Green"}]
        position: [{time: 0, value: [1, 2]}]
      - path: Missing
        alpha: [{time: 0, value: 0}]
states: [{name: A, clip: Bob}]
)",
                                       "Bob.yaml", errors);
    ASSERT_TRUE(c);
    // The capture comes before the controller, because the missing child is reported while the
    // controller is being set; no frame runs in this test.
    LogCapture log;
    animator->SetRuntimeController(c);
    EXPECT_EQ(bodySprite->sprite().path, "Sprites/Test:Green");
    // The key gives two numbers, and z stays 0.
    EXPECT_EQ(body->transform()->localPosition(), Vector3(1, 2, 0));
    EXPECT_EQ(sprite->sprite().path, "Sprites/Test:Red") << "the root keeps what it had";
    EXPECT_TRUE(log.Contains("animates a missing child 'Missing'"));
}

TEST_F(AnimatorTest, LoadsFromTemplates) {
    ContentErrors errors;
    auto tpl = Resources::ParseTemplate(R"(
name: Walker
components:
  - type: SpriteRenderer
  - type: Animator
    controller: Animation/Blob
    speed: 2
)",
                                        "Walker.yaml", errors);
    ASSERT_TRUE(tpl) << (errors.empty() ? "" : errors[0].ToString());
    GameObject* go = world().Instantiate(tpl->root());
    auto* a = go->GetComponent<Animator>();
    EXPECT_TRUE(a->IsInState("Idle"));
    EXPECT_EQ(go->GetComponent<SpriteRenderer>()->sprite().path, "Sprites/Test:Red");
    world().RunFrames(15);
    // 15 frames are 0.25 s, and a speed of 2 makes that 0.5 s of state time.
    EXPECT_NEAR(a->stateTime(), 0.5f, 0.01f);  // at twice the speed
    // The same list is used again, so it is emptied to make the count below hold for the second
    // template alone.
    errors.clear();
    EXPECT_FALSE(Resources::ParseTemplate(
        "name: W\ncomponents:\n  - type: Animator\n    controller: Animation/Nope\n", "W.yaml", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 4);
    EXPECT_NE(errors[0].message.find("missing animator controller 'Animation/Nope'"), std::string::npos);
}

TEST_F(AnimatorTest, ControllerProblemsNameFileLineAndField) {
    struct Case {
        const char* what;
        const char* text;
        // Lines count from 1, each \n in the text starting the next one. In the "If on an int"
        // case the conditions are the sixth line.
        int line;
        // The path to the field, with list positions counted from 0. For a missing or surplus part
        // it names where that part belongs or stands, as in the case without a value.
        const char* field;
        const char* message;
    } cases[] = {
        {"unknown target state",
         "states:\n  - name: A\n    transitions:\n      - to: B\n        hasExitTime: true\n", 4,
         "states[0].transitions[0].to", "unknown state 'B'"},
        {"If on an int",
         "parameters: [{name: N, type: Int}]\nstates:\n  - name: A\n    transitions:\n      - to: A\n        "
         "conditions: [{parameter: N, mode: If}]\n",
         6, "states[0].transitions[0].conditions[0].mode", "is an Int"},
        {"int condition without a value",
         "parameters: [{name: N, type: Int}]\nstates:\n  - name: A\n    transitions:\n      - to: A\n        "
         "conditions: [{parameter: N, mode: Greater}]\n",
         6, "states[0].transitions[0].conditions[0].value", "needs the value"},
        {"unknown parameter",
         "states:\n  - name: A\n    transitions:\n      - to: A\n        conditions: [{parameter: Q, mode: "
         "If}]\n",
         5, "states[0].transitions[0].conditions[0].parameter", "unknown parameter 'Q'"},
        {"a transition that can never be taken", "states:\n  - name: A\n    transitions:\n      - to: A\n", 4,
         "states[0].transitions[0]", "needs conditions or an exit time"},
        {"unknown clip", "states:\n  - name: A\n    clip: Run\n", 2, "states[0].clip", "unknown clip 'Run'"},
        {"keys out of order",
         "clips:\n  - name: C\n    tracks:\n      - rotation: [{time: 1, value: 0}, {time: 0.5, value: "
         "1}]\nstates: [{name: A, clip: C}]\n",
         4, "clips[0].tracks[0].rotation[1].time", "in order of time"},
        {"clip shorter than its keys",
         "clips:\n  - name: C\n    length: 0.5\n    tracks: [{alpha: [{time: 1, value: 0}]}]\nstates: "
         "[{name: A, clip: C}]\n",
         2, "clips[0].length", "has a key or event at 1"},
        {"two arguments",
         "clips:\n  - name: C\n    events: [{time: 0, function: F, int: 1, string: x}]\nstates: [{name: A, "
         "clip: C}]\n",
         3, "clips[0].events[0]", "one argument at most"},
        {"bad default", "parameters: [{name: B, type: Bool, default: maybe}]\nstates: [{name: A}]\n", 1,
         "parameters[0].default", "expected true or false"},
        {"a missing sprite",
         "clips:\n  - name: C\n    tracks: [{sprite: [{time: 0, sprite: \"Sprites/Test:Nope\"}]}]\nstates: "
         "[{name: A, clip: C}]\n",
         3, "clips[0].tracks[0].sprite[0].sprite", "missing sprite"},
        {"unknown key", "states: [{name: A, colour: red}]\n", 1, "states[0].colour",
         "unknown field 'colour'"},
        {"no states", "clips: []\n", 1, "states", "at least one state"},
        {"duplicate state", "states: [{name: A}, {name: A}]\n", 1, "states[1].name", "given twice"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        ContentErrors errors;
        // The text is parsed straight from memory; the file name serves only for the reports.
        EXPECT_FALSE(AnimatorController::Parse(c.text, "Resources/Animation/Bad.yaml", errors));
        // Other errors may follow, so a new check in the parser does not break these cases as long
        // as the expected one stays first.
        ASSERT_GE(errors.size(), 1u);
        EXPECT_EQ(errors[0].file, "Resources/Animation/Bad.yaml");
        EXPECT_EQ(errors[0].line, c.line) << errors[0].ToString();
        EXPECT_EQ(errors[0].field, c.field) << errors[0].ToString();
        // Only a part of the message is compared, which leaves its wording free around the key
        // phrase.
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].ToString();
    }
}

TEST_F(AnimatorTest, OverrideProblemsAndTheContentCheck) {
    assets_.Write("Resources/Animation/Broken.yaml", "states: [{name: A, clip: Nope}]\n");
    assets_.Write("Resources/Animation/Bad_Override.yaml",
                  "controller: Animation/Blob\noverrides:\n  - {original: Run, clip: Idle}\n  - {original: "
                  "Idle, clip: Zzz}\n");
    assets_.Write("Resources/Animation/Orphan.yaml", "controller: Animation/Gone\n");
    // Checks the content written above together with the fixture's two files, all in one pass, so
    // one broken file must not hide the problems of the next.
    ContentErrors errors = Resources::CheckAll();
    // Searches the whole list, because the order of errors from different files is not part of the
    // test.
    auto has = [&](const char* file, int line, const char* text) {
        for (auto& e : errors)
            if (e.file == file && e.line == line && e.message.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("Resources/Animation/Broken.yaml", 1, "unknown clip 'Nope'"));
    // Both overrides in this file are wrong in different ways, one in the clip to replace and one
    // in the clip to use, and each is reported on its own line.
    EXPECT_TRUE(has("Resources/Animation/Bad_Override.yaml", 3, "the controller has no clip 'Run'"));
    EXPECT_TRUE(has("Resources/Animation/Bad_Override.yaml", 4, "unknown clip 'Zzz'"));
    EXPECT_TRUE(has("Resources/Animation/Orphan.yaml", 1, "missing animator controller 'Animation/Gone'"));
    // The valid files must come through with no error, even with broken ones beside them.
    for (auto& e : errors) EXPECT_EQ(e.file.find("Blob"), std::string::npos) << e.ToString();
    // A broken controller loads as nothing, with its problems logged.
    LogCapture log;
    EXPECT_FALSE(animator->SetController("Animation/Broken"));
    EXPECT_TRUE(log.Contains("unknown clip 'Nope'"));
    EXPECT_TRUE(animator->IsInState("Idle")) << "a failed change keeps the controller";
}

}  // namespace

// Stands outside the unnamed namespace, whose names can still be used in the rest of the file.
PURRO_REGISTER_COMPONENT(StepCounter)
