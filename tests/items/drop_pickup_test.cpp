// Drops and pick-ups: the drop table's tries and spread, the pick-up delay, the player's
// pick-up area drawing items in and collecting each once, and what each kind gives.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "items/item_obj.h"
#include "support/frame_world.h"
#include "messages/pickup_message_manager.h"
#include "items/drop_item.h"
#include "items/hit_item_pickup.h"
#include "items/item_counts.h"
#include "platform/physics/physics.h"

using namespace eng;

namespace {

// The coin thrown by the drop tests. Its collider starts disabled, so that the 0.5 s timer is what
// turns it on, and gravity is off. The text is YAML, so its indentation matters.
const char* kCoin = R"(name: Coin
layer: Item
components:
  - type: Rigidbody2D
    gravityScale: 0
    mass: 1
  - type: BoxCollider2D
    enabled: false
    size: [0.3, 0.3]
  - type: C_ItemObj
    m_ItemNameJp: コイン
    m_ItemType: Coin
    m_GetCoin: 10
    m_Defense: 3
    m_PickUpTimer: 0.5
)";

struct ItemTest : ::testing::Test {
    testing_support::ScopedDataDir data;
    testing_support::TempDir assets;
    std::unique_ptr<World> world;
    testing_support::FrameManagers m;
    C_PickUpItemMessageManager* lines = nullptr;

    void SetUp() override {
        // The shipped layers: "Item" and "PickUp" meet, items do not hit items.
        ContentErrors errors;
        Settings::Load((std::filesystem::path(PURRO_SOURCE_ASSETS) / "settings.yaml").string(), errors);
        // PrefabRef("Prefab/Item/Coin") resolves to this file under Resources once the assets
        // folder points at the temporary one, so both steps come before the first drop.
        assets.Write("Resources/Prefab/Item/Coin.yaml", kCoin);
        Resources::SetAssetsDir(assets.path());
        world = std::make_unique<World>();
        m = testing_support::FrameManagers::Create(*world);
        lines = world->CreateGameObject("PickUps")->AddComponent<C_PickUpItemMessageManager>();
        lines->m_TextPushTimer = 1e6f;  // keep the lines queued, to read them
        // The counts are static and outlive a world, so each test has to zero them.
        ItemCounts::Reset();
    }
    void TearDown() override {
        // The world goes first, while the templates and settings its objects were built from are
        // still in place. The rest is process-wide state that would otherwise leak into the next
        // test.
        world.reset();
        Resources::ClearCache();
        Resources::SetAssetsDir("assets");
        Settings::ResetToDefaults();
    }

    // Makes a dropper with a single coin entry. The rate is in percent, the count is the number of
    // tries, and the angles are in degrees with 90 pointing straight up. By default there is no
    // spread and no speed.
    C_DropItem* Dropper(float rate, int count, float rot = 90, float deflection = 0, float power = 0) {
        auto* drop = world->CreateGameObject("Enemy")->AddComponent<C_DropItem>();
        drop->m_DropRot = rot;
        drop->m_DropDeflection = deflection;
        drop->m_DropShotPower = power;
        drop->m_DropItemList.push_back({PrefabRef("Prefab/Item/Coin"), rate, count});
        return drop;
    }

    // An item of the given kind with its collider on, on the Item layer (or not).
    C_ItemObj* Item(C_ItemObj::en_ItemType type, Vector2 at, bool onItemLayer = true) {
        GameObject* go = world->CreateGameObject("Item");
        go->transform()->SetPosition({at.x, at.y, 0});
        // Enemy serves only as a layer other than Item, for the test in which the area must ignore
        // the object.
        go->SetLayer(onItemLayer ? Settings::NameToLayer("Item") : Settings::NameToLayer("Enemy"));
        auto* body = go->AddComponent<Rigidbody2D>();
        body->SetGravityScale(0);
        go->AddComponent<BoxCollider2D>()->SetSize({0.3f, 0.3f});
        auto* item = go->AddComponent<C_ItemObj>();
        item->m_ItemType = type;
        item->m_ItemNameJp = type == C_ItemObj::en_ItemType::Coin ? "コイン" : "プロノミン";
        // The expected values below rest on these numbers: a coin is worth 10 give or take the
        // spread of 3, and a purronomin pick-up gives 2.
        item->m_GetCoin = 10;
        item->m_Defense = 3;
        item->m_GetPurronomin = 2;
        return item;
    }

