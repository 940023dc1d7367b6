// The in-game menu: opened and closed by Escape, P, a pad's start button and a lost window
// focus; the game stands still while it is open; the way back to the title menu. And the
// on-screen control layout of the chosen control mode.
#include "hud/main_game_menu.h"

#include <gtest/gtest.h>

#include "audio/audio_util.h"
#include "base/scene_manager.h"
#include "support/frame_world.h"
#include "hud/control_mode_select.h"
#include "platform/input/input_test_util.h"
#include "platform/ui/ui_slider.h"

using namespace eng;
using input_test::Key;

namespace {

// The pad is announced and its button pressed under this one id, so the press belongs to a pad the
// input already knows.
constexpr SDL_JoystickID kMenuPad = 31;

// Holds a world with a menu panel, the switch that opens it and a scene manager with its loading
// screen. The order of the members matters: they are built from top to bottom, and the managers
// are created inside the world declared above them.
struct InGameMenuTest : ::testing::Test {
    testing_support::ScopedDataDir data;
    std::unique_ptr<World> world = std::make_unique<World>();
    testing_support::FrameManagers m = testing_support::FrameManagers::Create(*world);
    GameObject* panel = nullptr;
    GameObject* loading = nullptr;
    C_MainGameMenuSwitch* sw = nullptr;

    void SetUp() override {
        // The time scale is global and these tests pause it, so it is set to 1 here and again in
        // TearDown; a test that ends while paused would otherwise freeze the next one.
        Time::SetTimeScale(1);
        loading = world->CreateGameObject("LoadingUI");
        // Starts hidden, because a visible loading screen counts as a running load and keeps the
        // menu shut.
        loading->SetActive(false);
        auto* scenes = world->CreateGameObject("SceneManager")->AddComponent<C_SceneManager>();
        scenes->m_LoadingUI = loading;
        scenes->m_LoadingUISlider = world->CreateGameObject("Bar")->AddComponent<Slider>();
        panel = world->CreateGameObject("GameMenu");
        panel->SetActive(false);
        panel->AddComponent<C_MainGameManuMain>();
        sw = world->CreateGameObject("MainUIManager")->AddComponent<C_MainGameMenuSwitch>();
        sw->m_MenuPanelObj = panel;
        // Lets the new components go through their first frame before a test sends events.
        world->RunFrames(1);
    }
    void TearDown() override { Time::SetTimeScale(1); }

    // ev makes the press when given true and the release when given false. Each gets a frame of
    // its own, so the press is seen before the release, and the next Press starts from a key that
    // is up.
    void Press(const std::function<SDL_Event(bool)>& ev) {
        world->DispatchEvent(ev(true));
        world->RunFrames(1);
        world->DispatchEvent(ev(false));
        world->RunFrames(1);
    }
    static SDL_Event FocusLost() {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        return e;
    }
};

}  // namespace

