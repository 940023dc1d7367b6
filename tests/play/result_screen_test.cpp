// The result screen of the shipped main game: its texts after a death, after a coin continue
// and a second death, and a picture of it (result_screen.png, see PicturePath).
#include <SDL.h>
#include <gtest/gtest.h>

#include "support/frame_world.h"
#include "run/game_main.h"
#include "characters/chara_manager.h"
#include "combat/object_status.h"
#include "ads/interstitial_ad_manager.h"
#include "ads/reward_ad_manager.h"
#include "platform/ui/ui.h"
#include "base/manager_objects.h"
#include "messages/pickup_message_manager.h"
#include "platform/ads/ads.h"
#include "platform/graphics/render_system.h"

using namespace eng;

namespace {

// Each test gets its own data folder and a world built from the source tree's assets, one second
// into the main game. TearDown drops the world before it resets the settings and the resource
// cache, so objects that are still alive never see those change under them.
struct ShippedResultTest : ::testing::Test {
    testing_support::ScopedDataDir data;
    std::unique_ptr<World> world;

    void SetUp() override {
        ads::AdService::Get().Reset();
        Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
        ContentErrors errors;
        Settings::Load((Resources::AssetsDir() / "settings.yaml").string(), errors);
        ASSERT_TRUE(errors.empty());
        WorldConfig cfg;
        world = std::make_unique<World>(cfg);
        ManagerSceneAutoLoader::LoadManagerScene();
        ASSERT_TRUE(world->LoadFirstScene("S_PurroMain"));
        Seconds(1);
    }
    void TearDown() override {
        world.reset();
        ads::AdService::Get().Reset();
        Resources::ClearCache();
        Resources::SetAssetsDir("assets");
        Settings::ResetToDefaults();
    }
    void Seconds(float s) {
        // Adding a half rounds to the nearest frame: 4.2 s gives 252 frames, where plain
        // truncation could lose one to float error.
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i) world->Frame(1.f / 60);
    }
    void Key(SDL_Scancode sc) {
        // The down and the up each get a frame of their own, so the key is held for one whole
        // frame instead of going down and up within the same one.
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.scancode = sc;
            world->DispatchEvent(e);
            world->Frame(1.f / 60);
        }
    }
    C_ResultUI* Result() {
        // Looked up afresh on each call, and null when there is no C_GameMain or its m_ResultObj
        // is not set.
        auto* main = world->FindObjectOfType<C_GameMain>();
        return main && main->m_ResultObj ? main->m_ResultObj->GetComponent<C_ResultUI>() : nullptr;
    }
    // The death, the 4 s, and the interstitial closed by the player.
    void DieAndCloseTheAd() {
        // Setting this flag stands in for the death, so no character has to be hurt. The 252
        // frames that follow end just past the 4 s wait.
        C_PlayerDataManager::Instance()->m_ScoreSetFlg = true;
        Seconds(4.2f);
        ASSERT_TRUE(Result()->gameObject()->activeSelf());
        // An interstitial may or may not have loaded by now, so both cases are accepted. The 3.2 s
        // come before Escape because a simulated interstitial can only be closed after a set time.
        if (ads::AdService::Get().shown()) {
            Seconds(3.2f);
            Key(SDL_SCANCODE_ESCAPE);
        }
        EXPECT_FALSE(ads::AdService::Get().shown());
        Seconds(0.5f);
    }
};

}  // namespace

TEST_F(ShippedResultTest, ShowsFloorScoreAndPriceAndRaisesThePriceAfterAContinue) {
    auto* playerData = C_PlayerDataManager::Instance();
    for (int i = 0; i < 7; ++i) playerData->AddMapFloor();
    playerData->AddScore(1234);
    const int price = playerData->m_ContinueNeedCoin;  // the shipped first price
    ASSERT_GT(price, 0);
    playerData->m_BagCoin = price;
    DieAndCloseTheAd();
    C_ResultUI* r = Result();
    EXPECT_EQ(r->m_Floor->text, "7");
    // Floors cleared, said as such, and the floor the run ended on as the HUD numbers it.
    ASSERT_TRUE(r->m_FloorLabel);
    EXPECT_NE(r->m_FloorLabel->text.find("クリアしたフロア"), std::string::npos) << r->m_FloorLabel->text;
    auto* hud = C_PickUpItemMessageManager::Instance();
    ASSERT_TRUE(hud && hud->m_NowFloorMassageWindow);
    hud->NowFloorMessage();
    EXPECT_EQ(hud->m_NowFloorMassageWindow->text, "8");
    EXPECT_NE(r->m_FloorLabel->text.find("FLOOR 8 "), std::string::npos) << r->m_FloorLabel->text;
    EXPECT_EQ(r->m_Score->text, "1234");
    EXPECT_EQ(r->m_ContinueNeedCoin->text, std::to_string(price) + "Coin");
    EXPECT_EQ(r->m_HighScore->text, "ハイスコアをこえて、もっと奥へ！") << "keeps its own text";

    ASSERT_TRUE(RenderSystem::Get());
    testing_support::TempDir pictures("result-screen");
    const auto picture = testing_support::PicturePath(pictures, "result_screen.png");
    EXPECT_TRUE(world->CaptureScreenshot(picture.string()));
    EXPECT_TRUE(std::filesystem::exists(picture));

    Key(SDL_SCANCODE_RETURN);  // the focused first button: the coin continue
    EXPECT_FALSE(r->gameObject()->activeSelf());
    EXPECT_EQ(playerData->m_BagCoin, 0);
    EXPECT_TRUE(playerData->m_ContinueFlg);

    playerData->m_ContinueFlg = false;  // the floor flow revives the player
    DieAndCloseTheAd();
    EXPECT_EQ(r->m_ContinueNeedCoin->text, std::to_string(2 * price) + "Coin") << "twice after one continue";
}

