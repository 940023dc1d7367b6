/*
 * Tests a whole run of the main game, from its start through the result screen to the ways on:
 * coin continue, video continue, retry and return to the menu. The world is built from small
 * scenes written into a temporary assets folder, with a simulated ad service whose times are
 * short. Managers load first and outlive the scene changes, so the tests reach them through
 * Instance() and set or read their state directly. A death is played by setting a flag on the
 * player data and letting frames pass, which means that hit points stay untouched unless the code
 * under test changes them.
 */
#include "run/game_main.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ads/interstitial_ad_manager.h"
#include "ads/reward_ad_manager.h"
#include "audio/audio_util.h"
#include "combat/object_status.h"
#include "floors/map_system_manager.h"
#include "support/frame_world.h"
#include "base/manager_objects.h"
#include "base/scene_manager.h"
#include "messages/pickup_message_manager.h"
#include "input/input_manager.h"
#include "input/touch_controls.h"
#include "platform/ads/ads.h"
#include "platform/app/application.h"
#include "platform/graphics/camera_follow.h"
#include "weapons/weapon_manager.h"

using namespace eng;
using testing_support::ScopedDataDir;

namespace {

// The values are picked so that changes show. m_OldLevel starts at 3 so that its reset to 0 can be
// seen, and a price of 100 with a rate of 1 gives 200 after one coin continue. LoadingUI and
// PickUpCanvas start inactive, so finding them later means that something switched them on.
const char* kManagerScene = R"(name: S_Manager
objects:
  - name: MainSystem
    components:
      - type: TovrelEditer.C_MainSystemM
  - name: Managers
    components:
      - type: DontDestroyManager
        m_DontDestroyObjList: [Managers, LoadingUI, PickUpCanvas, AdsManager]
      - type: C_SceneManager
        m_LoadingUI: LoadingUI
        m_LoadingUISlider: { path: LoadingUI/Bar, component: Slider }
      - type: C_PlayerDataManager
        m_ContinueNeedCoin: 100
        m_ContinueNeedCoinUpRate: 1
        m_StartCharaEvolutionName: Purro
      - type: C_CharaManager
        m_EvolutionCharaDataBaseMasterList:
          m_EvolutionCharaList:
            - { m_Name: Purro, m_NameJP: プロ }
      - type: C_MapSystemManager
        m_OldLevel: 3
      - type: C_WeaponManager
      - type: C_GameMessageManager
        m_TextPushTimerMax: 1
      - type: C_PickUpItemMessageManager
        m_CanvasObj: PickUpCanvas
      - type: C_StoryPartStoryManager
  - name: LoadingUI
    active: false
    children:
      - name: Bar
        components:
          - type: Slider
  - name: PickUpCanvas
    active: false
  - name: AdsManager
    components:
      - type: C_InterstitialAdManager
  - name: RewardAdManager
    components:
      - type: RewardAdManager
)";

// GameMain stands at x 1 and StartPoint at x -4, so a test can tell which of the two an object was
// placed at. The result screen starts inactive and opens only after a death.
const char* kMainScene = R"(name: S_PurroMain
objects:
  - name: Camera
    tag: MainCamera
    components:
      - type: Camera
      - type: CameraFollow
        followSmoothness: 0.5
  - name: GameMain
    position: [1, 2, 0]
    components:
      - type: C_GameMain
        m_StartPoint: StartPoint
        m_BulletAllObj: BulletAll
        m_CharaAllObj: CharaAll
        m_MapWallObj: MapWall
        m_ClearMapObj: ClearMap
        m_ResultObj: Result
  - name: StartPoint
    position: [-4, 1.5, 0]
  - name: BulletAll
  - name: CharaAll
  - name: MapWall
  - name: ClearMap
  - name: Result
    active: false
    components:
      - type: C_ResultUI
)";

// Full hit points of 10, so a character that a continue has set to 0 is easy to tell from one it
// left alone.
const char* kPlayer = R"(name: Chara_Player1
tag: Chara_Player
components:
  - type: C_CharaEvolutionStatus
  - type: C_ObjectStatus
    m_HitPointMAX: 10
    m_HitPoint: 10
)";

