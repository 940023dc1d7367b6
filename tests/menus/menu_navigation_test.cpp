/*
 * Walks the menus from scene to scene and checks where the buttons lead, what covered buttons
 * refuse and that the pick-up windows are hidden. A manager scene is loaded first and its objects
 * outlive the scene changes, while the menu scenes are small files with a single object named
 * Menu. Press puts a handler component on that object and calls the handler by name, and
 * RunUntilChange then runs frames until another scene is active. The loading screen shows up in
 * between, so its presence tells whether a change was asked for.
 */
#include <gtest/gtest.h>

#include "characters/chara_manager.h"
#include "menus/evo_status_menu.h"
#include "base/manager_objects.h"
#include "base/player_data_manager.h"
#include "base/scene_manager.h"
#include "messages/pickup_message_manager.h"
#include "menus/menu_scenes.h"
#include "menus/option_menu.h"
#include "story/story_manager.h"
#include "menus/custom_menu.h"
#include "menus/story_menu.h"
#include "menus/title.h"
#include "platform/app/data_dir.h"
#include "support/temp_dir.h"

using namespace eng;

namespace {

// The objects in m_DontDestroyObjList have to survive the scene changes, since the tests look them
// up in one scene after another. LoadingUI starts inactive, and the tests take finding it by name
// as the sign that a load is under way. The names Purro02 and プロプロ are used again in the test of
// covered buttons.
const char* kManager = R"(name: S_Manager
objects:
  - name: Managers
    components:
      - type: DontDestroyManager
        m_DontDestroyObjList: [Managers, LoadingUI, PickUpCanvas]
      - type: C_SceneManager
        m_LoadingUI: LoadingUI
        m_LoadingUISlider: { path: LoadingUI/Bar, component: Slider }
      - type: C_PlayerDataManager
      - type: C_CharaManager
        m_EvolutionCharaDataBaseMasterList:
          m_EvolutionCharaList:
            - { m_Name: Purro01, m_NameJP: プロ }
            - { m_Name: Purro02, m_NameJP: プロプロ }
      - type: C_PickUpItemMessageManager
        m_CanvasObj: PickUpCanvas
      - type: C_StoryPartStoryManager
  - name: LoadingUI
    active: false
    children:
      - name: Bar
        components:
          - type: Slider
  - name: PickUpCanvas
)";

struct MenuTest : ::testing::Test {
    testing_support::TempDir dir;
    std::unique_ptr<World> world;

    void SetUp() override {
        // Set before the world and its managers are created, so that they work with this test's
        // own folder and not the player's data.
        DataDir::SetOverride(dir.path() / "data");
        dir.Write("assets/settings.yaml", "start_scene: S_Title\n");
        dir.Write("assets/Scenes/S_Manager.yaml", kManager);
        // Each target needs a scene file to load, so a new menu scene has to be added here before
        // a step can lead to it.
        for (const char* s : {"S_Title", "S_TitleMenu", "S_PurroMain", "S_CustomMenu", "S_OptionMenu",
                              "S_StoryMenu", "C_StoryPart", "S_EvoStatusMenu"})
            dir.Write(std::string("assets/Scenes/") + s + ".yaml",
                      std::string("name: ") + s + "\nobjects:\n  - name: Menu\n");
        Resources::SetAssetsDir(dir.path() / "assets");
        world = std::make_unique<World>();
        // The managers must be there before the first scene, because the menu handlers reach them
        // through Instance().
        ManagerSceneAutoLoader::LoadManagerScene();
        ASSERT_TRUE(world->LoadFirstScene("S_Title"));
        world->RunFrames(1);
    }
    void TearDown() override {
        world.reset();
        Resources::ClearCache();
        Resources::SetAssetsDir("assets");
        DataDir::ClearOverride();
    }

