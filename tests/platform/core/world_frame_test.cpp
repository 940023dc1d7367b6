/*
 * Checks which component hooks a World runs, when and in what order, and how game time drives
 * them. Recorder components append label and hook name to a shared journal, which the fixture
 * empties before each test. The tests create objects, clear the journal where earlier hooks would
 * get in the way, run frames of a chosen length and compare the entries. Frame lengths matter:
 * 0.02 is one physics step, while 0.001 is too short to cause one.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "support/test_components.h"

using namespace eng;
using testing_support::Hooked;
using testing_support::Journal;
using testing_support::Recorder;

namespace {

struct FrameTest : ::testing::Test {
    void SetUp() override { Journal().clear(); }
    World world{WorldConfig{.createSystems = false}};
};

// Returns the entries that begin with the prefix, in journal order. The search is limited to
// position 0, so a match further into an entry does not count.
std::vector<std::string> Filter(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& e : Journal())
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

}  // namespace

TEST_F(FrameTest, CreationRunsAwakeAndEnableAtOnceAndStartNextFrame) {
    GameObject* go = world.CreateGameObject("A");
    go->AddComponent<Recorder>()->m_Label = "A";
    // The label is set after Awake ran, so the default label shows creation-time hooks.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"R.Awake", "R.OnEnable"}));
    Journal().clear();
    world.Frame(0.02f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A.Start", "A.Update", "A.LateUpdate"}))
        << "the physics step skips components that have not started yet";
    Journal().clear();
    world.Frame(0.02f);
    // The component has started by now, so the step that fits into 0.02 reaches it, ahead of
    // Update.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(FrameTest, PhysicsStepsFollowGameTimeInFixedSteps) {
    GameObject* go = world.CreateGameObject("A");
    go->AddComponent<Recorder>()->m_Label = "A";
    world.Frame(0.02f);  // start
    Journal().clear();
    world.Frame(0.05f);  // 2 steps, 0.01 left over
    EXPECT_EQ(Filter("A.FixedUpdate").size(), 2u);
    Journal().clear();
    world.Frame(0.01f);  // leftover completes a third
    EXPECT_EQ(Filter("A.FixedUpdate").size(), 1u);
    Journal().clear();
    // At the normal scale 0.1 would be five steps. Scaled to 0 no game time passes, yet Update
    // still runs once.
    Time::SetTimeScale(0);
    world.Frame(0.1f);
    EXPECT_TRUE(Filter("A.FixedUpdate").empty()) << "no physics at time scale 0";
    EXPECT_EQ(Filter("A.Update").size(), 1u);
}

TEST_F(FrameTest, TimeCapsDeltaAndScalesIt) {
    world.Frame(1.0f);
    // A frame of a whole second is cut to a third, even for the unscaled time.
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.f / 3.f);
    Time::SetTimeScale(0.5f);
    world.Frame(0.1f);
    // Scaling applies to the game time only: 0.1 * 0.5 = 0.05, while the unscaled value stays at
    // 0.1.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    EXPECT_EQ(Time::frameCount(), 2);
}

TEST_F(FrameTest, UpdatesRunInCreationOrder) {
    // The names are deliberately out of alphabetical order, so sorting by name would not pass for
    // creation order.
    for (const char* n : {"C", "A", "B"}) {
        auto* r = world.CreateGameObject(n)->AddComponent<Recorder>();
        r->m_Label = n;
    }
    Journal().clear();
    world.Frame(0.001f);
    EXPECT_EQ(Filter("C.Update").size() + Filter("A.Update").size() + Filter("B.Update").size(), 3u);
    std::vector<std::string> updates;
    for (auto& e : Journal())
        if (e.find(".Update") != std::string::npos) updates.push_back(e);
    EXPECT_EQ(updates, (std::vector<std::string>{"C.Update", "A.Update", "B.Update"}));
}

TEST_F(FrameTest, DeactivationStopsHooksAndReactivationResumes) {
    GameObject* parent = world.CreateGameObject("P");
    GameObject* child = world.CreateGameObject("C", parent->transform());
    child->AddComponent<Recorder>()->m_Label = "C";
    world.Frame(0.001f);
    Journal().clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    // The hook runs inside SetActive, with no frame needed, and reaches the child although only
    // the parent was switched.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"C.OnDisable"}));
    Journal().clear();
    world.Frame(0.001f);
    EXPECT_TRUE(Journal().empty());
    parent->SetActive(true);
    // Only OnEnable comes back; Awake and Start are not repeated for an object that has already
    // had them.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"C.OnEnable"}));
}

TEST_F(FrameTest, InactiveObjectsAwakeOnlyWhenFirstActivated) {
    GameObject* go = world.CreateGameObject("A");
    go->SetActive(false);
    // Adding to an inactive object holds back both creation hooks, not just OnEnable. They run
    // inside the SetActive call below.
    auto* r = go->AddComponent<Recorder>();
    EXPECT_FALSE(r->awakened());
    EXPECT_TRUE(Journal().empty());
    go->SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"R.Awake", "R.OnEnable"}));
}

TEST_F(FrameTest, DisabledComponentSkipsUpdateButKeepsObjectAlive) {
    auto* r = world.CreateGameObject("A")->AddComponent<Recorder>();
    r->m_Label = "A";
    world.Frame(0.001f);
    r->SetEnabled(false);
    Journal().clear();
    world.Frame(0.001f);
    EXPECT_TRUE(Filter("A.Update").empty());
    r->SetEnabled(true);
    world.Frame(0.001f);
    // The journal was not cleared after the disabled frame, so a count of 1 also confirms that
    // nothing was recorded then.
    EXPECT_EQ(Filter("A.Update").size(), 1u);
}

TEST_F(FrameTest, ExceptionInAHookIsLoggedAndPlayGoesOn) {
    auto* h = world.CreateGameObject("Bad")->AddComponent<Hooked>();
    // Created after Bad, so its Update comes later in the frame and shows that the exception did
    // not end the pass over the components.
    auto* r = world.CreateGameObject("Good")->AddComponent<Recorder>();
    r->m_Label = "G";
    Ref<GameObject> gone;
    h->onUpdate = [&](Hooked*) { gone->SetActive(false); };  // an empty reference
    LogCapture log;
    world.Frame(0.001f);
    EXPECT_TRUE(log.Contains("Exception in Hooked.Update on 'Bad'"));
    EXPECT_EQ(Filter("G.Update").size(), 1u);
    EXPECT_EQ(world.hookErrors(), 1);
}
