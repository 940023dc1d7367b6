// The evolution list of the custom menu and the story list of the story menu, built from the
// evolution tables and the story records.
#include <gtest/gtest.h>

#include "menus/evo_status_menu.h"
#include "support/frame_world.h"
#include "menus/menu_scenes.h"
#include "menus/story_menu.h"
#include "platform/ui/ui.h"

using namespace eng;

namespace {

// The Point child is the parent under which the form buttons are placed, and ButtonAt finds them
// through m_CharaScrollbarPoint.
const char* kColumn = R"(name: Column
components:
  - type: C_EvoCharaScrollbar
    m_BlockNameText: { path: Name, component: RichText }
    m_CharaScrollbarPoint: Point
children:
  - name: Name
    components: [{ type: RichText }]
  - name: Point
)";

// Cover is active in this prefab, so the list has to switch it off for a known form. The text
// template is a marker: finding it again later shows that the list did not touch the label.
const char* kFormButton = R"(name: FormButton
components:
  - type: C_EvoCharaButton
    m_Sprite: { path: Picture, component: Image }
    m_CharaNameText: { path: Name, component: RichText }
    m_RateNumText: { path: Rate, component: RichText }
    m_UnKnownObj: Cover
children:
  - name: Picture
    components: [{ type: Image }]
  - name: Name
    components: [{ type: RichText, text: template }]
  - name: Rate
    components: [{ type: RichText }]
  - name: Cover
)";

// The same component as in the column, but without m_BlockNameText, so a view without a heading is
// possible.
const char* kStoryView = R"(name: View
components:
  - type: C_EvoCharaScrollbar
    m_CharaScrollbarPoint: Content
children:
  - name: Content
)";

// Cover starts inactive here, the reverse of the form button, so the list has to switch it on for
// a locked story.
const char* kStoryButton = R"(name: StoryButton
components:
  - type: C_StorySelectButton
    m_StoryNameText: { path: Name, component: RichText }
    m_IDNumText: { path: Id, component: RichText }
    m_UnlockText: { path: Hint, component: RichText }
    m_UnKnownObj: Cover
children:
  - name: Name
    components: [{ type: RichText }]
  - name: Id
    components: [{ type: RichText }]
  - name: Hint
    components: [{ type: RichText }]
  - name: Cover
    active: false
)";

// The helpers fill the tables and build the list. Forms, blocks and unlocked stories must be in
// place before BuildEvoList, which runs the frame that reads them.
struct ListTest : ::testing::Test {
    testing_support::ScopedDataDir data;
    testing_support::TempDir assets;
    std::unique_ptr<World> world;
    testing_support::FrameManagers m;

    void SetUp() override {
        assets.Write("Resources/Prefab/UI/Column.yaml", kColumn);
        assets.Write("Resources/Prefab/UI/FormButton.yaml", kFormButton);
        assets.Write("Resources/Prefab/UI/StoryView.yaml", kStoryView);
        assets.Write("Resources/Prefab/UI/StoryButton.yaml", kStoryButton);
        Resources::SetAssetsDir(assets.path());
        world = std::make_unique<World>();
        m = testing_support::FrameManagers::Create(*world);
    }
    void TearDown() override {
        // The world is dropped while its prefabs are still cached and the temporary folder is
        // still set, and the shared resource state is reset after that.
        world.reset();
        Resources::ClearCache();
        Resources::SetAssetsDir("assets");
    }

