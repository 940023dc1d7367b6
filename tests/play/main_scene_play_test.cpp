// The shipped main game in process: what a defeated enemy throws out flies up, falls back and is
// drawn in by the player's pick-up area, and the run's coins, Purronomin and score rise by it;
// the camera takes in an enemy near the player and lets it go when far, and starts a run at the
// range the options chose.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/manager_objects.h"
#include "base/player_data_manager.h"
#include "camera/camera_targets.h"
#include "characters/chara_manager.h"
#include "combat/object_status.h"
#include "items/item_counts.h"
#include "items/item_obj.h"
#include "platform/ads/ads.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/camera_follow.h"
#include "support/frame_world.h"

using namespace eng;

namespace {

// Shared fixture: each test gets a freshly loaded main game and steps it frame by frame through
// Seconds, reading the result straight from the live objects. The world is declared after the data
// folder, so it is destroyed before the folder even if TearDown has not run.
struct ShippedRunTest : ::testing::Test {
    testing_support::ScopedDataDir data;
    std::unique_ptr<World> world;
    GameObject* player = nullptr;

    void SetUp() override { Start(-1); }
    // Loads the main game; a camera range of 0..2 is chosen in the options first.
    void Start(int cameraRange) {
        // Start can run several times in one test. The old world is released here because the
        // assignment below would otherwise build the new world while the old one still exists.
        world.reset();
        ads::AdService::Get().Reset();
        Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
        ContentErrors errors;
        Settings::Load((Resources::AssetsDir() / "settings.yaml").string(), errors);
        ASSERT_TRUE(errors.empty());
        // A fixed seed makes the random draws start from the same state on each run.
        Random::InitState(7);
        world = std::make_unique<World>(WorldConfig{});
        ManagerSceneAutoLoader::LoadManagerScene();
        // This has to sit between the two loads: the manager scene provides the player data
        // instance, and the main scene must find the range already set. With -1 the loaded option
        // is left as it is.
        if (cameraRange >= 0) C_PlayerDataManager::Instance()->m_OptionData.m_CameraStartRange = cameraRange;
        ASSERT_TRUE(world->LoadFirstScene("S_PurroMain"));
        Seconds(0.5f);
        // The player belongs to the current world, so the pointer is fetched anew after each load.
        player = C_CharaManager::Instance()->GetCharaObjSearch("Chara_Player1");
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override {
        world.reset();
        ads::AdService::Get().Reset();
        Resources::ClearCache();
        Resources::SetAssetsDir("assets");
        Settings::ResetToDefaults();
    }
    void Seconds(float s) {
        // Adding 0.5 rounds to the nearest whole frame, so a float product just under a whole
        // number loses none: 0.1 s gives 6 frames, 0.5 s gives 30.
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i) world->Frame(1.f / 60);
    }
    std::vector<C_ItemObj*> Items() {
        std::vector<C_ItemObj*> out;
        for (C_ItemObj* item : world->FindObjectsOfType<C_ItemObj>()) {
            GameObject* go = item->gameObject();
            // Templates and objects already marked for destruction can still be found by type, but
            // they are not items lying in the level.
            if (!go->isTemplate() && !go->destroyPending()) out.push_back(item);
        }
        return out;
    }
    bool CameraFollows(GameObject* go) {
        // A target on its way out stays in the list with its removing flag set, and counts here as
        // no longer followed.
        for (const CameraTarget& t : CameraFollow::Instance()->CameraTargets())
            if (t.target && t.target.get() == go->transform() && !t.removing) return true;
        return false;
    }
    // An enemy of a shipped kind, dropped in a step in front of the player.
    GameObject* Enemy(const std::string& kind, float ahead) {
        C_CharaManager* charas = C_CharaManager::Instance();
        // The kind also serves as the object's name, which is how the next line finds it again.
        charas->CreateChara(kind, kind);
        GameObject* enemy = charas->GetCharaObjSearch(kind);
        if (enemy) {
            Vector3 at = player->transform()->position();
            enemy->transform()->SetPosition({at.x + ahead, at.y + 0.5f, 0});
        }
        return enemy;
    }
};

}  // namespace

