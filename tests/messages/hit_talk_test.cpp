/*
 * Checks the areas that speak when the player walks into them. Areas and walkers are built from
 * small YAML templates, a walker is moved into or out of the area, and after some frames of
 * physics the lines are read from the message feed's queue. The feed's push timer is set high
 * first, so that it does not take lines out of the queue before the checks.
 */
#include <gtest/gtest.h>

#include "support/frame_world.h"
#include "platform/physics/physics.h"

using namespace eng;

namespace {

struct HitTalkTest : ::testing::Test {
    testing_support::ScopedDataDir data;
    void SetUp() override {
        // The two tags the walkers carry are declared through the settings; nothing else of the
        // shipped settings is used.
        ContentErrors errors;
        Settings::LoadFromText("tags: [Chara_Player, Chara_Enemy]\n", "settings.yaml", errors);
        ASSERT_TRUE(errors.empty());
    }
    void TearDown() override { Settings::ResetToDefaults(); }

    World world;
    testing_support::FrameManagers m = testing_support::FrameManagers::Create(world);

    GameObject* Make(const std::string& yaml, Vector3 at) {
        ContentErrors errors;
        auto t = Resources::ParseTemplate(yaml, "test.yaml", errors);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front().ToString());
        return world.Instantiate(t->root(), at, 0);
    }
    // The area is 2 by 2 around the origin, so it reaches from -1 to 1. Walkers start at x = 10
    // with a width of 0.5, well clear of it.
    GameObject* Area(bool endDestroy) {
        return Make(std::string("name: Talk\ncomponents:\n  - type: BoxCollider2D\n    isTrigger: true\n"
                                "    size: [2, 2]\n  - type: C_HitTalkGameMessage\n    m_EndDestroy: ") +
                        (endDestroy ? "true" : "false") + "\n    m_MessageList: [ひとつ, ふたつ, みっつ]\n",
                    {0, 0, 0});
    }
    // The dynamic body makes the walker take part in trigger contacts, and zero gravity keeps it
    // where the tests put it.
    GameObject* Walker(const std::string& tag) {
        return Make("name: " + tag + "\ntag: " + tag +
                        "\ncomponents:\n  - type: Rigidbody2D\n    bodyType: Dynamic\n    gravityScale: 0\n  "
                        "- type: BoxCollider2D\n"
                        "    size: [0.5, 0.5]\n",
                    {10, 0, 0});
    }
    // Jumps straight to the centre; the frames afterwards let the physics notice the overlap and
    // the area react to it.
    void WalkIn(GameObject* g) {
        g->transform()->SetPosition({0, 0, 0});
        world.RunFrames(3);
    }
    void WalkOut(GameObject* g) {
        g->transform()->SetPosition({10, 0, 0});
        world.RunFrames(3);
    }
    // What the feed has queued, and what it has already shown.
    std::vector<std::string>& Queue() { return m.feed->m_MessageList; }
};

}  // namespace

TEST_F(HitTalkTest, ThePlayerHearsTheLinesOnceAndTheAreaGoesAway) {
    m.feed->m_TextPushTimer = 1000;  // keep the lines in the queue
    // The Ref turns false once the object is destroyed, which a plain pointer could not show.
    Ref<GameObject> area(Area(true));
    world.RunFrames(2);
    // The enemy enters first and stays inside, so the area must ignore it without being used up.
    WalkIn(Walker("Chara_Enemy"));
    EXPECT_TRUE(Queue().empty()) << "others are ignored";
    EXPECT_TRUE(area);
    GameObject* player = Walker("Chara_Player");
    WalkIn(player);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"ひとつ", "ふたつ", "みっつ"}));
    EXPECT_FALSE(area);
    WalkOut(player);
    WalkIn(player);
    // Still three lines after a second visit to the same place, as the area was destroyed by the
    // first.
    EXPECT_EQ(Queue().size(), 3u);
}

TEST_F(HitTalkTest, WithoutEndDestroyEveryEntryTellsTheLinesAgain) {
    m.feed->m_TextPushTimer = 1000;
    Ref<GameObject> area(Area(false));
    world.RunFrames(2);
    GameObject* player = Walker("Chara_Player");
    WalkIn(player);
    WalkOut(player);
    WalkIn(player);
    // Two entries with three lines each. Leaving in between is needed, because only a new entry
    // tells them again.
    EXPECT_EQ(Queue().size(), 6u);
    EXPECT_TRUE(area);
}

TEST_F(HitTalkTest, TheLinesFollowTheControlMode) {
    using Mode = C_PlayerDataManager::EN_ControlMode;
    struct Case {
        Mode mode;
        bool manualLines;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {Mode::AutoAttack, true, {"じどう"}},
        {Mode::ManualAttack, true, {"しゅどう"}},
        {Mode::ManualAttack, false, {"じどう"}},  // no lines of its own: the common ones
    };
    for (const Case& c : cases) {
        // The world is shared by all the rows, so the timer and the queue are put back for each
        // one.
        m.feed->m_TextPushTimer = 1000;
        Queue().clear();
        C_PlayerDataManager::Instance()->m_OptionData.m_ControlMode = c.mode;
        std::string yaml =
            "name: Talk\ncomponents:\n  - type: BoxCollider2D\n    isTrigger: true\n    size: [2, 2]\n"
            "  - type: C_HitTalkGameMessage\n    m_EndDestroy: true\n    m_MessageList: [じどう]\n";
        if (c.manualLines) yaml += "    m_ManualMessageList: [しゅどう]\n";
        Make(yaml, {0, 0, 0});
        world.RunFrames(2);
        GameObject* player = Walker("Chara_Player");
        WalkIn(player);
        EXPECT_EQ(Queue(), c.heard) << static_cast<int>(c.mode) << " " << c.manualLines;
        // Removed at once: the player stands at the origin, where the next row's area appears, and
        // would set it off before that row's own player arrives.
        world.DestroyImmediate(player);
    }
    C_PlayerDataManager::Instance()->m_OptionData.m_ControlMode = Mode::AutoAttack;
}
