/*
 * Drives the message feed from outside: a test queues lines, steps the world frame by frame and
 * looks at the windows that appear as children of an anchor object. The fixture writes its own
 * small window prefab to a temporary assets folder, so the results do not hang on the shipped
 * content. A queued line waits in m_MessageList until the push timer lets it out as a window,
 * which then types its text, fades and goes. Timings are checked by counting frames, 60 to the
 * second.
 */
#include <gtest/gtest.h>

#include "support/frame_world.h"
#include "messages/message_window.h"
#include "platform/ui/ui.h"

using namespace eng;

namespace {

// The Text child must keep its name: both m_TextObj and the path of m_Text find it by that, and
// TextOf and LabelOf read the label through m_Text.
const char* kWindow = R"(name: MessageWindow
components:
  - type: RectTransform
    sizeDelta: [400, 30]
  - type: C_MessageWindowGetText
    m_TextObj: Text
    m_Text: { path: Text, component: RichText }
children:
  - name: Text
    components:
      - type: RectTransform
        sizeDelta: [400, 30]
      - type: RichText
        fontSize: 20
)";

struct FeedTest : ::testing::Test {
    testing_support::ScopedDataDir data;
    testing_support::TempDir assets;
    std::unique_ptr<World> world;
    testing_support::FrameManagers m;
    GameObject* anchor = nullptr;

    void SetUp() override {
        assets.Write("Resources/Prefab/UI/MessageWindow.yaml", kWindow);
        Resources::SetAssetsDir(assets.path());
        world = std::make_unique<World>();
        m = testing_support::FrameManagers::Create(*world);
        GameObject* canvas = world->CreateGameObject("FeedCanvas");
        canvas->AddComponent<Canvas>();
        anchor = world->CreateGameObject("Anchor", canvas->transform());
        anchor->AddComponent<RectTransform>();
        m.feed->m_GameMassageWindowObj = PrefabRef("Prefab/UI/MessageWindow");
        m.feed->m_GameMessagePointObj = anchor;
        m.feed->m_TextPushTimerMax = 0.5f;
        m.feed->m_CanvasObj = canvas;
    }
    void TearDown() override {
        // The world goes first, while the prefab and the assets folder it used are still in place;
        // the cache is cleared so that the next test does not get this template again.
        world.reset();
        Resources::ClearCache();
        Resources::SetAssetsDir("assets");
    }

    // A destroyed window may remain among the children for a while, so those marked for
    // destruction are left out. The pointers are good only until a later frame removes a window;
    // tests that run on keep a Ref.
    std::vector<GameObject*> Windows() const {
        std::vector<GameObject*> out;
        for (auto& c : anchor->children())
            if (!c->destroyPending()) out.push_back(c.get());
        return out;
    }
    static std::string TextOf(GameObject* w) {
        return w->GetComponent<C_MessageWindowGetText>()->m_Text->text;
    }
    static RichText* LabelOf(GameObject* w) {
        return w->GetComponent<C_MessageWindowGetText>()->m_Text.get();
    }
};

}  // namespace

TEST_F(FeedTest, QueuedLinesComeOnePerIntervalInTheirOrder) {
    world->RunFrames(10);  // an idle feed: its timer has run below 0
    m.feed->CreateGameMessage("いち");
    m.feed->CreateGameMessage("に");
    m.feed->CreateGameMessage("さん");
    std::vector<std::pair<int, std::string>> shown;
    std::set<uint64_t> seen;  // by instance id: a new window may reuse a gone one's memory
    // With windows due near frames 1, 31 and 61, 120 frames leave room for a fourth that should
    // not come.
    for (int frame = 1; frame <= 120; ++frame) {
        world->RunFrames(1);
        for (auto* w : Windows())
            if (seen.insert(w->instanceId()).second) shown.push_back({frame, TextOf(w)});
    }
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], (std::pair<int, std::string>{1, "いち"})) << "the next frame";
    EXPECT_EQ(shown[1].second, "に");
    EXPECT_EQ(shown[2].second, "さん");
    // A line may start once the timer is below 0: about 0.5 s apart.
    EXPECT_NEAR(shown[1].first - shown[0].first, 30, 1);
    EXPECT_NEAR(shown[2].first - shown[1].first, 30, 1);
    EXPECT_TRUE(m.feed->m_MessageList.empty());
}

