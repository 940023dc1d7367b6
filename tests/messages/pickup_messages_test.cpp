/*
 * Checks the windows that announce collected items and the counters beside them. Item lines go
 * into the manager's queue, and the manager opens windows for them under an anchor at a fixed
 * interval; the tests run frames and watch the anchor's children. The counters are read after a
 * frame, since they follow the run state. The last test needs none of this and only looks at the
 * text an item makes for itself.
 */
#include <gtest/gtest.h>

#include "items/item_obj.h"
#include "support/frame_world.h"
#include "messages/message_window.h"
#include "messages/pickup_message_manager.h"
#include "platform/ui/ui.h"

using namespace eng;

namespace {

// The smallest window the manager can work with: the status component, and the text holder whose
// m_Text is resolved by path to the child named Text.
const char* kPickUpWindow = R"(name: PickUpWindow
components:
  - type: RectTransform
    sizeDelta: [300, 28]
  - type: C_PickUpMessageWindowStatus
  - type: C_MessageWindowGetText
    m_Text: { path: Text, component: RichText }
children:
  - name: Text
    components:
      - type: RichText
)";

// Unlike the managers, the assets directory comes first here: the world is therefore made in
// SetUp, after the prefab has been written and the directory set.
struct PickUpTest : ::testing::Test {
    testing_support::ScopedDataDir data;
    testing_support::TempDir assets;
    std::unique_ptr<World> world;
    testing_support::FrameManagers m;
    C_PickUpItemMessageManager* pick = nullptr;
    GameObject* anchor = nullptr;
    GameObject* canvas = nullptr;

    void SetUp() override {
        // The file's place and the PrefabRef below belong together: the reference leaves out the
        // leading "Resources/" and the ".yaml" ending.
        assets.Write("Resources/Prefab/UI/PickUpWindow.yaml", kPickUpWindow);
        Resources::SetAssetsDir(assets.path());
        world = std::make_unique<World>();
        m = testing_support::FrameManagers::Create(*world);
        canvas = world->CreateGameObject("PickUpCanvas");
        canvas->AddComponent<Canvas>();
        anchor = world->CreateGameObject("Anchor", canvas->transform());
        pick = world->CreateGameObject("PickUp")->AddComponent<C_PickUpItemMessageManager>();
        pick->m_PickUpMassageWindowObj = PrefabRef("Prefab/UI/PickUpWindow");
        pick->m_PickUpMessagePointObj = anchor;
        pick->m_CanvasObj = canvas;
        pick->m_TextPushTimerMax = 0.4f;
        // The feed's timings do not reach the pick-up windows.
        m.feed->m_MessageTalkSpeed = 5;
        m.feed->m_MessageFadeSpeed = 9;
    }
    void TearDown() override {
        world.reset();
        Resources::ClearCache();
        Resources::SetAssetsDir("assets");
    }

    // Sets both amounts whatever the type is, so a caller need not know which field that type
    // reads.
    GameObject* Item(C_ItemObj::en_ItemType type, int amount) {
        auto* item = world->CreateGameObject("Item")->AddComponent<C_ItemObj>();
        item->m_ItemType = type;
        item->m_ItemNameJp = type == C_ItemObj::en_ItemType::Coin ? "コイン" : "プロノミン";
        item->m_GetCoinAll = amount;
        item->m_GetPurronomin = amount;
        return item->gameObject();
    }
    // A destroyed window stays among the children until its destruction is carried out, so the
    // pending ones are left out.
    std::vector<GameObject*> Windows() const {
        std::vector<GameObject*> out;
        for (auto& c : anchor->children())
            if (!c->destroyPending()) out.push_back(c.get());
        return out;
    }
    RichText* Counter(const std::string& name) {
        auto* go = world->CreateGameObject(name);
        return go->AddComponent<RichText>();
    }
};

}  // namespace

TEST_F(PickUpTest, FiveCoinsAtOnceShowFiveLinesOnePerIntervalInOrder) {
    world->RunFrames(5);
    // The amounts 1 to 5 make the lines distinguishable, which is how their order is checked.
    for (int i = 1; i <= 5; ++i) {
        GameObject* coin = Item(C_ItemObj::en_ItemType::Coin, i);
        pick->CreatePickUpItemMessage(coin);
        world->Destroy(coin);  // collected: the item goes, its line stays
    }
    std::vector<std::pair<int, std::string>> shown;
    std::set<uint64_t> seen;  // by instance id: a new window may reuse a gone one's memory
    // At 24 frames apart the fifth window opens about 96 frames after the first, so 150 frames
    // leave room for all of them.
    for (int frame = 1; frame <= 150; ++frame) {
        world->RunFrames(1);
        for (auto* w : Windows())
            if (seen.insert(w->instanceId()).second)
                shown.push_back({frame, w->GetComponent<C_MessageWindowGetText>()->m_Text->text});
    }
    ASSERT_EQ(shown.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(shown[i].second, "コイン" + std::to_string(i + 1) + "を入手");
        if (i > 0) {
            // 0.4 s at 60 frames a second is 24 frames; the tolerance of one covers the frame on
            // which the timer runs out.
            EXPECT_NEAR(shown[i].first - shown[i - 1].first, 24, 1) << "0.4 s apart";
        }
    }
}

