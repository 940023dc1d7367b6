// The result screen of the shipped main game: its texts after a death, after a coin continue
// and a second death, and a picture of it (result_screen.png, see PicturePath).
#include <SDL.h>
#include <gtest/gtest.h>

#include "support/frame_world.h"
#include "run/game_main.h"
#include "base/manager_objects.h"
#include "platform/ads/ads.h"
#include "platform/graphics/render_system.h"

using namespace eng;

namespace {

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
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i) world->Frame(1.f / 60);
    }
    void Key(SDL_Scancode sc) {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.scancode = sc;
            world->DispatchEvent(e);
            world->Frame(1.f / 60);
        }
    }
    C_ResultUI* Result() {
        auto* main = world->FindObjectOfType<C_GameMain>();
        return main && main->m_ResultObj ? main->m_ResultObj->GetComponent<C_ResultUI>() : nullptr;
    }
    // The death, the 4 s, and the interstitial closed by the player.
    void DieAndCloseTheAd() {
        C_PlayerDataManager::Instance()->m_ScoreSetFlg = true;
        Seconds(4.2f);
        ASSERT_TRUE(Result()->gameObject()->activeSelf());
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