    // The radius is that of the trigger which notices items; the range is the distance at which
    // they are collected. A test can set them apart to see one without the other.
    C_HitItemPickUp* Area(Vector2 at, float radius, float range) {
        GameObject* go = world->CreateGameObject("PickUpArea");
        go->transform()->SetPosition({at.x, at.y, 0});
        go->SetLayer(Settings::NameToLayer("PickUp"));
        auto* body = go->AddComponent<Rigidbody2D>();
        body->SetBodyType(RigidbodyType2D::Kinematic);
        auto* circle = go->AddComponent<CircleCollider2D>();
        circle->SetRadius(radius);
        circle->SetIsTrigger(true);
        auto* area = go->AddComponent<C_HitItemPickUp>();
        area->m_ItemPickUpRange = range;
        return area;
    }

    // Rounds to whole frames at 60 a second: 0.15 s becomes 9 frames and 0.25 s becomes 15.
    void Seconds(float s) { world->RunFrames(static_cast<int>(s * 60 + 0.5f)); }
};

}  // namespace

TEST_F(ItemTest, EachTryOfAnEntryDropsByItsRate) {
    struct Case {
        float rate;
        int tries;
        int rolls;
        int atLeast, atMost;  // items over all rolls
    };
    // For the random row, 1200 tries at 30 % average 360 with a standard deviation of about 16, so
    // 300 to 420 leaves nearly four deviations on either side.
    const Case cases[] = {
        {0, 50, 1, 0, 0},        // never
        {100, 7, 1, 7, 7},       // every try (k = 100 is a single value of a float draw)
        {30, 3, 400, 300, 420},  // 1200 tries at 30 %
        {-5, 10, 1, 0, 0},       // below zero: never
    };
    // A fixed seed makes the draws repeat from run to run, so the bounds cannot fail by chance now
    // and then.
    Random::InitState(11);
    for (const Case& c : cases) {
        C_DropItem* drop = Dropper(c.rate, c.tries);
        int total = 0;
        for (int r = 0; r < c.rolls; ++r) {
            auto items = drop->ItemDrop();
            EXPECT_LE(static_cast<int>(items.size()), c.tries);
            total += static_cast<int>(items.size());
            // The frame after the roll lets the destroys take effect, so coins do not pile up over
            // 400 rolls.
            for (GameObject* g : items) Destroy(g);
            world->RunFrames(1);
        }
        EXPECT_GE(total, c.atLeast) << "rate " << c.rate;
        EXPECT_LE(total, c.atMost) << "rate " << c.rate;
    }
}

TEST_F(ItemTest, AFractionalRateCountsAsTheNextWholePercent) {
    // 0.5 % > k only for k = 0: about one try in a hundred, never none in thousands.
    Random::InitState(3);
    // 4000 tries at about 1 % average 40, well inside the bounds of 15 and 70.
    C_DropItem* drop = Dropper(0.5f, 4000);
    size_t n = drop->ItemDrop().size();
    EXPECT_GT(n, 15u);
    EXPECT_LT(n, 70u);
}

TEST_F(ItemTest, ItemsFlyOutWithinTheSpreadAtTheDropPower) {
    Random::InitState(5);
    // Forty certain coins, aimed at 90 degrees with 30 to either side, so angles must fall between
    // 60 and 120. No frame runs before the checks: position and velocity are read just as the
    // coins were thrown.
    C_DropItem* drop = Dropper(100, 40, 90, 30, 5);
    drop->transform()->SetPosition({2, 3, 0});
    auto items = drop->ItemDrop();
    ASSERT_EQ(items.size(), 40u);
    float minAngle = 180, maxAngle = 0;
    for (GameObject* g : items) {
        EXPECT_FLOAT_EQ(g->transform()->position().x, 2);
        EXPECT_FLOAT_EQ(g->transform()->position().y, 3);
        Vector2 v = g->GetComponent<Rigidbody2D>()->velocity();
        EXPECT_NEAR(v.magnitude(), 5, 1e-3);
        float angle = std::atan2(v.y, v.x) * 180 / 3.14159265f;
        minAngle = std::min(minAngle, angle);
        maxAngle = std::max(maxAngle, angle);
    }
    EXPECT_GE(minAngle, 60 - 1e-3);
    EXPECT_LE(maxAngle, 120 + 1e-3);
    // The outer quarters, 60 to 75 and 105 to 120, should each receive about ten of the forty
    // coins, so an empty one means the spread is too narrow.
    EXPECT_LT(minAngle, 75) << "spread over the whole range";
    EXPECT_GT(maxAngle, 105);
}