    // The form is known when its story is in m_UnlockStoryList. It appears in the list only
    // through a block that names it.
    void Form(const std::string& name, float rate, const std::string& story) {
        C_CharaManager::C_EvolutionChara f;
        f.m_Name = name;
        f.m_NameJP = name + "JP";
        f.m_Rate = rate;
        f.m_UnlockStoryName = story;
        f.m_CharaSprite.path = "Sprites/Sandbox:Player";
        m.charas->m_EvolutionCharaDataBaseMasterList.m_EvolutionCharaList.push_back(f);
    }
    // The prefabs are set after AddComponent but before the frame in which the columns are made. A
    // second call builds a separate list and leaves the first one as it was.
    GameObject* BuildEvoList() {
        auto* list = world->CreateGameObject("List")->AddComponent<C_CharaEvoListButtonMaster>();
        list->m_EvoCharaScrollViewPrefabObj = PrefabRef("Prefab/UI/Column");
        list->m_EvoCharaButtonPrefabObj = PrefabRef("Prefab/UI/FormButton");
        world->RunFrames(1);
        return list->gameObject();
    }
    // Goes from the list to the column's object, then through its scroll point to the button. The
    // indices are not checked, so a test has to know that the column and the row exist.
    static C_EvoCharaButton* ButtonAt(GameObject* list, int column, int row) {
        auto* bar = list->children()[column]->GetComponent<C_EvoCharaScrollbar>();
        return bar->m_CharaScrollbarPoint->children()[row]->GetComponent<C_EvoCharaButton>();
    }
};

}  // namespace

// Columns stand 430 apart, giving x = 0, 430 and 860. Buttons go down by 400, giving y = 0, -400,
// -800 and -1200. The first block has four forms so that the step is tested more than once.
TEST_F(ListTest, ColumnsPerBlockAndButtonsPerFormAtTheirSpacings) {
    for (const char* f : {"A", "B", "C", "D", "E", "F"}) Form(f, 1, "S1");
    m.charas->m_NextCharaNameBlockList = {
        {"Block1", {"A", "B", "C", "D"}}, {"Block2", {"E"}}, {"Block3", {"F"}}};
    m.data->m_UnlockStoryList = {"S1"};
    GameObject* list = BuildEvoList();
    ASSERT_EQ(list->children().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        Vector3 p = list->children()[i]->transform()->localPosition();
        EXPECT_FLOAT_EQ(p.x, 430.f * i);
        EXPECT_FLOAT_EQ(p.y, 0);
    }
    EXPECT_EQ(list->children()[1]->GetComponent<C_EvoCharaScrollbar>()->m_BlockNameText->text, "Block2");
    auto* point = list->children()[0]->GetComponent<C_EvoCharaScrollbar>()->m_CharaScrollbarPoint.get();
    ASSERT_EQ(point->children().size(), 4u);
    for (int j = 0; j < 4; ++j)
        EXPECT_FLOAT_EQ(point->children()[j]->transform()->localPosition().y, -400.f * j);
}

// A share is the form's rate divided by the sum of its own block. Three equal rates give 33.3,
// rounded up to 34%, so a block may add up to 102%. Rates 1 and 3 give exactly 25% and 75%, which
// rounding up must not raise to 26 or 76.
TEST_F(ListTest, RatesAreRoundedUpSharesOfTheirBlock) {
    for (const char* f : {"A", "B", "C"}) Form(f, 1, "S1");
    Form("D", 1, "S1");
    Form("E", 3, "S1");
    m.charas->m_NextCharaNameBlockList = {{"Even", {"A", "B", "C"}}, {"Uneven", {"D", "E"}}};
    m.data->m_UnlockStoryList = {"S1"};
    GameObject* list = BuildEvoList();
    for (int j = 0; j < 3; ++j) EXPECT_EQ(ButtonAt(list, 0, j)->m_RateNumText->text, "34%");
    EXPECT_EQ(ButtonAt(list, 1, 0)->m_RateNumText->text, "25%");
    EXPECT_EQ(ButtonAt(list, 1, 1)->m_RateNumText->text, "75%");
    EXPECT_EQ(ButtonAt(list, 1, 1)->m_CharaNameText->text, "EJP");
    EXPECT_EQ(ButtonAt(list, 1, 1)->m_EvoName, "E");
    EXPECT_EQ(ButtonAt(list, 1, 1)->m_Sprite->sprite.path, "Sprites/Sandbox:Player");
    EXPECT_FALSE(ButtonAt(list, 1, 1)->m_UnKnownObj->activeSelf());
}

