// The shipped pause menu, in process: retry from the first floor, the volumes, and the key
// settings opened over the run, whose new bindings the run takes at once.
#include <gtest/gtest.h>

#include "audio/audio_util.h"
#include "base/player_data_manager.h"
#include "hud/main_game_menu.h"
#include "input/input_manager.h"
#include "menus/key_config_menu.h"
#include "run/game_main.h"
#include "platform/engine.h"
#include "platform/input/input_test_util.h"
#include "platform/save/save_data.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_slider.h"
#include "support/shipped_world.h"

using namespace eng;
using input_test::Key;

namespace {

// Drives the pause menu of the main game scene inside the test process. SetUp seeds the random
// generator, loads the scene, runs half a second of it and keeps the scene's menu switch in sw;
// the tests then open the menu with Escape and act on it through its buttons, sliders, focus or
// raw input events. Nothing advances by itself: an event takes effect through the frames run after
// it, so each check depends on the Frame, Tap or Seconds calls before it.
struct PauseMenuPlay : ::testing::Test, testing_support::ShippedWorld {
    C_MainGameMenuSwitch* sw = nullptr;

    void SetUp() override {
        Random::InitState(5);
        ASSERT_TRUE(Load("S_PurroMain"));
        Seconds(0.5f);
        sw = world->FindObjectOfType<C_MainGameMenuSwitch>();
        ASSERT_NE(sw, nullptr);
    }
    // Gives null both when nothing stands at the path and when the object there has no T, so
    // callers assert on the result before using it.
    template <class T>
    T* Get(const std::string& path) {
        GameObject* go = Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // The press and the release each get their own frame; sent within one frame, the key could be
    // up again before anything saw it held.
    void Tap(SDL_Scancode sc) {
        world->DispatchEvent(Key(sc, true));
        world->Frame(1.f / 60);
        world->DispatchEvent(Key(sc, false));
        world->Frame(1.f / 60);
    }
    // Escape toggles the menu, so this expects it closed; the tests tap the same key again to
    // close it.
    void Open() {
        Tap(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(sw->IsOpen());
    }
};

}  // namespace

TEST_F(PauseMenuPlay, RetryStartsANewRunFromTheFirstFloor) {
    auto* run = C_PlayerDataManager::Instance();
    // A score and a floor other than zero, so that the zeros checked after the retry show a real
    // reset.
    run->AddScore(500);
    run->SetMapFloor(3);
    Open();
    auto* retry = Get<Button>("GameMenu/Panel/Retry");
    ASSERT_NE(retry, nullptr);
    retry->Press();
    // Checked before another frame runs, so Press itself has to set time going again.
    EXPECT_EQ(Time::timeScale(), 1) << "the new run is not paused";
    Seconds(2.5f);  // the loading screen's wait and the load
    run = C_PlayerDataManager::Instance();
    EXPECT_EQ(run->m_Score, 0);
    EXPECT_EQ(run->m_MapFloor, 0);
    EXPECT_FALSE(run->m_GameOverFlg);
    // Looked up again, since sw was found in the scene as it stood before the retry loaded it
    // anew.
    auto* again = world->FindObjectOfType<C_MainGameMenuSwitch>();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->IsOpen());
}

TEST_F(PauseMenuPlay, TheSlidersShowAndSetTheVolumesAndTheOptionsKeepThem) {
    // Set before the menu opens, so the sliders have to take their values from the mixer. The two
    // levels differ, which would show BGM and SE being swapped.
    AudioUtil::Instance()->SetBGMVolumeParcent(30);
    AudioUtil::Instance()->SetSEVolumeParcent(70);
    Open();
    auto* bgm = Get<Slider>("GameMenu/Panel/BGM");
    auto* se = Get<Slider>("GameMenu/Panel/SE");
    ASSERT_TRUE(bgm && se);
    EXPECT_NEAR(bgm->value(), 30, 0.5) << "the mixer's level";
    EXPECT_NEAR(se->value(), 70, 0.5);
    bgm->SetValue(80);
    se->SetValue(10);
    // No frame runs between SetValue and these checks: the slider's change has to reach the mixer
    // within the call.
    EXPECT_NEAR(AudioUtil::Instance()->GetBGMVolumeParcent(), 80, 0.01) << "at once";
    EXPECT_NEAR(AudioUtil::Instance()->GetSEVolumeParcent(), 10, 0.01);
    Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_FALSE(sw->IsOpen());
    // The options are read only after the menu has closed, which is when the new levels have to be
    // in them.
    const auto& o = C_PlayerDataManager::Instance()->m_OptionData;
    EXPECT_EQ(o.m_VolumeBGM, 80);
    EXPECT_EQ(o.m_VolumeSE, 10);
    // Kept in the save file when the menu closed.
    SaveData::Default().Reload();
    const std::string stored = SaveData::Default().LoadString(C_PlayerDataManager::kOptionDataKey, "");
    EXPECT_NE(stored.find("80"), std::string::npos) << stored;
}

TEST_F(PauseMenuPlay, TheKeySettingsOpenOverTheMenuAndTheRunTakesANewBinding) {
    Open();
    auto* open = Get<Button>("GameMenu/Panel/KeyConfig");
    ASSERT_NE(open, nullptr);
    open->Press();
    world->Frame(1.f / 60);
    world->Frame(1.f / 60);
    auto* keys = world->FindObjectOfType<C_KeyConfigMenu>();
    ASSERT_NE(keys, nullptr) << "the settings lie over the menu";
    // The panel is hidden but still there: Find has to return inactive objects too for this line
    // to work.
    EXPECT_FALSE(Find("GameMenu/Panel")->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0) << "the run stays paused";

    // J jumps from now on; P is bound too, and pressing it does not close the menu.
    keys->ListenFor("Jump");
    // The tap following ListenFor is taken as the new binding, so the two calls have to stay in
    // this order for each action.
    Tap(SDL_SCANCODE_J);
    keys->ListenFor("Zoom");
    Tap(SDL_SCANCODE_P);
    EXPECT_TRUE(sw->IsOpen());
    Tap(SDL_SCANCODE_ESCAPE);  // the settings' back, not the menu's
    world->Frame(1.f / 60);
    EXPECT_EQ(world->FindObjectOfType<C_KeyConfigMenu>(), nullptr);
    EXPECT_TRUE(sw->IsOpen()) << "back closes the settings only";
    EXPECT_TRUE(Find("GameMenu/Panel")->activeSelf());
    // Focus returns to the button that opened the settings, so a player on keys or pad goes on
    // from the same place.
    EXPECT_EQ(UISystem::Current()->currentSelectedGameObject(), Find("GameMenu/Panel/KeyConfig"));

    // With the settings gone, the same key now reaches the menu and closes it.
    Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_FALSE(sw->IsOpen());
    auto* input = world->FindObjectOfType<C_InputManager>();
    ASSERT_TRUE(input && input->m_InputPlayerAct);
    EXPECT_TRUE(input->m_InputPlayerAct->Jump->HasBinding(BindingSource::Key(SDL_SCANCODE_J)));
    EXPECT_TRUE(input->m_InputPlayerAct->Zoom->HasBinding(BindingSource::Key(SDL_SCANCODE_P)));
    // HasBinding shows only that the binding is stored; a real key event shows that the running
    // game listens to it. IsPressed is read before the release is sent, while J is still held.
    world->DispatchEvent(Key(SDL_SCANCODE_J, true));
    world->Frame(1.f / 60);
    EXPECT_TRUE(input->m_InputPlayerAct->Jump->IsPressed()) << "the run's controls hear it";
    world->DispatchEvent(Key(SDL_SCANCODE_J, false));
    world->Frame(1.f / 60);
}

// Down walks the items in the order they stand, around to the first; the sliders included.
TEST_F(PauseMenuPlay, DownWalksEveryItemInOrder) {
    Open();
    UISystem* ui = UISystem::Current();
    ASSERT_EQ(ui->currentSelectedGameObject(), Find("GameMenu/Panel/Continue"));
    ui->SetFocusVisible(true);
    // The walk starts on Continue, so the list begins with the item after it and ends with
    // Continue itself: the sixth move is the one that proves the wrap from last to first.
    for (const char* next : {"Retry", "BGM", "SE", "KeyConfig", "ReturnToModeSelect", "Continue"}) {
        ui->Navigate(MoveDirection::Down);
        EXPECT_EQ(ui->currentSelectedGameObject(), Find(std::string("GameMenu/Panel/") + next)) << next;
    }
}

// The hint under the menu names the keys of the device in use, switching as the player does.
TEST_F(PauseMenuPlay, TheHintNamesTheKeysOfTheDeviceInUse) {
    Open();
    auto* hint = Get<RichText>("GameMenu/Panel/Hint");
    ASSERT_NE(hint, nullptr);
    world->Frame(1.f / 60);
    EXPECT_EQ(hint->text, "Esc / P でゲームにもどる");
    world->DispatchEvent(input_test::PadAdded(41));
    // The pad being added is followed by a stick pushed to 0.9, so that the pad is really in use
    // when the hint is read. Both events carry the same id, 41.
    world->DispatchEvent(input_test::PadAxis(41, SDL_CONTROLLER_AXIS_RIGHTX, 0.9f));
    world->Frame(1.f / 60);
    world->Frame(1.f / 60);
    EXPECT_EQ(hint->text, "Startボタンでゲームにもどる") << "the pad's own start button";
    world->DispatchEvent(input_test::Finger(SDL_FINGERDOWN, 3, 100, 700));
    world->Frame(1.f / 60);
    world->DispatchEvent(input_test::Finger(SDL_FINGERUP, 3, 100, 700));
    world->Frame(1.f / 60);
    // Read after the finger has lifted: the touch wording stays until another device is used.
    EXPECT_EQ(hint->text, "「ゲームにもどる」をタップ");
    Tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(hint->text, "Esc / P でゲームにもどる") << "back on the keyboard";
}

// The controls line of a run names the bindings as they stand, a rebound key by its new name.
TEST_F(PauseMenuPlay, TheControlsLineNamesTheKeysAsBound) {
    auto* input = world->FindObjectOfType<C_InputManager>();
    ASSERT_TRUE(input && input->m_InputPlayerAct);
    // The line is built from the bindings at the time of the call, so it has to be asked for again
    // after a change.
    std::string line = C_GameMain::ControlsHint(false);
    EXPECT_NE(line.find("Space・W・↑でジャンプ"), std::string::npos) << line;
    EXPECT_NE(line.find("Zで攻撃"), std::string::npos) << line;
    // Clearing first removes Space, W and the up arrow together. With K merely added, Space would
    // still be named and the check for its absence would fail.
    input->m_InputPlayerAct->Jump->ClearBindings();
    input->m_InputPlayerAct->Jump->AddBinding(BindingSource::Key(SDL_SCANCODE_K));
    line = C_GameMain::ControlsHint(false);
    EXPECT_NE(line.find("Kでジャンプ"), std::string::npos) << line;
    EXPECT_EQ(line.find("Space"), std::string::npos) << line;
    // A brace left in the line would mean a placeholder that no key name had replaced.
    EXPECT_EQ(line.find('{'), std::string::npos) << "every key named: " << line;
}