TEST_F(InGameMenuTest, EachMenuKeyOpensAndClosesItAndTheGameStandsStill) {
    world->DispatchEvent(input_test::PadAdded(kMenuPad));
    struct Case {
        const char* name;
        std::function<SDL_Event(bool)> ev;
    };
    const Case cases[] = {
        {"Escape", [](bool d) { return Key(SDL_SCANCODE_ESCAPE, d); }},
        {"P", [](bool d) { return Key(SDL_SCANCODE_P, d); }},
        {"pad start", [](bool d) { return input_test::PadButton(kMenuPad, SDL_CONTROLLER_BUTTON_START, d); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Press(c.ev);
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_EQ(Time::timeScale(), 0);
        float t = Time::time();
        world->RunFrames(30);
        // An exact comparison holds here, since at scale 0 the 30 frames add nothing to the game
        // time.
        EXPECT_EQ(Time::time(), t) << "no game time passes";
        // The same key closes the menu again, which also leaves the next case a closed menu and
        // running time.
        Press(c.ev);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_EQ(Time::timeScale(), 1);
    }
    EXPECT_FALSE(Key(SDL_SCANCODE_A, true).key.repeat) << "sanity";
    Press([](bool d) { return Key(SDL_SCANCODE_A, d); });
    EXPECT_FALSE(panel->activeSelf()) << "other keys do nothing";
}

TEST_F(InGameMenuTest, TheMenusOwnButtonsCloseItWithoutReopening) {
    sw->MenuOpen();
    world->RunFrames(1);
    panel->GetComponent<C_MainGameManuMain>()->ContinueGame();
    // Several frames pass, so a late reopening would show.
    world->RunFrames(3);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1);
    // Opening and closing twice leaves time running.
    for (int i = 0; i < 2; ++i) {
        // If closing brought back a scale noted while the game was paused, time would end at 0
        // here instead of 1.
        sw->MenuToggle();
        world->RunFrames(1);
        sw->MenuToggle();
        world->RunFrames(1);
    }
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(InGameMenuTest, ALostWindowFocusOpensItButNeverClosesIt) {
    world->DispatchEvent(FocusLost());
    world->RunFrames(1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0);
    // A handler that toggled would close the menu on this second event.
    world->DispatchEvent(FocusLost());
    world->RunFrames(1);
    EXPECT_TRUE(panel->activeSelf()) << "still open";
}

TEST_F(InGameMenuTest, NothingOpensOnceTheRunIsOverOrWhileALoadRuns) {
    m.data->m_GameOverFlg = true;
    Press([](bool d) { return Key(SDL_SCANCODE_ESCAPE, d); });
    world->DispatchEvent(FocusLost());
    world->RunFrames(1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1);
    // Cleared before the loading screen is shown, so that the load alone has to keep the menu
    // shut.
    m.data->m_GameOverFlg = false;
    loading->SetActive(true);
    world->DispatchEvent(FocusLost());
    world->RunFrames(1);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(InGameMenuTest, BackToTheTitleMenuRunsTimeStopsTheStageMusicAndDropsQueuedMessages) {
    AudioUtil* audio = AudioUtil::Instance();
    audio->Play("stage2", AudioUtil::AudioType::BGM, nullptr, false, true);
    m.feed->CreateGameMessage("まだ表示されていない");
    sw->MenuOpen();
    world->RunFrames(1);
    ASSERT_EQ(Time::timeScale(), 0);
    // No frame runs after this call, so the checks below see what it does by itself, before any
    // later update.
    panel->GetComponent<C_MainGameManuMain>()->ReturnToModeSelect();
    EXPECT_EQ(Time::timeScale(), 1) << "the title menu never starts paused";
    EXPECT_TRUE(m.feed->m_MessageList.empty());
    bool playing = false;
    for (auto& d : audio->_audioDataLst)
        if (d.key == "stage2" && d.source) playing = playing || d.source->isPlaying();
    EXPECT_FALSE(playing);
    EXPECT_TRUE(loading->activeSelf()) << "the scene change to the title menu began";
}

// ---------------------------------------------------------------- control mode layouts

TEST_F(InGameMenuTest, TheControlModeShowsItsLayoutAndNoneAfterGameOver) {
    GameObject* autoLayout = world->CreateGameObject("AutoAttackControls");
    GameObject* manualLayout = world->CreateGameObject("ManualAttackControls");
    auto* select = world->CreateGameObject("ControlMode")->AddComponent<C_ControlModeSelect>();
    select->m_AutoAttackObj = autoLayout;
    select->m_ManualAttackObj = manualLayout;
    world->RunFrames(1);
    EXPECT_TRUE(autoLayout->activeSelf());
    EXPECT_FALSE(manualLayout->activeSelf());
    // Only the stored option changes; the selector has to notice it in the next frame without
    // being told.
    m.data->m_OptionData.m_ControlMode = C_PlayerDataManager::EN_ControlMode::ManualAttack;
    world->RunFrames(1);
    EXPECT_FALSE(autoLayout->activeSelf());
    EXPECT_TRUE(manualLayout->activeSelf());
    m.data->m_GameOverFlg = true;
    world->RunFrames(1);
    EXPECT_FALSE(autoLayout->activeSelf());
    EXPECT_FALSE(manualLayout->activeSelf());
}