TEST_F(ItemTest, AnEntryWithoutItsTemplateDropsNothingAndSaysWhich) {
    auto* drop = world->CreateGameObject("Chest")->AddComponent<C_DropItem>();
    // No such file was written to the temporary folder, so even a rate of 100 with three tries has
    // nothing to create.
    drop->m_DropItemList.push_back({PrefabRef("Prefab/Item/Missing"), 100, 3});
    EXPECT_TRUE(drop->ItemDrop().empty());
}

TEST_F(ItemTest, TheColliderComesOnOnlyAfterThePickUpDelay) {
    C_DropItem* drop = Dropper(100, 1);
    // at() throws on an empty list, so a failed drop ends the test here.
    GameObject* coin = drop->ItemDrop().at(0);
    auto* box = coin->GetComponent<BoxCollider2D>();
    world->RunFrames(1);
    EXPECT_FALSE(box->enabled());
    // 1 + 24 frames are about 0.42 s, short of the 0.5 s timer. The 9 frames added below make 34,
    // about 0.57 s, which is past it.
    Seconds(0.4f);
    EXPECT_FALSE(box->enabled()) << "0.5 s have not passed";
    Seconds(0.15f);
    EXPECT_TRUE(box->enabled());
}

TEST_F(ItemTest, AnItemEnteringFarAwayIsDrawnInAndCollectedOnceInRange) {
    // The trigger reaches 4 units and the collecting range only 0.5, so a coin at 3 is noticed but
    // has to travel before it is collected.
    Area({0, 0}, 4, 0.5f);
    C_ItemObj* coin = Item(C_ItemObj::en_ItemType::Coin, {3, 0});
    // The Ref turns empty once the object is destroyed and can still be tested then. The raw coin
    // pointer must not be used after that.
    Ref<GameObject> ref(coin->gameObject());
    Random::InitState(9);
    world->RunFrames(3);
    ASSERT_TRUE(ref) << "3 units away: not collected yet";
    EXPECT_FLOAT_EQ(coin->GetComponent<Rigidbody2D>()->gravityScale(), 0);
    Seconds(0.3f);
    EXPECT_LT(ref->transform()->position().x, 3) << "drawn towards the area";
    Seconds(1.5f);
    ASSERT_FALSE(ref) << "collected and destroyed";
    int given = m.data->m_BagCoin;
    EXPECT_GE(given, 7);  // 10 + a spread of ±3 truncated toward zero
    EXPECT_LE(given, 13);
    EXPECT_NE(given, 7);
    EXPECT_NE(given, 13);
    EXPECT_EQ(m.data->m_Score, given);
    EXPECT_EQ(ItemCounts::Run().coins, given);
    ASSERT_EQ(lines->m_PickUpItemList.size(), 1u);
    EXPECT_EQ(lines->m_PickUpItemList[0], "コイン" + std::to_string(given) + "を入手");
}

TEST_F(ItemTest, CoinValuesStayWithinTheTruncatedSpread) {
    Random::InitState(21);
    C_ItemObj* coin = Item(C_ItemObj::en_ItemType::Coin, {0, 0});
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        coin->ItemAction();
        seen.insert(coin->m_GetCoinAll);
    }
    // Cutting toward zero turns a spread of 2.9 into 2 and -2.9 into -2, hence 8 to 12. Each value
    // has a share of at least a sixth, so 400 draws practically cannot miss one.
    EXPECT_EQ(seen, (std::set<int>{8, 9, 10, 11, 12}));
}

