// The menu sounds of the shipped game: every screen the UI drives ticks when the focus moves,
// chimes when a choice is taken and sounds the way back, through the effects mixer.
#include "audio/menu_sounds.h"

#include <gtest/gtest.h>

#include "audio/audio_util.h"
#include "menus/key_config_menu.h"
#include "platform/engine.h"
#include "platform/input/input_test_util.h"
#include "platform/ui/ui.h"
#include "support/shipped_world.h"

using namespace eng;
using input_test::Key;

namespace {

struct MenuSoundsTest : ::testing::Test, testing_support::ShippedWorld {
    C_MenuSounds* sounds = nullptr;
    void Open(const std::string& scene) {
        // A failed ASSERT in this helper returns from Open only. The calling test goes on, so a
        // failure here can be followed by others.
        ASSERT_TRUE(Load(scene));
        Seconds(0.2f);
        // Looked up again on each Open, because a pointer from the scene before may no longer be
        // valid.
        sounds = world->FindObjectOfType<C_MenuSounds>();
        ASSERT_NE(sounds, nullptr) << "the manager scene carries the menu sounds";
    }
    // The key of the sound a key press made, or "" when it made none.
    std::string SoundOf(SDL_Scancode sc) {
        // Compares the counter before and after, since LastPlayed alone could still name an older
        // sound. Press and release get a frame each, so the next call is seen as a new press.
        const int before = sounds->PlayedCount();
        world->DispatchEvent(Key(sc, true));
        world->Frame(1.f / 60);
        world->DispatchEvent(Key(sc, false));
        world->Frame(1.f / 60);
        if (sounds->PlayedCount() == before) return "";
        EXPECT_EQ(sounds->PlayedCount(), before + 1) << "one sound a press";
        return sounds->LastPlayed();
    }
    bool Playing(const std::string& key) {
        // Matches by key alone and accepts a record of either type on any target; records whose
        // source is gone are skipped.
        for (auto& d : AudioUtil::Instance()->_audioDataLst)
            if (d.key == key && d.source && d.source->isPlaying()) return true;
        return false;
    }
};

}  // namespace

TEST_F(MenuSoundsTest, TheTitleMenuTicksChimesAndTheOptionsSoundTheWayBack) {
    Open("S_TitleMenu");
    EXPECT_EQ(SoundOf(SDL_SCANCODE_DOWN), "UI_Cursor");
    EXPECT_TRUE(Playing("UI_Cursor")) << "through AudioUtil, as every effect";
    EXPECT_EQ(SoundOf(SDL_SCANCODE_UP), "UI_Cursor");
    EXPECT_EQ(SoundOf(SDL_SCANCODE_A), "") << "a key the menu does not use";

    Open("S_OptionMenu");
    EXPECT_EQ(SoundOf(SDL_SCANCODE_RIGHT), "UI_Cursor") << "the music slider moves";
    EXPECT_EQ(SoundOf(SDL_SCANCODE_ESCAPE), "UI_Cancel");
    EXPECT_TRUE(Playing("UI_Cancel"));
}

TEST_F(MenuSoundsTest, ChoicesChimeOnEveryScreenThatTakesThem) {
    Open("S_TitleMenu");
    EXPECT_EQ(SoundOf(SDL_SCANCODE_RETURN), "UI_Confirm") << "ゲームスタート";

    Open("S_KeyConfigMenu");
    auto* keys = world->FindObjectOfType<C_KeyConfigMenu>();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(SoundOf(SDL_SCANCODE_RETURN), "UI_Confirm") << "追加 starts listening";
    // While the menu listens, J is taken as the new binding, which counts as a choice.
    EXPECT_EQ(SoundOf(SDL_SCANCODE_J), "UI_Confirm") << "a key heard and bound";
    // Listening is started by a direct call here, so the Escape that follows is the first press
    // SoundOf sees.
    keys->ListenFor("Jump");
    EXPECT_EQ(SoundOf(SDL_SCANCODE_ESCAPE), "UI_Cancel") << "listening given up";
}

TEST_F(MenuSoundsTest, ThePauseMenuSoundsWhileTheGameStandsStill) {
    // A fixed seed makes the random parts of the run the same each time.
    Random::InitState(2);
    Open("S_PurroMain");
    EXPECT_EQ(SoundOf(SDL_SCANCODE_ESCAPE), "") << "opening the pause is no menu choice";
    // The menu checks below mean something only while the game is stopped, hence the ASSERT. Input
    // and sounds must work although scaled time does not advance.
    ASSERT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(SoundOf(SDL_SCANCODE_DOWN), "UI_Cursor");
    EXPECT_TRUE(Playing("UI_Cursor")) << "at time scale 0";
    EXPECT_EQ(SoundOf(SDL_SCANCODE_ESCAPE), "UI_Cancel") << "back to the game";
    EXPECT_EQ(Time::timeScale(), 1);
}
