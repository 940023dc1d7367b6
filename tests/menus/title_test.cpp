/*
 * Exercises the title's components without loading a scene: the tests add them to bare objects,
 * run a few frames and read the outcome from the mixer, the labels or a renderer. The managers are
 * built with the world, and the title takes its volumes from their run state. AudioUtil is reached
 * as a single shared instance, which is where the tests look up levels and playing music.
 */
#include "menus/title.h"

#include <gtest/gtest.h>

#include "audio/audio_util.h"
#include "support/frame_world.h"
#include "input/touch_controls.h"
#include "messages/game_message_manager.h"
#include "platform/content/texts.h"
#include "platform/input/input_test_util.h"
#include "platform/graphics/renderer.h"
#include "platform/app/screen.h"
#include "platform/graphics/sprite_renderer.h"

using namespace eng;

namespace {

// Member order matters: the data directory is in place before the world and is released after it,
// and the managers are created in a world that already exists. All of them are built before SetUp,
// so the assets directory is set only after the managers are there.
struct TitleTest : ::testing::Test {
    testing_support::ScopedDataDir data;
    void SetUp() override {
        Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
        ContentErrors errors;
        Settings::Load((Resources::AssetsDir() / "settings.yaml").string(), errors);
        ASSERT_TRUE(errors.empty());
    }
    void TearDown() override {
        Settings::ResetToDefaults();
        // The world goes before the resource cache is cleared, so no live object is left using a
        // cached resource.
        world.reset();
        Resources::ClearCache();
        Resources::SetAssetsDir("assets");
    }
    std::unique_ptr<World> world = std::make_unique<World>();
    testing_support::FrameManagers m = testing_support::FrameManagers::Create(*world);

    // Only the first music entry with this key is judged. An entry without a source counts as not
    // playing, and so does an unknown key.
    static bool Playing(const std::string& key) {
        for (auto& d : AudioUtil::Instance()->_audioDataLst)
            if (d.key == key && d.audioType == AudioUtil::AudioType::BGM)
                return d.source && d.source->isPlaying();
        return false;
    }
};

}  // namespace

TEST_F(TitleTest, TheStoredVolumesApplyOnTheFirstFrameOncePerVisit) {
    // Two different values, so that swapping music and effects would be noticed.
    m.data->m_OptionData.m_VolumeBGM = 20;
    m.data->m_OptionData.m_VolumeSE = 70;
    auto* title = world->CreateGameObject("Title")->AddComponent<C_TitleMain>();
    EXPECT_EQ(title->m_NowProc, C_TitleMain::en_NowProc::Create);
    world->RunFrames(1);
    EXPECT_EQ(title->m_NowProc, C_TitleMain::en_NowProc::Main);
    EXPECT_NEAR(AudioUtil::Instance()->GetBGMVolumeParcent(), 20, 0.01);
    EXPECT_NEAR(AudioUtil::Instance()->GetSEVolumeParcent(), 70, 0.01);
    EXPECT_NEAR(AudioUtil::Instance()->GetBgmVolume(), -62, 0.01) << "20 % is 20 / 100 x 90 - 80 dB";
    EXPECT_TRUE(Playing("title"));

    // The stored value changes while the title is already in Main. The mixer staying at 20 shows
    // that the volumes are applied in the Create step only, so a later change of the level is not
    // overwritten by the title.
    m.data->m_OptionData.m_VolumeBGM = 90;
    world->RunFrames(5);
    EXPECT_NEAR(AudioUtil::Instance()->GetBGMVolumeParcent(), 20, 0.01) << "not every frame";
}

