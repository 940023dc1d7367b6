/*
 * Writes small scene files to a temporary folder and runs real scene changes on them. The manager
 * scene is loaded first, next to the first game scene; the objects it lists then survive later
 * changes, while the rest of it is dropped. C_SceneManager is one of the survivors, which lets it
 * show the loading screen, wait, follow the load and hide the screen again across the change.
 */
#include "base/scene_manager.h"

#include <gtest/gtest.h>

#include "base/manager_objects.h"
#include "support/temp_dir.h"

using namespace eng;

namespace {

// Scratch is left out of the keep list on purpose, as the object that has to disappear. LoadingUI
// starts inactive, so seeing it active proves that a scene change showed it.
const char* kManager = R"(name: S_Manager
objects:
  - name: ManagerMain
    components:
      - type: DontDestroyManager
        m_DontDestroyObjList: [ManagerMain, SceneManager, LoadingUI]
  - name: SceneManager
    components:
      - type: C_SceneManager
        m_LoadingUI: LoadingUI
        m_LoadingUISlider: { path: LoadingUI/Bar, component: Slider }
  - name: LoadingUI
    active: false
    children:
      - name: Bar
        components:
          - type: Slider
  - name: Scratch
)";

struct SceneManagerTest : ::testing::Test {
    testing_support::TempDir dir;
    void SetUp() override {
        dir.Write("Scenes/S_Manager.yaml", kManager);
        dir.Write("Scenes/S_Title.yaml", "name: S_Title\nobjects:\n  - name: TitleThing\n");
        std::string many;
        // Two hundred objects give the load enough work to report progress between 0 and 1; a tiny
        // scene could finish in one step.
        for (int i = 0; i < 200; ++i) many += "  - name: M" + std::to_string(i) + "\n";
        dir.Write("Scenes/S_TitleMenu.yaml", "name: S_TitleMenu\nobjects:\n" + many);
        Resources::SetAssetsDir(dir.path());
    }
    // The assets folder is a global setting, so it is put back for the tests that follow.
    void TearDown() override { Resources::SetAssetsDir("assets"); }
    World world{WorldConfig{.createSystems = false}};
};

}  // namespace

TEST_F(SceneManagerTest, ManagerSceneLoadsOnceAndItsListedObjectsSurvive) {
    ManagerSceneAutoLoader::LoadManagerScene();
    ManagerSceneAutoLoader::LoadManagerScene();
    int managerScenes = 0;
    for (int i = 0; i < world.sceneCount(); ++i) managerScenes += world.GetSceneAt(i)->name() == "S_Manager";
    EXPECT_EQ(managerScenes, 1);
    ASSERT_TRUE(world.LoadFirstScene("S_Title"));
    EXPECT_EQ(world.GetActiveScene()->name(), "S_Title");
    world.RunFrames(1);  // DontDestroyManager marks its list before its first frame
    // A Ref turns false once its object is destroyed, where a plain pointer would dangle.
    Ref<GameObject> scratch(world.Find("Scratch"));
    ASSERT_TRUE(world.LoadScene("S_TitleMenu"));
    EXPECT_NE(world.Find("SceneManager"), nullptr);
    EXPECT_NE(world.Find("ManagerMain"), nullptr);
    EXPECT_FALSE(scratch) << "objects not in the list go with the manager scene";
    EXPECT_NE(C_SceneManager::Instance(), nullptr);
}

TEST_F(SceneManagerTest, SceneChangeShowsProgressThenHidesTheLoadingScreen) {
    ManagerSceneAutoLoader::LoadManagerScene();
    ASSERT_TRUE(world.LoadFirstScene("S_Title"));
    world.RunFrames(2);
    C_SceneManager* sm = C_SceneManager::Instance();
    ASSERT_NE(sm, nullptr);
    GameObject* loading = sm->m_LoadingUI.get();
    Slider* bar = sm->m_LoadingUISlider.get();
    std::vector<float> values;
    bar->AddListener([&](float v) { values.push_back(v); });
    // Moves the bar off zero without telling the listener. The reset made by SceneChange is then a
    // real change and becomes the first recorded value.
    bar->SetValueWithoutNotify(0.5f);
    sm->SceneChange("S_TitleMenu");
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_FLOAT_EQ(bar->value(), 0);
    int frames = 0;
    bool hiddenOnActivationFrame = false;
    // Notes only that the new scene became active. The loop below stops after that same frame, so
    // the check behind it sees whether the loading screen was already hidden by then.
    world.AddActiveSceneChanged([&](Scene*, Scene* next) {
        if (next->name() == "S_TitleMenu") hiddenOnActivationFrame = true;
    });
    // The limit of 200 frames keeps a load that never finishes from hanging the test.
    while (world.GetActiveScene()->name() != "S_TitleMenu" && frames < 200) {
        world.Frame(1.f / 60);
        ++frames;
        // Sixty frames of 1/60 s make up the one second of waiting, so up to frame 59 the old
        // scene must still be active.
        if (frames < 60) {
            EXPECT_EQ(world.GetActiveScene()->name(), "S_Title") << "waits 1 s before loading";
        }
    }
    EXPECT_TRUE(hiddenOnActivationFrame);
    EXPECT_FALSE(loading->activeSelf());
    ASSERT_GE(values.size(), 3u);
    EXPECT_FLOAT_EQ(values.front(), 0);
    EXPECT_FLOAT_EQ(values.back(), 1);
    EXPECT_GT(values[values.size() - 2], 0.f);
    // The value before the last must lie between 0 and 0.9, so the bar has to move during the load
    // and then jump to 1.
    EXPECT_LT(values[values.size() - 2], 0.9f) << "the bar shows the load's own progress before 1";
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
}