TEST_F(ShippedRunTest, ADefeatedWalkerThrowsOutItemsThatThePlayerCollects) {
    C_PlayerDataManager* run = C_PlayerDataManager::Instance();
    ASSERT_TRUE(Items().empty()) << "nothing lies about at the start";
    const int coinsBefore = run->m_BagCoin;
    GameObject* walker = Enemy("Chara_Enemy01_Walker", 1.5f);
    ASSERT_NE(walker, nullptr);
    Seconds(0.2f);
    // Read after the walker has settled and just before its defeat, so the difference below covers
    // the defeat and the pick-ups.
    const int scoreBefore = run->m_Score;
    walker->GetComponent<C_ObjectStatus>()->m_HitPoint = 0;
    // Six frames are enough for the items to appear, yet few enough that they are still rising
    // when their velocity is checked.
    Seconds(0.1f);

    std::vector<C_ItemObj*> thrown = Items();
    int coins = 0;
    // This counts coin objects, while got.coins further down is the sum of their values.
    for (C_ItemObj* item : thrown) coins += item->m_ItemType == C_ItemObj::en_ItemType::Coin;
    EXPECT_GE(coins, 2) << "a walker's two sure coins";
    for (C_ItemObj* item : thrown)
        EXPECT_GT(item->GetComponent<Rigidbody2D>()->velocity().y, 0) << "flung upwards";

    Seconds(3);
    EXPECT_TRUE(Items().empty()) << "every item came down near the player and was collected";
    const ItemCounts& got = ItemCounts::Run();
    EXPECT_GE(got.coins, 2 * 2) << "at least two coins of 2 to 4";
    EXPECT_EQ(run->m_BagCoin - coinsBefore, got.coins);
    // A lower bound, as other points may be added: two coins worth 2 each and one Purronomin
    // require at least 100 + 4 + 1000 = 1104.
    EXPECT_GE(run->m_Score - scoreBefore, 100 + got.coins + 1000 * got.purronomin)
        << "the walker's score and what was collected";
}

TEST_F(ShippedRunTest, ABossThrowsOutAShowerAndUnlocksItsStory) {
    C_PlayerDataManager* run = C_PlayerDataManager::Instance();
    GameObject* boss = Enemy("Chara_Boss01", 3);
    ASSERT_NE(boss, nullptr);
    Seconds(0.2f);
    boss->GetComponent<C_ObjectStatus>()->m_HitPoint = 0;
    Seconds(0.1f);
    int coins = 0, purronomin = 0;
    for (C_ItemObj* item : Items()) {
        coins += item->m_ItemType == C_ItemObj::en_ItemType::Coin;
        purronomin += item->m_ItemType == C_ItemObj::en_ItemType::Purronomin;
    }
    EXPECT_GE(coins, 14);
    EXPECT_GE(purronomin, 5);
    const auto& unlocked = run->m_UnlockStoryList;
    EXPECT_NE(std::find(unlocked.begin(), unlocked.end(), "Story13"), unlocked.end());
}

TEST_F(ShippedRunTest, TheRunStartsAtTheCameraRangeOfTheOptions) {
    float lastView = 0;
    for (int range : {0, 1, 2}) {
        // Replaces the world that SetUp started, so the zoom button and the player must be looked
        // up again on each pass.
        Start(range);
        Seconds(1.5f);  // the camera eases to its size
        auto* zoom = world->FindObjectOfType<C_UICameraZoomButton>();
        ASSERT_NE(zoom, nullptr) << "the HUD has the zoom button";
        EXPECT_EQ(zoom->m_CameraNowZoomRange, range);
        ASSERT_TRUE(zoom->m_ZoomRObj && zoom->m_ZoomLObj);
        const float px = player->transform()->position().x;
        // The two marker objects must stand equally far to the right and left of the player, at
        // the distance the button reports for its range.
        EXPECT_NEAR(zoom->m_ZoomRObj->transform()->position().x - px, zoom->NowZoomRange(), 1e-3f) << range;
        EXPECT_NEAR(px - zoom->m_ZoomLObj->transform()->position().x, zoom->NowZoomRange(), 1e-3f) << range;
        const float view = Camera::main()->orthographicSize();
        EXPECT_GT(view, lastView) << "range " << range << " shows more of the floor than the one before";
        lastView = view;
    }
}

TEST_F(ShippedRunTest, TheCameraTakesInAnEnemyNearThePlayerAndLetsItGoWhenFar) {
    Ref<GameObject> turret(Enemy("Chara_Enemy05_Turret", 12));
    ASSERT_TRUE(turret);
    // It stands still; the player's guns must not end the test early.
    auto* st = turret->GetComponent<C_ObjectStatus>();
    st->m_HitPointMAX = st->m_HitPoint = 1e6f;
    Seconds(0.5f);
    EXPECT_FALSE(CameraFollows(turret.get())) << "12 units off: not in the player's camera area";
    Vector3 at = player->transform()->position();
    turret->transform()->SetPosition({at.x + 3, at.y + 0.5f, 0});
    Seconds(0.3f);
    EXPECT_TRUE(CameraFollows(turret.get())) << "3 units off: the view takes it in";
    // The order of the distances matters: having been taken in at 3 units, the turret is tested
    // here for being kept, not for being picked up.
    turret->transform()->SetPosition({at.x + 6, at.y + 0.5f, 0});
    Seconds(0.5f);
    EXPECT_TRUE(CameraFollows(turret.get())) << "6 units: still within the 7 it is kept for";
    turret->transform()->SetPosition({at.x + 15, at.y + 0.5f, 0});
    Seconds(0.5f);
    EXPECT_FALSE(CameraFollows(turret.get())) << "beyond 7: let go";
}