// A key held since before the death acts again once the continue has revived the player, though
// the ad in between let go of everything held.
TEST_F(ShippedResultTest, AKeyHeldThroughTheAdAndTheContinueMovesThePlayerAgain) {
    auto* playerData = C_PlayerDataManager::Instance();
    playerData->m_BagCoin = 1000;
    SDL_Event right{};
    right.type = SDL_KEYDOWN;
    right.key.keysym.scancode = SDL_SCANCODE_RIGHT;
    world->DispatchEvent(right);
    Seconds(5);  // into the first floor's battle
    GameObject* player = C_CharaManager::Instance()->GetCharaObjSearch("Chara_Player1");
    ASSERT_TRUE(player);
    const float walked = player->transform()->position().x;
    player->GetComponent<C_ObjectStatus>()->m_HitPoint = 0;
    DieAndCloseTheAd();
    ASSERT_TRUE(Result()->gameObject()->activeSelf());
    Key(SDL_SCANCODE_RETURN);  // the coin continue
    ASSERT_FALSE(Result()->gameObject()->activeSelf());
    for (int i = 0; i < 600 && !player->activeInHierarchy(); ++i) Seconds(0.1f);
    ASSERT_TRUE(player->activeInHierarchy()) << "revived";
    const float revivedAt = player->transform()->position().x;
    Seconds(1);
    EXPECT_GT(player->transform()->position().x, revivedAt + 1)
        << "walked from " << walked << " to a revival at " << revivedAt << ", then stood";
}

TEST_F(ShippedResultTest, TheContinueThePlayerCanTakeIsFocusedAndAnUnaffordableOneSaysWhy) {
    auto* playerData = C_PlayerDataManager::Instance();
    const int price = playerData->GetContinueNeedCoin();
    ASSERT_GT(price, 10);
    playerData->m_BagCoin = price - 10;
    DieAndCloseTheAd();
    C_ResultUI* r = Result();
    ASSERT_TRUE(r->m_ContinueWhy && r->m_CoinContinueObj && r->m_MovieContinueObj && r->m_RetryObj);
    UISystem* ui = UISystem::Current();
    EXPECT_EQ(r->m_ContinueWhy->text, "コインがたりません（あと10コイン）");
    // The stand-in SDK has a video loaded by now: the video continue is the one to take.
    ASSERT_TRUE(RewardAdManager::Ready());
    EXPECT_EQ(ui->currentSelectedGameObject(), r->m_MovieContinueObj.get());

    r->CoinContinue();
    EXPECT_TRUE(r->gameObject()->activeSelf()) << "nothing paid, the screen stays";
    EXPECT_EQ(playerData->m_BagCoin, price - 10);
    EXPECT_EQ(r->m_ContinueWhy->text, "コインがたりません（あと10コイン）");

    // Without a video, retry; with the coins, the coin continue, and no reason shown.
    struct Case {
        int bag;
        bool testApp;
        GameObject* focus;
        const char* why;
    };
    const Case cases[] = {
        {price - 1, true, r->m_RetryObj.get(), "コインがたりません（あと1コイン）"},
        {price, true, r->m_CoinContinueObj.get(), ""},
        {price, false, r->m_CoinContinueObj.get(), ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bag);
        C_InterstitialAdManager::Instance()->m_TestAppFlg = k.testApp;
        playerData->m_BagCoin = k.bag;
        r->gameObject()->SetActive(false);
        r->gameObject()->SetActive(true);
        EXPECT_EQ(ui->currentSelectedGameObject(), k.focus);
        EXPECT_EQ(r->m_ContinueWhy->text, k.why);
    }
}