TEST_F(FeedTest, AWindowRisesTypesLinearlyFadesAndGoes) {
    world->RunFrames(2);
    m.feed->CreateGameMessage("0123456789");
    world->RunFrames(1);
    ASSERT_EQ(Windows().size(), 1u);
    Ref<GameObject> w(Windows()[0]);
    RichText* label = LabelOf(w.get());
    EXPECT_FLOAT_EQ(w->transform()->localPosition().x, 0) << "starts at the anchor";
    EXPECT_LT(w->transform()->localPosition().y, 2) << "one frame of its rise";
    EXPECT_EQ(w->transform()->parent(), anchor->transform());
    world->RunFrames(9);  // 0.15 s of 0.3 s typing, linear
    EXPECT_NEAR(label->GetVisibleCharacters(), 5, 1);
    // Twenty frames since the window came, 0.33 s, are past the 0.3 s of typing.
    world->RunFrames(10);
    EXPECT_EQ(label->GetVisibleCharacters(), 10);
    float y = w->transform()->localPosition().y;
    EXPECT_GT(y, 0);
    EXPECT_LT(y, 100);
    // Fifty frames are 0.83 s: about half of the 1 s fade that follows the typing is over, hence
    // an alpha between the two limits.
    world->RunFrames(30);
    EXPECT_LT(label->GetColor().a, 0.6f) << "fading";
    EXPECT_GT(label->GetColor().a, 0.05f);
    world->RunFrames(32);
    EXPECT_FALSE(w) << "gone after 1.3 s, before its 3 s rise ends";
}

TEST_F(FeedTest, DestroyMassageForgetsWaitingLinesAndLeavesShownWindowsToFinish) {
    m.feed->m_TextPushTimerMax = 0.2f;
    world->RunFrames(2);
    for (const char* s : {"a", "b", "c", "d", "e"}) m.feed->CreateGameMessage(s);
    // At 0.2 s, or 12 frames, a line, windows come near frames 1 and 13; the third would need
    // about frame 25.
    world->RunFrames(14);
    auto windows = Windows();
    ASSERT_EQ(windows.size(), 2u);
    Ref<GameObject> first(windows[0]), second(windows[1]);
    m.feed->DestroyMassage();
    world->RunFrames(120);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(Windows().empty()) << "the three waiting lines never appear";
}

TEST_F(FeedTest, AnEmptyLineStillLivesThroughItsFade) {
    world->RunFrames(2);
    m.feed->CreateGameMessage("");
    world->RunFrames(1);
    ASSERT_EQ(Windows().size(), 1u);
    Ref<GameObject> w(Windows()[0]);
    // 71 frames are 1.18 s, short of the 1.3 s life; the 20 more below make 1.52 s.
    world->RunFrames(70);
    EXPECT_TRUE(w);
    world->RunFrames(20);
    EXPECT_FALSE(w);
}

TEST_F(FeedTest, TheLabelsFollowTheRunStateEveryFrame) {
    GameObject* hs = world->CreateGameObject("HighScore");
    GameObject* coin = world->CreateGameObject("Coin");
    m.feed->m_HighScoreMassage = hs->AddComponent<RichText>();
    m.feed->m_PickUpCoinMassageWindowObj = coin->AddComponent<RichText>();
    world->RunFrames(1);
    EXPECT_EQ(m.feed->m_HighScoreMassage->text, "HighScore 0");
    EXPECT_EQ(m.feed->m_PickUpCoinMassageWindowObj->text, "0Coin");
    m.data->AddScore(4200);
    m.data->AddBagCoin(37);
    world->RunFrames(1);
    EXPECT_EQ(m.feed->m_HighScoreMassage->text, "HighScore 4200");
    EXPECT_EQ(m.feed->m_PickUpCoinMassageWindowObj->text, "37Coin");
}

TEST_F(FeedTest, ShowAndHideWindowSwitchTheCanvas) {
    m.feed->HideWindow();
    EXPECT_FALSE(m.feed->m_CanvasObj->activeSelf());
    m.feed->ShowWindow();
    EXPECT_TRUE(m.feed->m_CanvasObj->activeSelf());
}

TEST_F(FeedTest, ABrokenWindowTemplateIsReportedAndTheQueueMovesOn) {
    m.feed->m_GameMassageWindowObj = PrefabRef("Prefab/UI/NoSuchWindow");
    world->RunFrames(2);
    LogCapture log;
    m.feed->CreateGameMessage("lost");
    world->RunFrames(1);
    EXPECT_TRUE(log.Contains("Prefab/UI/NoSuchWindow"));
    // The line is dropped although no window could be made; if it stayed, it would hold back those
    // behind it.
    EXPECT_TRUE(m.feed->m_MessageList.empty());
    EXPECT_EQ(world->hookErrors(), 0);
}