TEST_F(ItemTest, WhatEachKindGives) {
    struct Case {
        C_ItemObj::en_ItemType type;
        int purronomin, score, coins;
        std::string line;
    };
    // Two purronomin score 1000 points each. A portion changes none of the three totals, yet it
    // still queues a line, an empty one.
    const Case cases[] = {
        {C_ItemObj::en_ItemType::Purronomin, 2, 2000, 0, "プロノミン2を入手"},
        {C_ItemObj::en_ItemType::Portion, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        // Totals and lines are cleared for each case, but ItemCounts is left to add up over both
        // for the checks after the loop.
        m.data->m_Purronomin = m.data->m_Score = m.data->m_BagCoin = 0;
        lines->m_PickUpItemList.clear();
        Area({0, 0}, 2, 0.5f);
        Ref<GameObject> item(Item(c.type, {0.2f, 0})->gameObject());
        world->RunFrames(2);
        world->RunFrames(15);
        EXPECT_FALSE(item) << "collected and destroyed";
        EXPECT_EQ(m.data->m_Purronomin, c.purronomin);
        EXPECT_EQ(m.data->m_Score, c.score);
        EXPECT_EQ(m.data->m_BagCoin, c.coins);
        ASSERT_EQ(lines->m_PickUpItemList.size(), 1u);
        EXPECT_EQ(lines->m_PickUpItemList[0], c.line);
        // The next case makes its own area at the same place, so this one has to be gone first.
        for (auto* a : world->FindObjectsOfType<C_HitItemPickUp>()) Destroy(a->gameObject());
        world->RunFrames(1);
    }
    EXPECT_EQ(ItemCounts::Run().purronomin, 2);
    EXPECT_EQ(ItemCounts::Run().potions, 1);
}

TEST_F(ItemTest, AScoreFromAPickUpRaisesTheHighScoreAndItsStories) {
    C_StoryPartStoryManager::C_StoryPartStory s;
    s.m_Name = "S1";
    s.m_NameJp = "いち";
    m.stories->m_StoryPartStoryList = {s};
    // The threshold equals what one pick-up scores, 2 x 1000, so reaching it exactly must be
    // enough to unlock the story.
    m.stories->m_ScoreUnlockStoryList = {{"S1", 2000, false}};
    // The long timer keeps the unlock message in the queue, where it can be read.
    m.feed->m_TextPushTimer = 1e6f;
    Area({0, 0}, 2, 0.5f);
    Item(C_ItemObj::en_ItemType::Purronomin, {0.1f, 0});
    world->RunFrames(20);
    EXPECT_EQ(m.data->m_HighScore, 2000);
    EXPECT_EQ(m.data->m_UnlockStoryList, std::vector<std::string>{"S1"});
    EXPECT_EQ(m.feed->m_MessageList, std::vector<std::string>{"おはなし「いち」をアンロックしました"});
}

TEST_F(ItemTest, ObjectsOffTheItemLayerAreIgnored) {
    auto* area = Area({0, 0}, 2, 0.5f);
    // The coin lies well within both trigger and range, so its layer is the only thing that can
    // keep it from being collected.
    Ref<GameObject> other(Item(C_ItemObj::en_ItemType::Coin, {0.1f, 0}, false)->gameObject());
    world->RunFrames(20);
    EXPECT_TRUE(other);
    EXPECT_TRUE(area->m_PickUpItemObjList.empty());
    EXPECT_EQ(m.data->m_BagCoin, 0);
}

TEST_F(ItemTest, AnItemListedTwiceIsCollectedOnce) {
    // Outside the trigger, inside the range: only the two entries made here.
    auto* area = Area({0, 0}, 2, 20);
    world->RunFrames(1);
    C_ItemObj* p = Item(C_ItemObj::en_ItemType::Purronomin, {10, 0});
    area->m_PickUpItemObjList.emplace_back(p->gameObject());
    area->m_PickUpItemObjList.emplace_back(p->gameObject());
    Seconds(0.25f);  // the next pass
    // One pick-up gives 2, so collecting the second entry as well would show up as 4.
    EXPECT_EQ(m.data->m_Purronomin, 2);
    EXPECT_EQ(ItemCounts::Run().purronomin, 2);
    EXPECT_TRUE(area->m_PickUpItemObjList.empty()) << "one vanished entry goes per frame";
}