    std::string Active() const { return world->GetActiveScene()->name(); }
    // Frames until the scene changes (or 3 s pass); the name of the scene then active.
    std::string RunUntilChange() {
        // At 60 frames a second, 180 frames make the 3 seconds. When time runs out, the old name
        // is returned and the caller's comparison fails. A change to a scene of the same name
        // would not be noticed.
        std::string start = Active();
        for (int i = 0; i < 180 && Active() == start; ++i) world->Frame(1.f / 60);
        return Active();
    }
    // Calls a handler the way a button bound in scene data does: by its name.
    template <class T>
    void Press(const std::string& method) {
        // Looked up on each call, since every scene change replaces the Menu object. A failed
        // ASSERT ends only this helper, and the caller goes on.
        GameObject* go = world->Find("Menu");
        ASSERT_NE(go, nullptr);
        T* c = go->GetComponent<T>();
        if (!c) c = go->AddComponent<T>();
        // Going through the type's method table checks that the handler is registered under this
        // name. A direct call would still pass if the registration were missing.
        const MethodFn* fn = T::StaticType().FindMethod(method);
        ASSERT_NE(fn, nullptr) << method;
        (*fn)(c, {});
    }
};

}  // namespace

// The steps form a chain, each starting where the one before arrived. When steps are moved or
// added, two in a row must not expect the same scene, or RunUntilChange would wait for a change it
// cannot see.
TEST_F(MenuTest, EveryButtonOfTheSceneTableLeadsWhereItShould) {
    struct Step {
        std::function<void(MenuTest&)> press;
        const char* expected;
    };
    std::vector<Step> steps = {
        {[](MenuTest& t) { t.Press<C_TitleMenu>("GameStartButtonPush"); }, "S_PurroMain"},
        {[](MenuTest& t) { t.Press<C_TitleMenu>("CustomButtonPush"); }, "S_CustomMenu"},
        {[](MenuTest& t) { t.Press<C_CustomMenu>("ReturnToModeSelect"); }, "S_TitleMenu"},
        {[](MenuTest& t) { t.Press<C_TitleMenu>("OptionButtonPush"); }, "S_OptionMenu"},
        {[](MenuTest& t) { t.Press<C_OptionAction>("ReturnToModeSelect"); }, "S_TitleMenu"},
        {[](MenuTest& t) { t.Press<C_TitleMenu>("StoryButtonPush"); }, "S_StoryMenu"},
        {[](MenuTest& t) { t.Press<C_StorySelectButton>("StorySelectButtonPush"); }, "C_StoryPart"},
        {[](MenuTest& t) { t.Press<C_StoryPart>("ReturnToStorySelectMenu"); }, "S_StoryMenu"},
        {[](MenuTest& t) { t.Press<C_EvoCharaButton>("EvoCharaButtonPush"); }, "S_EvoStatusMenu"},
        {[](MenuTest& t) { t.Press<C_EvoStatusMenu>("ReturnToCustomMenu"); }, "S_CustomMenu"},
    };
    for (auto& step : steps) {
        step.press(*this);
        // Checked before any frame runs, so the handler itself must bring up the loading screen.
        EXPECT_TRUE(world->Find("LoadingUI")) << "behind the loading screen, towards " << step.expected;
        EXPECT_EQ(RunUntilChange(), step.expected);
        // It has to be gone on arrival, or the check in the next step would pass without a new
        // request.
        EXPECT_FALSE(world->Find("LoadingUI"));
    }
}

TEST_F(MenuTest, APressOnTheTitleGoesToTheTitleMenuAndEachPressAsks) {
    auto* action = world->Find("Menu")->AddComponent<C_TitleAction>();
    (void)action;
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 100;
    world->DispatchEvent(e);
    world->Frame(1.f / 60);
    EXPECT_TRUE(world->Find("LoadingUI"));
    e.type = SDL_MOUSEBUTTONUP;
    world->DispatchEvent(e);
    world->Frame(1.f / 60);
    // Two frames have passed, about 0.03 s, and the loading screen is up while the load itself has
    // not begun. The wait of 1 s still fits into the 3 s that RunUntilChange allows.
    EXPECT_EQ(world->FindObjectOfType<C_SceneManager>()->m_Async, nullptr) << "still in the 1 s wait";
    EXPECT_EQ(RunUntilChange(), "S_TitleMenu");
}