TEST_F(ListTest, FormsWhoseStoryIsLockedAreCoveredUnlessDebugging) {
    Form("Known", 1, "S1");
    Form("Unknown", 1, "S2");
    m.charas->m_NextCharaNameBlockList = {{"Block", {"Known", "Unknown"}}};
    m.data->m_UnlockStoryList = {"S1"};
    GameObject* list = BuildEvoList();
    auto* covered = ButtonAt(list, 0, 1);
    EXPECT_TRUE(covered->m_UnKnownObj->activeSelf());
    // An empty m_EvoName means that the covered button carries no form at all, besides being
    // hidden by its cover.
    EXPECT_EQ(covered->m_EvoName, "");
    EXPECT_EQ(covered->m_CharaNameText->text, "template") << "left as in the template";
    EXPECT_FALSE(ButtonAt(list, 0, 0)->m_UnKnownObj->activeSelf());

    // The flag is set after the first list was built, so a new list is made to see its effect.
    m.data->m_DebugMode = true;
    GameObject* debugList = BuildEvoList();
    EXPECT_FALSE(ButtonAt(debugList, 0, 1)->m_UnKnownObj->activeSelf());
    EXPECT_EQ(ButtonAt(debugList, 0, 1)->m_EvoName, "Unknown");
}

// Only Story2 is unlocked, so the first button is covered and the second is open. Ten stories are
// used to measure the step over a long list: nine steps of 170 put the last button at -1530.
TEST_F(ListTest, TheStoryListStacksButtonsAndCoversLockedStories) {
    for (int i = 1; i <= 10; ++i) {
        C_StoryPartStoryManager::C_StoryPartStory s;
        s.m_Name = "Story" + std::to_string(i);
        s.m_NameJp = "第" + std::to_string(i) + "話";
        s.m_UnlockText = "ヒント" + std::to_string(i);
        m.stories->m_StoryPartStoryList.push_back(s);
    }
    m.data->m_UnlockStoryList = {"Story2"};
    auto* list = world->CreateGameObject("StoryList")->AddComponent<C_StoryListButtonMaster>();
    list->m_StorySelectButtonScrollViewPrefabObj = PrefabRef("Prefab/UI/StoryView");
    list->m_StorySelectButtonPrefabObj = PrefabRef("Prefab/UI/StoryButton");
    world->RunFrames(1);
    ASSERT_EQ(list->gameObject()->children().size(), 1u);
    // The view is the list's single child, and the buttons lie one level deeper, under its
    // Content.
    GameObject* content = list->gameObject()->children()[0]->transform()->Find("Content")->gameObject();
    ASSERT_EQ(content->children().size(), 10u);
    EXPECT_FLOAT_EQ(content->children()[9]->transform()->localPosition().y, -1530);

    auto* locked = content->children()[0]->GetComponent<C_StorySelectButton>();
    EXPECT_TRUE(locked->m_UnKnownObj->activeSelf());
    EXPECT_EQ(locked->m_UnlockText->text, "ヒント1");
    EXPECT_EQ(locked->m_StoryNameText->text, "第1話") << "the title is there under the cover";
    // The title can be read from the record, but the name that a press would hand on stays empty
    // while the story is locked.
    EXPECT_EQ(locked->m_StoryName, "");

    auto* open = content->children()[1]->GetComponent<C_StorySelectButton>();
    EXPECT_FALSE(open->m_UnKnownObj->activeSelf());
    EXPECT_EQ(open->m_StoryNameText->text, "第2話");
    EXPECT_EQ(open->m_IDNumText->text, "Story2");
    EXPECT_EQ(open->m_StoryName, "Story2");
    // Index 1 is Story2. Its record was pushed without touching m_LockStory, so the list must have
    // brought the flag up to date from the unlocked stories.
    EXPECT_FALSE(m.stories->m_StoryPartStoryList[1].m_LockStory) << "the records were refreshed first";
}