// SetUp writes the assets, points the settings and resources at them and loads the manager scene,
// but not the main scene. A test calls StartRun itself and can put leftovers into the managers
// before that.
struct GameMainTest : ::testing::Test {
    ScopedDataDir data;
    testing_support::TempDir assets;
    std::unique_ptr<World> world;

    void SetUp() override {
        assets.Write("settings.yaml",
                     "start_scene: S_Title\ntags: [Chara_Player]\nads:\n  app_id: test-app\n"
                     "  interstitial_unit: test-interstitial\n  rewarded_unit: test-rewarded\n");
        std::filesystem::create_directories(assets.path() / "Resources");
        // The temporary folder takes the place of the shipped assets, so the real audio has to be
        // copied in for the music checks.
        std::filesystem::copy(std::filesystem::path(PURRO_SOURCE_ASSETS) / "Resources/Audio",
                              assets.path() / "Resources/Audio", std::filesystem::copy_options::recursive);
        ads::AdService::Get().Reset();
        // At 60 frames a second an ad loads in 12 frames, an interstitial can be closed after 30
        // and a video pays its reward after 60. The waits in the tests are chosen around these
        // numbers.
        ads::Simulation sim;
        sim.loadSeconds = 0.2f;
        sim.interstitialClosableAfter = 0.5f;
        sim.rewardSeconds = 1;
        ads::AdService::Get().SetSimulation(sim);
        // This flag is static and would otherwise still hold the previous test's value, while the
        // ad service has just been reset.
        RewardAdManager::rewardBasedEventHandlersSet = false;
        assets.Write("Scenes/S_Manager.yaml", kManagerScene);
        assets.Write("Scenes/S_PurroMain.yaml", kMainScene);
        assets.Write("Scenes/S_TitleMenu.yaml", "name: S_TitleMenu\nobjects: []\n");
        assets.Write("Scenes/S_Title.yaml", "name: S_Title\nobjects: []\n");
        assets.Write("Resources/Prefab/Chara/Chara_Player1.yaml", kPlayer);
        assets.Write("Resources/Prefab/GO_InputManager.yaml",
                     "name: GO_InputManager\ncomponents:\n  - type: C_InputManager\n");
        ContentErrors errors;
        Settings::Load((assets.path() / "settings.yaml").string(), errors);
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
        Resources::SetAssetsDir(assets.path());
        world = std::make_unique<World>();
        ManagerSceneAutoLoader::LoadManagerScene();
    }
    void TearDown() override {
        // The world goes first, while the ad service, the cache and the settings its objects may
        // use are still in place.
        world.reset();
        ads::AdService::Get().Reset();
        Resources::ClearCache();
        Resources::SetAssetsDir("assets");
        Settings::ResetToDefaults();
    }

    C_PlayerDataManager* Data() { return C_PlayerDataManager::Instance(); }
    // Null when no such character is alive, which the return to the menu relies on as its check.
    GameObject* Player() { return C_CharaManager::Instance()->GetCharaObjSearch("Chara_Player1"); }
    C_ResultUI* Result() {
        auto* main = world->FindObjectOfType<C_GameMain>();
        return main && main->m_ResultObj ? main->m_ResultObj->GetComponent<C_ResultUI>() : nullptr;
    }
    void StartRun() {
        // A failed ASSERT leaves only this helper, not the test that called it, and the same holds
        // for the other helpers. The single frame lets the objects of the new scene start.
        ASSERT_TRUE(world->LoadFirstScene("S_PurroMain"));
        world->RunFrames(1);
    }
    // The player's death, then the 4 s until the result screen.
    void DieAndWaitForResult() {
        // The 250 frames are about 4.17 s, just past the 4 s wait. The player object is neither
        // hurt nor switched off by this.
        Data()->m_ScoreSetFlg = true;
        for (int i = 0; i < 250; ++i) world->Frame(1.f / 60);
        ASSERT_NE(Result(), nullptr);
        ASSERT_TRUE(Result()->gameObject()->activeSelf());
    }
    void Seconds(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) world->Frame(1.f / 60);
    }
    // The player closes the interstitial shown with the result screen.
    void CloseInterstitial() {
        ASSERT_TRUE(ads::AdService::Get().shown());
        EXPECT_EQ(ads::AdService::Get().shown()->kind, ads::AdKind::Interstitial);
        // 0.6 s is 36 frames, past the 30 after which the interstitial can be closed.
        Seconds(0.6f);
        ASSERT_TRUE(ads::AdService::Get().Close());
        Seconds(0.1f);
    }
    // The first BGM entry with this key decides. A track that is not in the list also gives false,
    // so a false alone does not prove that it was stopped.
    static bool Playing(const std::string& key) {
        for (auto& d : AudioUtil::Instance()->_audioDataLst)
            if (d.key == key && d.audioType == AudioUtil::AudioType::BGM)
                return d.source && d.source->isPlaying();
        return false;
    }
    // Gives up quietly after 300 frames, or 5 s, so callers check the scene name themselves.
    void RunUntilScene(const std::string& name) {
        for (int i = 0; i < 300 && world->GetActiveScene()->name() != name; ++i) world->Frame(1.f / 60);
    }
};

}  // namespace

