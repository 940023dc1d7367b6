/*
 * Checks how a World replaces, adds and stages scenes read from YAML. The fixture writes small
 * scene files to a temporary directory, points the asset root there and empties the shared
 * journal, where Recorder components note their hook calls. The tests load a first scene, then
 * bring in another at once, additively or over several frames. They judge the outcome by name
 * lookups, references, journal entries and log text.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "support/temp_dir.h"
#include "support/test_components.h"

using namespace eng;
using testing_support::Hooked;
using testing_support::Journal;
using testing_support::Recorder;

namespace {

struct SceneTest : ::testing::Test {
    testing_support::TempDir dir;
    void SetUp() override {
        Journal().clear();
        std::string objs;
        // A hundred root objects, O0 to O99, make this scene too big to load within one frame,
        // which the progress test relies on.
        for (int i = 0; i < 100; ++i) objs += "  - name: O" + std::to_string(i) + "\n";
        dir.Write("Scenes/S_A.yaml",
                  "name: S_A\nobjects:\n  - name: A\n    components:\n      - type: Recorder\n        "
                  "m_Label: A\n");
        // The reference names Other/Leaf, a child of a root listed after B, so it can be resolved
        // only once the later root is known too.
        dir.Write("Scenes/S_B.yaml",
                  "name: S_B\nobjects:\n  - name: B\n    components:\n      - type: Holder\n        "
                  "m_Object: Other/Leaf\n  - name: Other\n    children:\n      - name: Leaf\n");
        dir.Write("Scenes/S_Big.yaml", "name: S_Big\nobjects:\n" + objs);
        // The unknown type stands on the fifth line of this YAML, and the log test expects exactly
        // that position. Adding a line before it changes the expected text.
        dir.Write("Scenes/S_Broken.yaml",
                  "name: S_Broken\nobjects:\n  - name: X\n    components:\n      - type: Nope\n");
        Resources::SetAssetsDir(dir.path());
    }
    // The asset root is static and outlives the fixture, so it must not go on pointing at this
    // test's directory.
    void TearDown() override { Resources::SetAssetsDir("assets"); }
    World world{WorldConfig{.createSystems = false}};
};

}  // namespace

TEST_F(SceneTest, SingleLoadReplacesScenesButKeepsKeptObjects) {
    ASSERT_TRUE(world.LoadFirstScene("S_A"));
    EXPECT_EQ(world.GetActiveScene()->name(), "S_A");
    GameObject* kept = world.CreateGameObject("Kept");
    world.DontDestroyOnLoad(kept);
    // Refs report whether their object still exists, which the raw pointer cannot do after the
    // load.
    Ref<GameObject> a(world.Find("A")), k(kept);
    ASSERT_TRUE(a);
    ASSERT_TRUE(world.LoadScene("S_B"));
    EXPECT_FALSE(a);
    EXPECT_TRUE(k);
    EXPECT_EQ(world.GetActiveScene()->name(), "S_B");
    EXPECT_EQ(world.GetSceneByName("S_A"), nullptr);
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "A.OnDestroy"), Journal().end());
}

TEST_F(SceneTest, ReferencesAcrossSceneRootsPointIntoTheLoadedCopy) {
    ASSERT_TRUE(world.LoadFirstScene("S_B"));
    auto* h = world.Find("B")->GetComponent<testing_support::Holder>();
    EXPECT_EQ(h->m_Object.get(), world.Find("Other/Leaf"));
    // A reference into the template would look right by name but would not be the object living in
    // the world.
    EXPECT_FALSE(h->m_Object->isTemplate());
}

TEST_F(SceneTest, AdditiveLoadKeepsTheActiveScene) {
    ASSERT_TRUE(world.LoadFirstScene("S_A"));
    ASSERT_TRUE(world.LoadScene("S_B", LoadSceneMode::Additive));
    EXPECT_EQ(world.GetActiveScene()->name(), "S_A");
    EXPECT_NE(world.GetSceneByName("S_B"), nullptr);
    EXPECT_NE(world.Find("A"), nullptr);
    EXPECT_NE(world.Find("B"), nullptr);
}

TEST_F(SceneTest, AsyncLoadReportsProgressAndWaitsForActivation) {
    ASSERT_TRUE(world.LoadFirstScene("S_A"));
    std::vector<std::string> changes;
    // Registered after the first load, so the list records only the switch to S_Big.
    world.AddActiveSceneChanged([&](Scene*, Scene* next) { changes.push_back(next->name()); });
    AsyncOperation* op = world.LoadSceneAsync("S_Big");
    ASSERT_TRUE(op);
    // Must be set before the first frame, or the scene could activate as soon as it is ready.
    op->allowSceneActivation = false;
    std::vector<float> seen;
    for (int i = 0; i < 10; ++i) {
        world.Frame(1.f / 60);
        seen.push_back(op->progress());
    }
    EXPECT_GT(seen.front(), 0.f);
    EXPECT_LT(seen.front(), 0.9f) << "a large scene loads over several frames";
    EXPECT_FLOAT_EQ(seen.back(), 0.9f) << "held activation stops at 0.9";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(world.GetActiveScene()->name(), "S_A");
    EXPECT_TRUE(changes.empty());
    // Preparation is already complete, so a single frame is enough to activate the scene and
    // finish the operation.
    op->allowSceneActivation = true;
    world.Frame(1.f / 60);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.f);
    EXPECT_EQ(world.GetActiveScene()->name(), "S_Big");
    EXPECT_EQ(changes, (std::vector<std::string>{"S_Big"}));
    EXPECT_NE(world.Find("O99"), nullptr);
}

TEST_F(SceneTest, NewSceneObjectsAwakeOnActivationAndStartNextFrame) {
    ASSERT_TRUE(world.LoadFirstScene("S_B"));
    AsyncOperation* op = world.LoadSceneAsync("S_A");
    std::string hooksAtChange;
    world.AddActiveSceneChanged([&](Scene*, Scene*) {
        // Copies the journal at the moment of the change. S_B has no Recorder, so all entries come
        // from S_A. The label is already A because the scene's fields are filled in before Awake.
        for (auto& j : Journal()) hooksAtChange += j + " ";
    });
    while (!op->isDone()) world.Frame(1.f / 60);
    EXPECT_EQ(hooksAtChange, "A.Awake A.OnEnable ");
    world.Frame(1.f / 60);
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "A.Start"), Journal().end());
}

TEST_F(SceneTest, SyncLoadInsideAFrameCompletesAtItsEnd) {
    ASSERT_TRUE(world.LoadFirstScene("S_A"));
    auto* h = world.CreateGameObject("Loader")->AddComponent<Hooked>();
    std::string activeDuringFrame;
    h->onUpdate = [&](Hooked* self) {
        world.LoadScene("S_B");
        // Read straight after the call, while Update is still running: S_A here shows that the
        // load was put off.
        activeDuringFrame = world.GetActiveScene()->name();
        self->onUpdate = nullptr;
    };
    world.Frame(1.f / 60);
    world.Frame(1.f / 60);
    EXPECT_EQ(activeDuringFrame, "S_A");
    EXPECT_EQ(world.GetActiveScene()->name(), "S_B");
}

TEST_F(SceneTest, MissingOrBrokenScenesFailWithALogLine) {
    LogCapture log;
    EXPECT_EQ(world.LoadSceneAsync("S_Nowhere"), nullptr);
    EXPECT_TRUE(log.Contains("S_Nowhere"));
    EXPECT_FALSE(world.LoadScene("S_Broken"));
    EXPECT_TRUE(log.Contains("Scenes/S_Broken.yaml:5"));
    // Untitled is the active scene's name before any load, so neither failure replaced it.
    EXPECT_EQ(world.GetActiveScene()->name(), "Untitled");
}

TEST_F(SceneTest, SceneListenerDiesWithItsOwner) {
    ASSERT_TRUE(world.LoadFirstScene("S_A"));
    GameObject* owner = world.CreateGameObject("Owner");
    int calls = 0;
    world.AddActiveSceneChanged([&](Scene*, Scene*) { ++calls; }, owner);
    // No frame runs between this and the load, so the listener has to be silenced without waiting
    // for one.
    world.Destroy(owner);
    ASSERT_TRUE(world.LoadScene("S_B"));
    EXPECT_EQ(calls, 0);
}
