// The options screen as shipped: each option applied at once, kept in the save file and shown
// again on the next visit; the links; the data reset with its confirmation.
#include "menus/option_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "audio/audio_util.h"
#include "base/run_ranking.h"
#include "support/frame_world.h"
#include "platform/app/application.h"
#include "platform/graphics/render_system.h"
#include "platform/save/save_data.h"
#include "platform/ui/ui_slider.h"

using namespace eng;
using Options = C_PlayerDataManager::C_OptionData;
using Mode = C_PlayerDataManager::EN_ControlMode;

namespace {

// Owns one run of the game: the world, its managers and the options scene loaded on top. Tests act
// through the scene's own controls and read the outcome through options(), so a restart is played
// by letting one OptionScreen go out of scope and building another.
struct OptionScreen {
    std::unique_ptr<World> world = std::make_unique<World>();
    testing_support::FrameManagers m;
    C_OptionAction* action = nullptr;

    // A new start of the game: a fresh world whose run state reads the save file, then the
    // options screen.
    explicit OptionScreen(std::function<void(C_PlayerDataManager&)> scene = {}) {
        // Any callback selects this branch, even one with an empty body. The managers are then
        // built one by one, because the run state must exist before it wakes, which the ready-made
        // set in the other branch gives no chance for.
        if (scene) {
            // The run state takes the scene's values before it wakes, as a loaded scene gives them.
            world->CreateGameObject("MainSystem")->AddComponent<TovrelEditer::C_MainSystemM>();
            m.stories = world->CreateGameObject("StoryManager")->AddComponent<C_StoryPartStoryManager>();
            m.feed = world->CreateGameObject("GameMessageManager")->AddComponent<C_GameMessageManager>();
            m.charas = world->CreateGameObject("CharaManager")->AddComponent<C_CharaManager>();
            GameObject* host = world->CreateGameObject("PlayerDataManager");
            // The inactive host holds back the wake until SetActive(true) below. Were it active
            // here, the run state would wake inside AddComponent and the callback's values would
            // come too late to count as scene values.
            host->SetActive(false);
            m.data = host->AddComponent<C_PlayerDataManager>();
            scene(*m.data);
            host->SetActive(true);
        } else {
            m = testing_support::FrameManagers::Create(*world);
        }
        // Additive loading keeps the managers created above; the options scene joins them instead
        // of replacing them.
        EXPECT_TRUE(world->LoadScene("S_OptionMenu", LoadSceneMode::Additive));
        action = world->FindObjectOfType<C_OptionAction>();
        world->RunFrames(2);
    }
    // Splits the path at its first slash: "OptionCanvas/Sound/BGM" looks for a root named
    // "OptionCanvas" and then for "Sound/BGM" below it. A root that matches by name but lacks the
    // child does not end the search; later roots and scenes are still tried, and nullptr comes
    // back when none fits.
    GameObject* Go(const std::string& path) const {
        auto slash = path.find('/');
        // Inactive roots (the confirmation) are found through the scene.
        for (int i = 0; i < world->sceneCount(); ++i)
            for (GameObject* root : world->GetSceneAt(i)->GetRootGameObjects()) {
                // Without a slash, find gave npos and substr(0, npos) is the whole path, so a
                // plain root name works here too.
                if (root->name() != path.substr(0, slash)) continue;
                if (slash == std::string::npos) return root;
                if (Transform* t = root->transform()->Find(path.substr(slash + 1))) return t->gameObject();
            }
        return nullptr;
    }
    template <class T>
    T* Get(const std::string& path) const {
        // A missing object and a missing component both give nullptr. The tests use the result
        // directly, so the paths must match the shipped scene.
        GameObject* go = Go(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // Asks for the current instance on each call. The data reset replaces the run state, and a
    // reference taken before it would belong to the old one.
    Options& options() const { return C_PlayerDataManager::Instance()->m_OptionData; }
};

// Runs against the shipped assets and settings, with a data directory of its own. Settings,
// resources and prefs are static and outlive a test, so TearDown puts each of them back for the
// next one.
struct OptionMenuTest : ::testing::Test {
    testing_support::ScopedDataDir data;
    void SetUp() override {
        // Must come before the settings are loaded, since their path is built from the assets
        // directory.
        Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
        ContentErrors errors;
        Settings::Load((Resources::AssetsDir() / "settings.yaml").string(), errors);
        ASSERT_TRUE(errors.empty());
        Prefs::Reload();
    }
    void TearDown() override {
        Settings::ResetToDefaults();
        Resources::ClearCache();
        Resources::SetAssetsDir("assets");
        // The full-screen and mute choices are kept in the prefs, so without this they would leak
        // into later tests.
        Prefs::DeleteAll();
    }
};

// One row of the restart test. The changed predicate is used both ways: it must be false before
// the change and true after it, after the restart, and again once the controls have been set up.
struct OptionCase {
    const char* name;
    std::function<void(OptionScreen&)> change;    // what the player does on the screen
    std::function<bool(const Options&)> changed;  // the setting that results
    std::function<bool(OptionScreen&)> shown;     // the control showing it on the next visit
};

// Each row has to move its setting away from the default. The switches are flipped rather than
// set, so "off" and "on" in the names hold only while the defaults are the opposite. The lambdas
// take the screen as a parameter because the change and the later look happen on two different
// screens.
const OptionCase kOptionCases[] = {
    {"music volume", [](OptionScreen& s) { s.Get<Slider>("OptionCanvas/Sound/BGM")->SetValue(0); },
     [](const Options& o) { return o.m_VolumeBGM == 0; },
     [](OptionScreen& s) { return s.Get<Slider>("OptionCanvas/Sound/BGM")->value() == 0; }},
    {"effects volume", [](OptionScreen& s) { s.Get<Slider>("OptionCanvas/Sound/SE")->SetValue(80); },
     [](const Options& o) { return o.m_VolumeSE == 80; },
     [](OptionScreen& s) { return s.Get<Slider>("OptionCanvas/Sound/SE")->value() == 80; }},
    {"screen shake off", [](OptionScreen& s) { s.Get<OnOffSwitch>("OptionCanvas/Sound/Shake")->Toggle(); },
     [](const Options& o) { return !o.m_DisplayShakeFlg; },
     [](OptionScreen& s) { return !s.Get<OnOffSwitch>("OptionCanvas/Sound/Shake")->isOn(); }},
    {"auto zoom off", [](OptionScreen& s) { s.Get<OnOffSwitch>("OptionCanvas/Sound/Zoom")->Toggle(); },
     [](const Options& o) { return !o.m_CameraAutoZoomFlg; },
     [](OptionScreen& s) { return !s.Get<OnOffSwitch>("OptionCanvas/Sound/Zoom")->isOn(); }},
    {"hit markers on", [](OptionScreen& s) { s.Get<OnOffSwitch>("OptionCanvas/Sound/HitView")->Toggle(); },
     [](const Options& o) { return o.m_HitViewFlg; },
     [](OptionScreen& s) { return s.Get<OnOffSwitch>("OptionCanvas/Sound/HitView")->isOn(); }},
    {"far camera", [](OptionScreen& s) { s.Get<Toggle>("OptionCanvas/Play/Range/Long")->SetIsOn(true); },
     [](const Options& o) { return o.m_CameraStartRange == 2; },
     [](OptionScreen& s) {
         // Looks at the middle toggle as well: the far one being on is not enough if the screen
         // still shows a second range as chosen.
         return s.Get<Toggle>("OptionCanvas/Play/Range/Long")->isOn() &&
                !s.Get<Toggle>("OptionCanvas/Play/Range/Middle")->isOn();
     }},
    {"near camera", [](OptionScreen& s) { s.Get<Toggle>("OptionCanvas/Play/Range/Short")->SetIsOn(true); },
     [](const Options& o) { return o.m_CameraStartRange == 0; },
     [](OptionScreen& s) { return s.Get<Toggle>("OptionCanvas/Play/Range/Short")->isOn(); }},
    {"manual attack", [](OptionScreen& s) { s.Get<Button>("OptionCanvas/Play/ManualAttack")->Press(); },
     [](const Options& o) { return o.m_ControlMode == Mode::ManualAttack; },
     [](OptionScreen& s) {
         // The control mode has no toggle to read. The screen shows it by placing a marker, so the
         // marker's position is compared with that of the manual attack mark.
         return s.Go("OptionCanvas/Play/ModeMarker")->transform()->position() ==
                s.Go("OptionCanvas/Play/ManualAttackMark")->transform()->position();
     }},
};

}  // namespace

// Each option: changed on the screen, in effect at once, in the save file after leaving, and
// shown again by the screen after a restart.
TEST_F(OptionMenuTest, EveryOptionIsKeptAcrossARestartAndShownAgain) {
    for (const OptionCase& c : kOptionCases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous row saved, so that the check for the file further down proves
        // that this row's own visit wrote it.
        std::filesystem::remove(data.SaveFile());
        {
            // The inner scope ends the first world before the restart, so no run state of the
            // first visit is alive when the second one reads the file.
            OptionScreen first;
            // The title applies the stored volumes before the options open.
            AudioUtil::Instance()->SetBGMVolumeParcent(first.options().m_VolumeBGM);
            AudioUtil::Instance()->SetSEVolumeParcent(first.options().m_VolumeSE);
            // The constructor has already run two frames. Going back to this step makes the next
            // frame set up the controls again, now from the mixer levels applied just above, which
            // is where the volume sliders take their values.
            first.action->m_NowProc = C_OptionAction::en_NowProc::StartEndInit;
            first.world->RunFrames(1);
            // A row whose target equals the default would pass every later check without the
            // screen having done anything, so it stops here.
            ASSERT_FALSE(c.changed(first.options())) << "the default already";
            c.change(first);
            first.world->RunFrames(1);
            EXPECT_TRUE(c.changed(first.options()));
            first.action->ReturnToModeSelect();  // no scene manager here: only the save
        }
        ASSERT_TRUE(std::filesystem::exists(data.SaveFile()));
        // The save data object outlives the world. Reloading makes it take its values from the
        // file, so the checks below cannot pass on what was merely left in memory.
        SaveData::Default().Reload();
        OptionScreen again([](C_PlayerDataManager&) {});
        EXPECT_TRUE(c.changed(again.options())) << "read back from the save file";
        // Repeats the title's step for the second start. Without it the sliders would show
        // whatever the mixer still held from the first visit rather than the kept value.
        AudioUtil::Instance()->SetBGMVolumeParcent(again.options().m_VolumeBGM);
        AudioUtil::Instance()->SetSEVolumeParcent(again.options().m_VolumeSE);
        again.action->m_NowProc = C_OptionAction::en_NowProc::StartEndInit;
        again.world->RunFrames(1);
        EXPECT_TRUE(c.shown(again)) << "the screen shows the kept value";
        // Checked a second time because setting a control raises its change event, which could
        // overwrite the stored option after it was read correctly.
        EXPECT_TRUE(c.changed(again.options())) << "showing it wrote nothing back";
    }
}

// The slider's 0 to 100 spans -80 to 10 dB, so 50 is 50 / 100 x 90 - 80 = -35 dB. The test goes
// both ways: mixer to slider during set-up, then slider to mixer at the two ends of the range.
TEST_F(OptionMenuTest, VolumesReachTheMixerAtOnceAndTheSlidersShowTheMixer) {
    OptionScreen s;
    AudioUtil* audio = AudioUtil::Instance();
    audio->SetBgmVolume(-35);
    s.action->m_NowProc = C_OptionAction::en_NowProc::StartEndInit;
    s.world->RunFrames(1);
    EXPECT_FLOAT_EQ(s.Get<Slider>("OptionCanvas/Sound/BGM")->value(), 50) << "-35 dB shows 50";
    // No frame runs between this and the next check, so the mixer must change inside the slider's
    // own event.
    s.Get<Slider>("OptionCanvas/Sound/BGM")->SetValue(0);
    EXPECT_FLOAT_EQ(audio->GetBgmVolume(), -80);
    s.Get<Slider>("OptionCanvas/Sound/SE")->SetValue(100);
    EXPECT_FLOAT_EQ(audio->GetSeVolume(), 10);
    EXPECT_FLOAT_EQ(s.options().m_VolumeSE, 100);
}

// Setting the controls from stored values raises their events; none of them may write back.
TEST_F(OptionMenuTest, SettingUpTheControlsWritesNothingBack) {
    // Both values differ from the defaults, so the set-up really has to move the controls and
    // raise their events; with default values nothing would change and the test would prove
    // little.
    OptionScreen s([](C_PlayerDataManager& d) {
        d.m_OptionData.m_DisplayShakeFlg = false;
        d.m_OptionData.m_CameraStartRange = 0;
    });
    EXPECT_FALSE(s.Get<OnOffSwitch>("OptionCanvas/Sound/Shake")->isOn()) << "flipped during set-up";
    EXPECT_FALSE(s.options().m_DisplayShakeFlg);
    // Switching the short toggle on turns the middle one off, and that raises an event as well.
    // Only a toggle turning on may choose a range.
    EXPECT_EQ(s.options().m_CameraStartRange, 0) << "the middle toggle turning off chose nothing";
    EXPECT_TRUE(s.Get<Toggle>("OptionCanvas/Play/Range/Short")->isOn());
    // A save file may exist for other reasons; what must be absent is the option key. The key is
    // looked up only when the file is there.
    EXPECT_FALSE(std::filesystem::exists(data.SaveFile()) &&
                 SaveData::Default().HasKey(C_PlayerDataManager::kOptionDataKey))
        << "nothing changed, nothing saved";
}

TEST_F(OptionMenuTest, TheWindowChoiceIsKeptInTheStoredSettings) {
    OptionScreen s;
    s.Get<OnOffSwitch>("OptionCanvas/Sound/FullScreen")->Toggle();
    EXPECT_TRUE(RenderSystem::FullscreenChoice());
    // Rereads the stored prefs, so the next check sees what was written and not just the value in
    // memory.
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt(RenderSystem::kFullScreenPref), 1);
    // The second screen is a fresh visit that must take the switch's state from the stored choice.
    // Toggling it back then covers the way from on to off.
    OptionScreen again;
    EXPECT_TRUE(again.Get<OnOffSwitch>("OptionCanvas/Sound/FullScreen")->isOn());
    again.Get<OnOffSwitch>("OptionCanvas/Sound/FullScreen")->Toggle();
    EXPECT_FALSE(RenderSystem::FullscreenChoice());
}

// The three buttons open the addresses of the build settings, and only http and https ones.
TEST_F(OptionMenuTest, LinksOpenOnlyHttpAddressesFromTheSettings) {
    struct Case {
        const char* settings;
        const char* button;
        const char* opened;  // nullptr: nothing opens
    };
    // The accepted rows show that the scheme may be in capitals and that the address is passed on
    // unchanged. The refused ones cover other schemes, an address with nothing after the scheme,
    // one with a space in it, and a link that is not set at all.
    const Case cases[] = {
        {"links: {store: 'https://purro.example/store/'}", "Store", "https://purro.example/store/"},
        {"links: {social: 'http://purro.example/social'}", "Twitter", "http://purro.example/social"},
        {"links: {privacy: 'HTTPS://purro.example/privacy'}", "Privacy", "HTTPS://purro.example/privacy"},
        {"links: {privacy: 'file:///etc/passwd'}", "Privacy", nullptr},
        {"links: {store: 'javascript:alert(1)'}", "Store", nullptr},
        {"links: {social: 'https://'}", "Twitter", nullptr},
        {"links: {store: 'https://a.example/ x'}", "Store", nullptr},
        {"links: {}", "Store", nullptr},
    };
    // One screen serves all the rows while the settings change underneath it, so the buttons must
    // look up their address when pressed, not when the scene loads.
    OptionScreen s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        ContentErrors errors;
        Settings::LoadFromText(c.settings, "settings.yaml", errors);
        ASSERT_TRUE(errors.empty());
        std::vector<std::string> opened;
        // Stands in for the system's opener, so no browser starts. It holds a reference to the
        // list and is declared after it, which means it is gone before the list is.
        ScopedURLOpener opener([&](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        LogCapture log;
        s.Get<Button>(std::string("OptionCanvas/Play/") + c.button)->Press();
        if (c.opened) {
            EXPECT_EQ(opened, std::vector<std::string>{c.opened});
        } else {
            EXPECT_TRUE(opened.empty());
            EXPECT_FALSE(log.Lines().empty()) << "a refusal is said";
        }
    }
}

TEST_F(OptionMenuTest, TheShippedLinksAreAllOpenable) {
    // SetUp loaded the shipped settings, so these are the real addresses. They go through the
    // address check alone; no button is pressed and nothing is opened.
    for (const char* key :
         {C_OptionAction::kStoreLinkKey, C_OptionAction::kTwitterLinkKey, C_OptionAction::kPrivacyLinkKey})
        EXPECT_TRUE(App::IsOpenableURL(Settings::String(key))) << key;
}

// The reset asks first; confirmed, it deletes the stored progress and the game goes on with a
// clean run state that has the manager scene's values.
TEST_F(OptionMenuTest, TheDataResetAsksThenStartsClean) {
    // These values are the baseline the reset has to return to. What is set on the run state
    // further down counts as progress and has to vanish.
    OptionScreen s([](C_PlayerDataManager& d) {
        d.m_ContinueNeedCoin = 120;  // as the manager scene sets it
        d.m_UnlockStoryList = {"Story01"};
    });
    // Kept to compare addresses after the reset; it is not read through once the reset is
    // confirmed.
    C_PlayerDataManager* old = C_PlayerDataManager::Instance();
    old->m_BagCoin = 900;
    old->m_HighScore = 4321;
    old->m_UnlockStoryList.push_back("Story02");
    old->m_OptionData.m_DisplayShakeFlg = false;
    old->m_InputBindings = "Fire: [key:X]\n";
    old->m_Ranking = {{4321, 6, "Purro_Flame", "2026-05-01"}, {800, 2, "Purro01", "2026-05-02"}};
    // Puts the progress into the save data. The two key checks that follow matter: without them,
    // the later checks that the keys are gone would also pass if nothing had ever been saved.
    old->PlayerDataSave();
    ASSERT_TRUE(SaveData::Default().HasKey(RunRanking::kSaveKey));
    // The window choice and the mute are kept outside the save data, so deleting the saved keys
    // alone would not reset them.
    RenderSystem::SetFullscreenChoice(true);
    AudioUtil::Instance()->MuteOn();
    ASSERT_TRUE(SaveData::Default().HasKey(C_PlayerDataManager::kBagCoinKey));

    s.Get<Button>("OptionCanvas/DataReset")->Press();
    EXPECT_TRUE(s.Go("ResetConfirm")->activeSelf()) << "asks first";
    EXPECT_EQ(UISystem::Current()->currentSelectedGameObject(), s.Go("ResetConfirm/Panel/No"))
        << "the safe choice has the focus";
    s.Get<Button>("ResetConfirm/Panel/No")->Press();
    EXPECT_FALSE(s.Go("ResetConfirm")->activeSelf());
    EXPECT_EQ(C_PlayerDataManager::Instance()->m_BagCoin, 900) << "cancelled: nothing lost";
    EXPECT_TRUE(SaveData::Default().HasKey(C_PlayerDataManager::kBagCoinKey));

    // Starts before the reset is confirmed, so the two log checks near the end cover the reset
    // itself as well as the frames after it.
    LogCapture log;
    s.Get<Button>("OptionCanvas/DataReset")->Press();
    s.Get<Button>("ResetConfirm/Panel/Yes")->Press();
    // No frame has run since the button was pressed, so the replacement must be made within the
    // press itself.
    C_PlayerDataManager* fresh = C_PlayerDataManager::Instance();
    ASSERT_NE(fresh, nullptr) << "a run state at once, in the same frame";
    EXPECT_NE(fresh, old);
    EXPECT_FALSE(SaveData::Default().HasKey(C_PlayerDataManager::kBagCoinKey));
    EXPECT_FALSE(SaveData::Default().HasKey(C_PlayerDataManager::kOptionDataKey));
    EXPECT_EQ(fresh->m_BagCoin, 0);
    EXPECT_EQ(fresh->m_HighScore, 0);
    // Story01 came from the scene and Story02 was added in play. Only the first may remain: an
    // empty list would lose the scene's value, and both would keep old progress.
    EXPECT_EQ(fresh->m_UnlockStoryList, std::vector<std::string>{"Story01"}) << "the scene's list again";
    EXPECT_EQ(fresh->m_ContinueNeedCoin, 120) << "the scene's values stay";
    EXPECT_TRUE(fresh->m_OptionData.m_DisplayShakeFlg);
    EXPECT_TRUE(fresh->m_InputBindings.empty());
    EXPECT_TRUE(fresh->m_Ranking.empty()) << "the ranking the dialog names";
    EXPECT_FALSE(SaveData::Default().HasKey(RunRanking::kSaveKey));
    EXPECT_FALSE(fresh->m_DataInitFlg);
    EXPECT_FALSE(RenderSystem::FullscreenChoice()) << "the dialog lists the window too";
    EXPECT_EQ(Prefs::GetInt("Mute", 0), 0) << "and the sound";
    EXPECT_FALSE(s.Go("ResetConfirm")->activeSelf());

    // Lets anything the reset put off to later frames happen. The new run state must still be the
    // current one afterwards, and the screen must have set its controls again.
    s.world->RunFrames(3);
    EXPECT_EQ(C_PlayerDataManager::Instance(), fresh);
    EXPECT_TRUE(s.Get<OnOffSwitch>("OptionCanvas/Sound/Shake")->isOn()) << "the screen shows the defaults";
    EXPECT_FALSE(log.Contains("is nothing"));
    EXPECT_FALSE(log.Contains("duplicated"));
    EXPECT_NEAR(AudioUtil::Instance()->GetBGMVolumeParcent(), 50, 0.01) << "default volume in effect";

    // The old progress never comes back, even when the game quits now.
    s.world.reset();
    // The world has just been destroyed, as on quitting. Reloading shows whether anything saved
    // the old coins on the way out; a missing key reads as the default 0.
    SaveData::Default().Reload();
    EXPECT_EQ(SaveData::Default().LoadInt(C_PlayerDataManager::kBagCoinKey, 0), 0);
}