TEST_F(GameMainTest, RunStartHandsOverTheSceneAndCreatesTheFoundPlayer) {
    // These leftovers are set before the run starts: the message has to survive, while the score
    // and the game over flag have to be cleared.
    C_GameMessageManager::Instance()->CreateGameMessage("earlier");
    Data()->m_Score = 77;
    Data()->m_GameOverFlg = true;
    StartRun();

    GameObject* player = Player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->parent(), world->Find("CharaAll"));
    Vector3 p = player->transform()->position();
    EXPECT_FLOAT_EQ(p.x, -4);
    EXPECT_FLOAT_EQ(p.y, 1.5f);

    EXPECT_EQ(C_WeaponManager::Instance()->m_BulletParent.get(), world->Find("BulletAll"));
    EXPECT_EQ(C_MapSystemManager::Instance()->m_MapWall.get(), world->Find("MapWall"));
    EXPECT_EQ(C_MapSystemManager::Instance()->m_ClearMapAll.get(), world->Find("ClearMap"));
    // The manager scene set this to 3, so 0 can only come from the start of the run.
    EXPECT_EQ(C_MapSystemManager::Instance()->m_OldLevel, 0);
    EXPECT_EQ(C_CharaManager::Instance()->m_CharaParent.get(), world->Find("CharaAll"));
    EXPECT_EQ(Data()->m_ResultObj.get(), Result()->gameObject());
    EXPECT_EQ(Data()->m_LastCheckpoint.get(), world->Find("StartPoint"));
    EXPECT_EQ(Data()->m_PlayerEvolutionStatus.get(), player->GetComponent<C_CharaEvolutionStatus>());
    ASSERT_NE(Data()->GetNowCharaEvolution(), nullptr)
        << "the starting form, applied after the player exists";
    EXPECT_EQ(Data()->GetNowCharaEvolution()->m_Name, "Purro");
    EXPECT_EQ(Data()->m_Score, 0);
    EXPECT_FALSE(Data()->m_GameOverFlg);

    auto* follow = CameraFollow::Instance();
    ASSERT_EQ(follow->CameraTargets().size(), 1u);
    EXPECT_EQ(follow->CameraTargets()[0].target.get(), player->transform());
    // With a smoothness of 0.5 a camera that only followed would still be on its way after one
    // frame, so the exact -4 shows a jump.
    EXPECT_FLOAT_EQ(follow->FollowPosition().x, -4) << "the camera is reset onto the player at once";

    auto inputs = world->FindObjectsOfType<C_InputManager>();
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0]->Player1.get(), player);
    EXPECT_FLOAT_EQ(inputs[0]->transform()->position().x, 1) << "made where the run start stands";
    // The input manager belongs to the run's scene and not to the persistent objects, so it goes
    // away with the run.
    EXPECT_EQ(inputs[0]->gameObject()->scene(), world->GetActiveScene());

    // Find returns nothing for an inactive object, so here and below it serves as a check for what
    // is visible.
    EXPECT_TRUE(world->Find("PickUpCanvas")) << "the pick-up windows are shown";
    EXPECT_EQ(C_GameMessageManager::Instance()->m_MessageList,
              (std::vector<std::string>{"earlier", "DODネットワークに侵入成功しました。",
                                        C_GameMain::ControlsHint(purro::TouchScreenPresent())}))
        << "the opening lines come after what was queued before";
}