TEST_F(MenuTest, CoveredStoryAndFormButtonsDoNothing) {
    GameObject* menu = world->Find("Menu");
    GameObject* cover = world->CreateGameObject("Cover", menu->transform());
    auto* story = menu->AddComponent<C_StorySelectButton>();
    // Both buttons share one cover, so hiding it later opens the two of them at once.
    story->m_UnKnownObj = cover;
    story->m_StoryName = "Story01";
    auto* form = menu->AddComponent<C_EvoCharaButton>();
    form->m_UnKnownObj = cover;
    form->m_EvoName = "Purro02";
    story->StorySelectButtonPush();
    form->EvoCharaButtonPush();
    EXPECT_FALSE(world->Find("LoadingUI"));
    EXPECT_EQ(C_StoryPartStoryManager::Instance()->m_StoryPartName, "");
    EXPECT_EQ(C_PlayerDataManager::Instance()->GetNowCharaEvolution(), nullptr);

    cover->SetActive(false);
    form->EvoCharaButtonPush();
    ASSERT_NE(C_PlayerDataManager::Instance()->GetNowCharaEvolution(), nullptr);
    EXPECT_EQ(C_PlayerDataManager::Instance()->GetNowCharaEvolution()->m_NameJP, "プロプロ");
    EXPECT_EQ(RunUntilChange(), "S_EvoStatusMenu");

    // The scene change has destroyed the old Menu with its components, so the earlier pointer must
    // not be used. The new button has no cover set, which counts as open.
    story = world->Find("Menu")->AddComponent<C_StorySelectButton>();
    story->m_StoryName = "Story01";
    story->StorySelectButtonPush();
    EXPECT_EQ(C_StoryPartStoryManager::Instance()->m_StoryPartName, "Story01") << "carried to the reader";
    EXPECT_EQ(RunUntilChange(), "C_StoryPart");
}

TEST_F(MenuTest, EveryMenuSceneHidesThePickUpWindowsFirst) {
    struct Case {
        const char* name;
        std::function<void(GameObject*)> add;
    };
    std::vector<Case> cases = {
        {"title", [](GameObject* g) { g->AddComponent<C_TitleMain>(); }},
        {"title menu", [](GameObject* g) { g->AddComponent<C_TitleMenuMain>(); }},
        {"options", [](GameObject* g) { g->AddComponent<C_OptionMenuMain>(); }},
        {"stories", [](GameObject* g) { g->AddComponent<C_StoryPartMain>(); }},
        {"custom", [](GameObject* g) { g->AddComponent<C_CharaCustomMain>(); }},
        {"evolution status", [](GameObject* g) { g->AddComponent<C_EvoStatusMenuMain>(); }},
    };
    for (auto& c : cases) {
        // Shown again in each round, because the round before ended with the windows hidden.
        C_PickUpItemMessageManager::Instance()->ShowWindow();
        ASSERT_TRUE(world->Find("PickUpCanvas"));
        GameObject* g = world->CreateGameObject(c.name);
        c.add(g);
        // Adding the component must not hide anything yet. Together with the check after the
        // frame, this places the hiding in the component's first frame.
        EXPECT_TRUE(world->Find("PickUpCanvas")) << c.name << ": not before its first frame";
        world->RunFrames(1);
        EXPECT_FALSE(world->Find("PickUpCanvas")) << c.name;
        // Removed so that the next round tests its own component and not one left over. These
        // components have none of their fields set, so their first frame has to cope with that.
        world->Destroy(g);
    }
}
