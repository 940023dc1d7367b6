// The shipped feed and pick-up windows, with the intervals of the manager scene, never cover
// one another while they rise.
#include <gtest/gtest.h>

#include "support/scoped_assets.h"
#include "support/frame_world.h"
#include "base/manager_objects.h"
#include "messages/game_message_manager.h"
#include "messages/pickup_message_manager.h"
#include "platform/content/texts.h"
#include "platform/ui/ui.h"

using namespace eng;

namespace {

// An upright rectangle in world units, from its lower left to its upper right corner.
struct Box {
    Vector2 lo, hi;
};

Box BoxOf(GameObject* w) {
    Vector3 c[4];
    // Corners 0 and 2 lie opposite each other, enough for a window that is not turned.
    w->GetComponent<RectTransform>()->GetWorldCorners(c);
    return {{c[0].x, c[0].y}, {c[2].x, c[2].y}};
}

bool Overlap(const Box& a, const Box& b) {
    const float e = 0.01f;  // touching is fine
    // Both axes must overlap by more than e: with a.hi.y = 30 and b.lo.y = 30, 30 < 29.99 fails
    // and the boxes count as apart.
    return a.lo.x < b.hi.x - e && b.lo.x < a.hi.x - e && a.lo.y < b.hi.y - e && b.lo.y < a.hi.y - e;
}

std::vector<GameObject*> Live(GameObject* anchor) {
    std::vector<GameObject*> out;
    for (auto& c : anchor->children())
        if (!c->destroyPending()) out.push_back(c.get());
    return out;
}

// The manager scene of the shipped assets, on a data folder of its own.
struct ShippedWindows : ::testing::Test {
    testing_support::ScopedDataDir data;
    testing_support::ScopedAssetsDir assets{PURRO_SOURCE_ASSETS};
    std::unique_ptr<World> world;
    void SetUp() override {
        world = std::make_unique<World>();
        ManagerSceneAutoLoader::LoadManagerScene();
    }
    void TearDown() override {
        world.reset();
        Resources::ClearCache();
    }
};

}  // namespace

TEST_F(ShippedWindows, LinesInQuickSuccessionStackWithoutCoveringEachOther) {
    auto* feed = C_GameMessageManager::Instance();
    auto* pick = C_PickUpItemMessageManager::Instance();
    ASSERT_NE(feed, nullptr);
    ASSERT_NE(pick, nullptr);
    pick->ShowWindow();
    for (int i = 0; i < 8; ++i) {
        feed->CreateGameMessage("メッセージ" + std::to_string(i) + "：DODネットワークに侵入成功しました。");
        pick->m_PickUpItemList.push_back("コイン" + std::to_string(i) + "を入手");
    }
    GameObject* feedAnchor = feed->m_GameMessagePointObj.get();
    GameObject* pickAnchor = pick->m_PickUpMessagePointObj.get();
    ASSERT_NE(feedAnchor, nullptr);
    ASSERT_NE(pickAnchor, nullptr);
    size_t mostFeed = 0, mostPick = 0;
    for (int frame = 0; frame < 60 * 9; ++frame) {
        world->Frame(1.f / 60);
        for (GameObject* anchor : {feedAnchor, pickAnchor}) {
            auto windows = Live(anchor);
            (anchor == feedAnchor ? mostFeed : mostPick) =
                std::max(anchor == feedAnchor ? mostFeed : mostPick, windows.size());
            for (size_t i = 0; i < windows.size(); ++i)
                for (size_t j = i + 1; j < windows.size(); ++j)
                    ASSERT_FALSE(Overlap(BoxOf(windows[i]), BoxOf(windows[j])))
                        << "frame " << frame << ": " << windows[i]->name() << " and " << windows[j]->name();
        }
    }
    EXPECT_GE(mostFeed, 2u) << "the lines do stack";
    EXPECT_GE(mostPick, 2u);
    EXPECT_TRUE(feed->m_MessageList.empty());
    EXPECT_TRUE(pick->m_PickUpItemList.empty());
}

// The first floor's controls line comes among other lines: it stays whole long enough to be
// read, and each newer line pushes it up instead of running over it.
TEST_F(ShippedWindows, AFeedLineStaysWholeLongEnoughToReadAndNewerLinesPushItUp) {
    auto* feed = C_GameMessageManager::Instance();
    ASSERT_NE(feed, nullptr);
    world->Frame(1.f / 60);
    const std::string controls = Texts::Get("talk.entrance.move");
    feed->CreateGameMessage(controls);
    feed->CreateGameMessage(Texts::Get("talk.entrance.jump"));
    feed->CreateGameMessage(Texts::Get("talk.entrance.jump_hold"));
    GameObject* anchor = feed->m_GameMessagePointObj.get();
    ASSERT_NE(anchor, nullptr);
    Ref<GameObject> line;
    bool seen = false;
    int wholeFrames = 0, frames = 0;
    std::vector<float> heights;  // of the controls line, when each later line arrives
    size_t shown = 0;
    for (; frames < 60 * 12; ++frames) {
        world->Frame(1.f / 60);
        auto windows = Live(anchor);
        if (!seen && !windows.empty()) {
            line = windows.front();
            seen = true;
        }
        if (seen && (!line || line->destroyPending())) break;
        if (windows.size() > shown) {
            shown = windows.size();
            heights.push_back(line->transform()->localPosition().y);
        }
        RichText* label = line->GetComponent<C_MessageWindowGetText>()->m_Text.get();
        if (label->GetColor().a >= 0.99f && label->GetVisibleCharacters() == label->GetCharacterCount())
            ++wholeFrames;
    }
    ASSERT_TRUE(heights.size() >= 3u);
    EXPECT_GT(heights[2], heights[1] + 1) << "the third line pushed it up";
    // About eight characters a second: the line of some 35 characters is whole for over 3 s.
    EXPECT_GE(wholeFrames, 60 * 3) << controls;
    EXPECT_LT(frames, 60 * 12) << "and it does go";
}