TEST_F(GameMainTest, ResultScreenOpensWithTheRunsProgressSavedAndPickUpsHidden) {
    StartRun();
    Data()->AddScore(1234);
    for (int i = 0; i < 7; ++i) Data()->AddMapFloor();
    Data()->m_BagCoin = 42;
    DieAndWaitForResult();
    EXPECT_FALSE(world->Find("PickUpCanvas"));
    // The default of -1 tells a key that was never saved from a saved 0.
    EXPECT_EQ(SaveData::Default().LoadInt("m_HighScore", -1), 1234);
    EXPECT_EQ(SaveData::Default().LoadInt("m_HighFloor", -1), 7);
    EXPECT_EQ(SaveData::Default().LoadInt("m_BagCoin", -1), 42);
}

TEST_F(GameMainTest, CoinContinueWithExactlyThePriceLeavesNothingAndRaisesTheNextPrice) {
    StartRun();
    Data()->m_BagCoin = 100;
    DieAndWaitForResult();
    GameObject* player = Player();
    player->SetActive(false);  // a dead player waits inactive under the container
    // The copy is made from an inactive player, so it has to be switched on by hand. It stands for
    // an enemy under CharaAll, the container that a continue clears.
    GameObject* enemy = world->Instantiate(player, world->Find("CharaAll")->transform());
    enemy->SetActive(true);
    GameObject* spawned = world->Instantiate(player);  // a spawner's character, elsewhere
    spawned->SetActive(true);

    // The price of 100 takes the coins from 100 to 0, so having exactly the price is enough. The
    // count goes to 1 and the next price to 200.
    Result()->CoinContinue();
    EXPECT_EQ(Data()->m_BagCoin, 0);
    EXPECT_EQ(Data()->m_ContinueCount, 1);
    EXPECT_EQ(Data()->GetContinueNeedCoin(), 200);
    EXPECT_FALSE(Data()->m_GameOverFlg);
    EXPECT_TRUE(Data()->m_ContinueFlg);
    EXPECT_FALSE(Result()->gameObject()->activeSelf());
    EXPECT_TRUE(world->Find("PickUpCanvas"));
    // The continue reaches the inactive player as well and sets its hit points to 0. It does not
    // revive anyone itself, it only leaves m_ContinueFlg set for that.
    EXPECT_FLOAT_EQ(player->GetComponent<C_ObjectStatus>()->m_HitPoint, 0);
    EXPECT_FLOAT_EQ(enemy->GetComponent<C_ObjectStatus>()->m_HitPoint, 0);
    EXPECT_FLOAT_EQ(spawned->GetComponent<C_ObjectStatus>()->m_HitPoint, 10) << "not under the container";
}

TEST_F(GameMainTest, CoinContinueWithoutEnoughCoinsDoesNothing) {
    StartRun();
    // One coin short of the price of 100, the nearest case that must be refused.
    Data()->m_BagCoin = 99;
    DieAndWaitForResult();
    Result()->CoinContinue();
    EXPECT_EQ(Data()->m_BagCoin, 99);
    EXPECT_EQ(Data()->m_ContinueCount, 0);
    EXPECT_TRUE(Data()->m_GameOverFlg);
    EXPECT_FALSE(Data()->m_ContinueFlg);
    EXPECT_TRUE(Result()->gameObject()->activeSelf());
    // Still 10, so a refused continue must not touch the characters either.
    EXPECT_FLOAT_EQ(Player()->GetComponent<C_ObjectStatus>()->m_HitPoint, 10);
}