TEST_F(PickUpTest, PickUpWindowsKeepTheirOwnTimingsAndEasing) {
    world->RunFrames(2);
    pick->m_PickUpItemList.push_back("0123456789");
    world->RunFrames(1);
    ASSERT_EQ(Windows().size(), 1u);
    Ref<GameObject> w(Windows()[0]);
    auto* label = w->GetComponent<C_MessageWindowGetText>()->m_Text.get();
    world->RunFrames(9);
    // Typing takes 0.3 s, or 18 frames. Nine frames are half of that, where a linear typing would
    // show about 5 of the 10 characters, so 7 or more needs the easing.
    EXPECT_GE(label->GetVisibleCharacters(), 7) << "eased out, ahead of a linear typing";
    // Typing and fade together take 1.3 s, or 78 frames; with the 9 already run this makes 79.
    world->RunFrames(70);
    EXPECT_FALSE(w) << "0.3 s typing and 1 s fade, whatever the feed's fields say";
}

TEST_F(PickUpTest, EmptyLinesShowAnEmptyWindowAndHidingKeepsTheQueue) {
    world->RunFrames(2);
    // A portion has no pick-up text, yet its line is queued and uses up a window like the others.
    pick->CreatePickUpItemMessage(Item(C_ItemObj::en_ItemType::Portion, 0));
    EXPECT_EQ(pick->m_PickUpItemList, std::vector<std::string>{""});
    world->RunFrames(1);
    ASSERT_EQ(Windows().size(), 1u);
    pick->m_PickUpItemList = {"コイン1を入手", "コイン2を入手"};
    // Hiding switches off the canvas only. The two waiting lines must survive it, ready for when
    // the window is shown again.
    pick->HideWindow();
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_EQ(pick->m_PickUpItemList.size(), 2u) << "lines at the end of a run are not lost";
    pick->ShowWindow();
    EXPECT_TRUE(canvas->activeSelf());
}

TEST_F(PickUpTest, TheFiveCountersFollowTheRunState) {
    GameObject* scoreHolder = world->CreateGameObject("Score");
    // The score's label sits on a child and the purronomin's on the holder itself, so both places
    // must be found.
    world->CreateGameObject("Label", scoreHolder->transform())->AddComponent<RichText>();
    GameObject* puroHolder = world->CreateGameObject("Purronomin");
    puroHolder->AddComponent<RichText>();
    pick->m_PickUpScoreMessageWindowObj = scoreHolder;
    pick->m_PickUpPurronominMassageWindowObj = puroHolder;
    pick->m_GameLevelMassageWindow = Counter("Level");
    pick->m_NowFloorMassageWindow = Counter("Floor");
    pick->m_NowEvoMassageWindow = Counter("Evo");
    world->RunFrames(1);
    EXPECT_EQ(scoreHolder->GetComponentInChildren<RichText>()->text, "Score 0");
    EXPECT_EQ(puroHolder->GetComponent<RichText>()->text, "0");
    EXPECT_EQ(pick->m_GameLevelMassageWindow->text, "1") << "levels count from 1 on screen";
    EXPECT_EQ(pick->m_NowFloorMassageWindow->text, "1");
    EXPECT_EQ(pick->m_NowEvoMassageWindow->text, "第1");
    m.data->AddScore(250);
    m.data->AddPurronomin(3);
    // Six more floors take the floor from 1 to 7 and, as expected below, the level from 1 to 2.
    // The evolution count starts at 0, so a count of 2 is shown as the third.
    for (int i = 0; i < 6; ++i) m.data->AddMapFloor();
    m.data->m_CharaEvolutionCount = 2;
    world->RunFrames(1);
    EXPECT_EQ(scoreHolder->GetComponentInChildren<RichText>()->text, "Score 250");
    EXPECT_EQ(puroHolder->GetComponent<RichText>()->text, "3");
    EXPECT_EQ(pick->m_GameLevelMassageWindow->text, "2");
    EXPECT_EQ(pick->m_NowFloorMassageWindow->text, "7");
    EXPECT_EQ(pick->m_NowEvoMassageWindow->text, "第3");

    GameObject* coinHolder = world->CreateGameObject("Coin");
    coinHolder->AddComponent<RichText>()->SetText("keep");
    // Hooked up late, with a text of its own, to show that frames leave it alone and that only
    // CoinAddMessage writes the coins.
    pick->m_PickUpCoinMassageWindowObj = coinHolder;
    m.data->m_BagCoin = 12;
    world->RunFrames(1);
    EXPECT_EQ(coinHolder->GetComponent<RichText>()->text, "keep") << "nothing writes this one every frame";
    pick->CoinAddMessage();
    EXPECT_EQ(coinHolder->GetComponent<RichText>()->text, "12Coin");
}

// The item builds its text from its own fields, so a world without systems is enough. The type is
// left at its default for the first check, which the result shows to be Coin, and the differing
// amounts 7 and 2 tell which field was read.
TEST(ItemPickUpText, NamesTheAmountForCoinsAndPurronominOnly) {
    World world{WorldConfig{.createSystems = false}};
    auto* item = world.CreateGameObject("Item")->AddComponent<C_ItemObj>();
    item->m_ItemNameJp = "コイン";
    item->m_GetCoinAll = 7;
    item->m_GetPurronomin = 2;
    EXPECT_EQ(item->CreatePickUpMessage(), "コイン7を入手");
    item->m_ItemType = C_ItemObj::en_ItemType::Purronomin;
    item->m_ItemNameJp = "プロノミン";
    EXPECT_EQ(item->CreatePickUpMessage(), "プロノミン2を入手");
    item->m_ItemType = C_ItemObj::en_ItemType::Portion;
    EXPECT_EQ(item->CreatePickUpMessage(), "");
}
