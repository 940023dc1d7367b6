// The shipped screens drawn the way the game loop draws them (only what changed since the
// frame before, from cached pictures) look the same as the same frame drawn whole, and as it
// drawn directly (whole, every mesh tessellated, no pictures): the title, a menu, a fight, a
// boss in the fight and the result screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "ads/interstitial_ad_manager.h"
#include "base/manager_objects.h"
#include "base/player_data_manager.h"
#include "characters/chara_manager.h"
#include "combat/object_status.h"
#include "platform/ads/ads.h"
#include "platform/graphics/render_system.h"
#include "platform/render/painter.h"
#include "platform/render/render_device.h"
#include "platform/ui/ui.h"
#include "run/game_main.h"
#include "platform/render/render_test_util.h"
#include "support/frame_world.h"

using namespace eng;

namespace {

// Pixels whose colour is more than `by` levels off in some channel.
int Differing(const render::PixelImage& a, const render::PixelImage& b, int by) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4)
        for (size_t k = 0; k < 3; ++k)
            if (std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k])) > by) {
                ++n;
                break;
            }
    return n;
}

struct RedrawChangesTest : ::testing::Test {
    testing_support::ScopedDataDir data;
    std::unique_ptr<World> world;

    void SetUp() override {
        ads::AdService::Get().Reset();
        Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
        ContentErrors errors;
        Settings::Load((Resources::AssetsDir() / "settings.yaml").string(), errors);
        ASSERT_TRUE(errors.empty());
        Random::InitState(3);
        world = std::make_unique<World>(WorldConfig{});
        ManagerSceneAutoLoader::LoadManagerScene();
    }
    void TearDown() override {
        world.reset();
        ads::AdService::Get().Reset();
        Resources::ClearCache();
        Resources::SetAssetsDir("assets");
        Settings::ResetToDefaults();
    }
    RenderSystem& Render() { return *RenderSystem::Get(); }
    void Seconds(float s) {
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i) world->Frame(1.f / 60);
    }
    // Frames as the game loop draws them.
    void DrawnSeconds(float s) {
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i) {
            world->Frame(1.f / 60);
            Render().SetRedrawChanges(true);
            Render().DrawChanges();
        }
    }
    void Key(SDL_Scancode sc) {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.scancode = sc;
            world->DispatchEvent(e);
            world->Frame(1.f / 60);
            Render().DrawChanges();
        }
    }
    // The frame on the target now, against the same frame drawn whole, and drawn directly.
    // `directBound`: the mean difference (levels) from the frame drawn directly; sprites and
    // tile maps drawn from pictures in a fight differ by about 1.3 today. `staleAllowed`: pixels
    // that may differ from the frame drawn again whole; in a fight a second draw in the same
    // frame may find a tile square or sprite picture that the first one made, and draw it
    // from there instead of from its mesh.
    void ExpectTheSameAsWholeAndDirect(const std::string& screen, double directBound = 1.0,
                                       int staleAllowed = 0) {
        SCOPED_TRACE(screen);
        render::RenderDevice* device = Render().device();
        ASSERT_TRUE(device);
        const render::PixelImage shown = device->ReadPixels();
        Render().RedrawAll();
        Render().DrawChanges();
        const render::PixelImage whole = device->ReadPixels();
        Render().painter()->SetPictures(false);
        Render().SetRedrawChanges(false);
        Render().DrawChanges();
        const render::PixelImage direct = device->ReadPixels();
        Render().painter()->SetPictures(true);
        Render().SetRedrawChanges(true);
        ASSERT_EQ(shown.rgba.size(), whole.rgba.size());
        // Drawn in parts from the same pictures: nothing stale, nothing drawn twice.
        EXPECT_LE(Differing(shown, whole, 2), staleAllowed);
        EXPECT_LT(render_test::MeanDifference(shown, direct), directBound);
    }
    int64_t FramesNotDrawnWhole() { return Render().framesKept() + Render().framesDrawnInPart(); }
};

}  // namespace

TEST_F(RedrawChangesTest, TheTitleAndAMenu) {
    ASSERT_TRUE(world->LoadFirstScene("S_Title"));
    const int64_t before = FramesNotDrawnWhole();
    DrawnSeconds(4);  // speech lines typed out, faded and gone, the prompt's focus pulsing
    EXPECT_GT(FramesNotDrawnWhole(), before + 120) << "most title frames drawn in part or kept";
    ExpectTheSameAsWholeAndDirect("title");

    ASSERT_TRUE(world->LoadScene("S_TitleMenu", LoadSceneMode::Single));
    DrawnSeconds(1.5f);
    Key(SDL_SCANCODE_DOWN);  // the focus moves to the next button
    Key(SDL_SCANCODE_DOWN);
    DrawnSeconds(0.5f);
    ExpectTheSameAsWholeAndDirect("title menu");
}

TEST_F(RedrawChangesTest, AFightABossAndTheResultScreen) {
    ASSERT_TRUE(world->LoadFirstScene("S_PurroMain"));
    SDL_Event right{};
    right.type = SDL_KEYDOWN;
    right.key.keysym.scancode = SDL_SCANCODE_RIGHT;
    world->DispatchEvent(right);
    Seconds(5);  // into the first floor's battle
    DrawnSeconds(0.5f);
    ExpectTheSameAsWholeAndDirect("fight", 1.5, 900);

    GameObject* player = C_CharaManager::Instance()->GetCharaObjSearch("Chara_Player1");
    ASSERT_TRUE(player);
    C_CharaManager::Instance()->CreateChara("Chara_Boss01", "Chara_Boss01");
    GameObject* boss = C_CharaManager::Instance()->GetCharaObjSearch("Chara_Boss01");
    ASSERT_TRUE(boss);
    const Vector3 at = player->transform()->position();
    boss->transform()->SetPosition({at.x + 3, at.y + 0.5f, 0});
    DrawnSeconds(1);
    ExpectTheSameAsWholeAndDirect("boss", 1.5, 900);

    C_PlayerDataManager::Instance()->m_ScoreSetFlg = true;
    player->GetComponent<C_ObjectStatus>()->m_HitPoint = 0;
    Seconds(4.2f);
    if (ads::AdService::Get().shown()) {
        Seconds(3.2f);
        Key(SDL_SCANCODE_ESCAPE);
    }
    auto* main = world->FindObjectOfType<C_GameMain>();
    ASSERT_TRUE(main && main->m_ResultObj && main->m_ResultObj->activeSelf());
    // Its focused button pulses over the panel, a stretched picture, which a changed box takes
    // whole: the screen is drawn whole each frame for now; its pixels are checked all the same.
    DrawnSeconds(2);
    ExpectTheSameAsWholeAndDirect("result screen");
}