TEST_F(GameMainTest, RetryStartsAFreshRunAndForgetsQueuedMessages) {
    StartRun();
    DieAndWaitForResult();
    // A Ref turns false once its object is destroyed, so it can be tested safely across the scene
    // change where a plain pointer would dangle.
    Ref<GameObject> firstPlayer(Player());
    C_GameMessageManager::Instance()->CreateGameMessage("stale");
    Result()->Retry();
    EXPECT_TRUE(C_GameMessageManager::Instance()->m_MessageList.empty());
    EXPECT_TRUE(world->Find("LoadingUI")) << "behind the loading screen";
    // Ends as soon as the old player is gone, or after 5 s. The extra frame below lets the new
    // scene start and create its player.
    for (int i = 0; i < 300 && firstPlayer; ++i) world->Frame(1.f / 60);
    EXPECT_FALSE(firstPlayer);
    world->RunFrames(1);
    EXPECT_EQ(world->GetActiveScene()->name(), "S_PurroMain");
    ASSERT_NE(Player(), nullptr) << "a new player for the new run";
    EXPECT_EQ(C_CharaManager::Instance()->m_CharaObjList.size(), 2u);
    EXPECT_FALSE(Data()->m_GameOverFlg);
    auto& q = C_GameMessageManager::Instance()->m_MessageList;
    // The new run may have queued its own opening lines by now, so only the old message is counted
    // instead of expecting an empty queue.
    EXPECT_EQ(std::count(q.begin(), q.end(), "stale"), 0);
}

TEST_F(GameMainTest, ReturnToModeSelectGoesToTheTitleMenu) {
    StartRun();
    DieAndWaitForResult();
    C_GameMessageManager::Instance()->CreateGameMessage("stale");
    Result()->ReturnToModeSelect();
    EXPECT_TRUE(C_GameMessageManager::Instance()->m_MessageList.empty());
    RunUntilScene("S_TitleMenu");
    EXPECT_EQ(world->GetActiveScene()->name(), "S_TitleMenu");
    // The player goes with its scene, while the player data manager checked next is kept across
    // scenes.
    EXPECT_EQ(Player(), nullptr);
    EXPECT_NE(Data(), nullptr) << "the run state outlives the run";
}

TEST_F(GameMainTest, TheTwoDirectWaysBackToTheTitleSkipTheLoadingScreen) {
    StartRun();
    // The component is put on a new object in code, since the test scenes have none of this type.
    // The load must have been asked for by the time ButtonPush returns.
    auto* back = world->CreateGameObject("Back")->AddComponent<C_ReturnToTitle>();
    back->ButtonPush();
    EXPECT_NE(back->m_Async, nullptr);
    EXPECT_FALSE(world->Find("LoadingUI"));
    RunUntilScene("S_Title");
    EXPECT_EQ(world->GetActiveScene()->name(), "S_Title");

    auto* timer = world->CreateGameObject("Timer")->AddComponent<C_GameTimer>();
    // The timer lives in S_Title, the very scene that it loads again, so it will be destroyed
    // during the test and has to be watched through a Ref.
    Ref<C_GameTimer> alive(timer);
    // 0.5 s is 30 frames. After 20 of them about a third of a second has passed, so no load may
    // have been asked for yet.
    timer->m_CountTimer = 0.5f;
    world->RunFrames(20);
    EXPECT_EQ(timer->m_Async, nullptr);
    while (alive && alive->m_CountTimer >= 0) world->Frame(1.f / 60);
    ASSERT_TRUE(alive);
    EXPECT_NE(alive->m_Async, nullptr) << "asked in the frame the count runs out";
    EXPECT_FALSE(world->Find("LoadingUI"));
    for (int i = 0; i < 120 && alive; ++i) world->Frame(1.f / 60);
    EXPECT_FALSE(alive) << "the title was loaded again, replacing the timer's scene";
}