TEST_F(TitleTest, TheTitleMenuKeepsTheTitleMusicWithoutARestart) {
    world->CreateGameObject("Title")->AddComponent<C_TitleMain>();
    // Lets the music move on from its start; at position 0 a restart could not be told from
    // playing on.
    world->RunFrames(30);
    auto* record = [&]() -> AudioUtil::AudioData* {
        for (auto& d : AudioUtil::Instance()->_audioDataLst)
            if (d.key == "title") return &d;
        return nullptr;
    }();
    ASSERT_NE(record, nullptr);
    float at = record->source->time();
    EXPECT_GT(at, 0.f);
    world->CreateGameObject("TitleMenu")->AddComponent<C_TitleMenuMain>();
    world->RunFrames(1);
    EXPECT_TRUE(Playing("title"));
    EXPECT_GE(record->source->time(), at) << "went on, not from the start";
}

TEST_F(TitleTest, TheVersionLabelShowsVAndTheBuildsVersion) {
    auto* label = world->CreateGameObject("Version")->AddComponent<RichText>();
    auto* version = label->gameObject()->AddComponent<C_VersionText>();
    version->m_VersionText = label;
    world->RunFrames(1);
    EXPECT_EQ(label->text, "v" + std::string(App::Version()));
    // rfind with position 0 can match only at the very start, so this is a test for the prefix
    // "v0.".
    EXPECT_EQ(label->text.rfind("v0.", 0), 0u) << label->text;
}

TEST_F(TitleTest, TextLayersPutTheirRendererIntoTheirLayerEveryFrame) {
    GameObject* go = world->CreateGameObject("Text");
    auto* r = go->AddComponent<SpriteRenderer>();
    auto* layer = go->AddComponent<C_TextLayer>();
    layer->LayerName = "Front";
    layer->SortingOrder = 7;
    EXPECT_EQ(r->sortingLayerName(), "Default") << "nothing before the first frame";
    world->RunFrames(1);
    EXPECT_EQ(r->sortingLayerName(), "Front");
    EXPECT_EQ(r->sortingOrder(), 7);
    // Moves the renderer away from the layer's order by hand. That it is back at 7 one frame later
    // shows the layer writes its values again and does not stop after the first frame.
    r->SetSortingOrder(1);
    world->RunFrames(1);
    EXPECT_EQ(r->sortingOrder(), 7);
}

TEST_F(TitleTest, TheStartLineFitsTheDevice) {
    GameObject* go = world->CreateGameObject("TitleMain");
    auto* title = go->AddComponent<C_TitleMain>();
    auto* label = world->CreateGameObject("Start")->AddComponent<RichText>();
    label->SetTextId("title.start");
    title->m_StartText = label;
    title->m_DesktopStartTextId = "title.start_desktop";
    // The argument says whether a touch screen is present, so both answers can be checked on one
    // machine.
    EXPECT_EQ(title->StartTextId(true), "") << "a touch screen keeps the touch line";
    EXPECT_EQ(title->StartTextId(false), "title.start_desktop");
    world->RunFrames(1);
    // This machine's answer decides which line shows; either is one of the two texts.
    const std::string shown = label->GetText();
    EXPECT_TRUE(shown == Texts::Get("title.start") || shown == Texts::Get("title.start_desktop")) << shown;
    EXPECT_EQ(shown, Texts::Get(purro::TouchScreenPresent() ? "title.start" : "title.start_desktop"));
    // From here on the line depends on the device in use, which is expected only where no touch
    // screen exists.
    if (purro::TouchScreenPresent()) return;
    // Without a touch screen the line follows the device the player picks up.
    world->DispatchEvent(input_test::PadAdded(5));
    world->DispatchEvent(input_test::PadButton(5, SDL_CONTROLLER_BUTTON_Y, true));
    world->RunFrames(1);
    EXPECT_EQ(label->GetText(), "Aボタンでスタート");
    // A key press hands the line back to the keyboard, so the switch works in both directions.
    world->DispatchEvent(input_test::Key(SDL_SCANCODE_SPACE, true));
    world->RunFrames(1);
    EXPECT_EQ(label->GetText(), Texts::Get("title.start_desktop"));
}