TEST_F(GameMainTest, TheRunPlaysStageOneAndTheResultComesWithAnInterstitial) {
    // Played before the run starts, so the test can see that the start silences other music and
    // not just adds its own.
    AudioUtil::Instance()->Play("title", AudioUtil::AudioType::BGM);
    StartRun();
    EXPECT_TRUE(Playing("stage1"));
    EXPECT_FALSE(Playing("title")) << "the other music is stopped";
    world->RunFrames(30);  // the interstitial has loaded meanwhile
    Data()->m_ScoreSetFlg = true;
    // 3.9 s and then 4.1 s enclose the 4 s wait: no ad before it and exactly one after it.
    Seconds(3.9f);
    EXPECT_EQ(ads::AdService::Get().shows(), 0);
    Seconds(0.2f);
    EXPECT_EQ(ads::AdService::Get().shows(), 1);
    ASSERT_TRUE(ads::AdService::Get().shown());
    EXPECT_EQ(ads::AdService::Get().shown()->kind, ads::AdKind::Interstitial);
    EXPECT_TRUE(Result()->gameObject()->activeSelf()) << "opened right after the ask";
}

TEST_F(GameMainTest, RetryStopsBothStageTracksEvenWhenOnlyOnePlays) {
    StartRun();
    // Playing and stopping it leaves stage2 silent before the retry, so stopping a track that is
    // not playing must do no harm and must not keep stage1 from being stopped.
    AudioUtil::Instance()->Play("stage2", AudioUtil::AudioType::BGM);
    AudioUtil::Instance()->Stop("stage2", AudioUtil::AudioType::BGM);
    ASSERT_TRUE(Playing("stage1"));
    DieAndWaitForResult();
    Result()->Retry();
    EXPECT_FALSE(Playing("stage1"));
    EXPECT_FALSE(Playing("stage2"));
}

TEST_F(GameMainTest, AVideoContinueCostsNothingAndKeepsTheCount) {
    StartRun();
    // Less than the price of 100, so this continue cannot have been paid for with coins.
    Data()->m_BagCoin = 30;
    world->RunFrames(30);
    DieAndWaitForResult();
    // The interstitial has to be out of the way before the video, or the check on the shown ad
    // would see the wrong one.
    CloseInterstitial();
    Result()->MovieContinue();
    ASSERT_TRUE(ads::AdService::Get().shown());
    EXPECT_EQ(ads::AdService::Get().shown()->kind, ads::AdKind::RewardedVideo);
    // Half of the 1 s video. The next 0.7 s bring it to 1.2 s, past the point where the reward is
    // paid.
    Seconds(0.5f);
    EXPECT_TRUE(Result()->gameObject()->activeSelf()) << "nothing until the reward";
    Seconds(0.7f);  // watched to the end: the reward, and the video closes by itself
    EXPECT_FALSE(ads::AdService::Get().shown());
    EXPECT_FALSE(Result()->gameObject()->activeSelf());
    EXPECT_TRUE(Data()->m_ContinueFlg);
    EXPECT_FALSE(Data()->m_GameOverFlg);
    EXPECT_EQ(Data()->m_BagCoin, 30);
    // Only coin continues raise the count, so the next coin price stays at its first value.
    EXPECT_EQ(Data()->m_ContinueCount, 0);
}

// Two separate reasons for a refusal are tried one after the other. In both the result screen
// stays open and the run is not continued.
TEST_F(GameMainTest, VideoContinueDoesNothingWithAdsOffOrNoVideo) {
    StartRun();
    world->RunFrames(30);
    DieAndWaitForResult();
    CloseInterstitial();
    // The flag sits on the interstitial manager, yet it holds back the rewarded video too. It is
    // cleared again so that the second half tests only the missing video.
    C_InterstitialAdManager::Instance()->m_TestAppFlg = true;
    Result()->MovieContinue();
    EXPECT_FALSE(ads::AdService::Get().shown());
    C_InterstitialAdManager::Instance()->m_TestAppFlg = false;
    // The network is cut before the loaded ads are dropped, so no new video can be fetched in
    // their place.
    App::SetReachabilityOverride(NetworkReachability::NotReachable);
    ads::AdService::Get().Reset();  // no video loaded any more
    Result()->MovieContinue();
    // Gives a video that arrives late the time to show up and continue the run by mistake.
    Seconds(2);
    // TearDown does not clear this override, so it is lifted here, or later tests would run
    // without a network.
    App::SetReachabilityOverride(std::nullopt);
    EXPECT_TRUE(Result()->gameObject()->activeSelf());
    EXPECT_FALSE(Data()->m_ContinueFlg);
}
