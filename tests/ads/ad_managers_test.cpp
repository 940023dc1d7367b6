// The game's ad managers: the rewarded video behind the continue, the interstitial at the end
// of a run, their reloads and offline retries.
#include <gtest/gtest.h>

#include "support/scoped_assets.h"
#include "ads/interstitial_ad_manager.h"
#include "ads/reward_ad_manager.h"
#include "platform/ads/ads_fixture.h"

namespace {

using eng::ads::AdKind;

// Runs the real managers against a simulated ad service in a world whose frames the test advances
// itself. The frame step is a parameter so that a derived fixture can cover long waits in fewer
// frames.
class AdManagersTest : public ads_test::AdsTest {
protected:
    explicit AdManagersTest(float step = 1.f / 60.f) : AdsTest(step) {
        // The flag is static and outlives a single test. Left true, it would keep the next manager
        // from subscribing, and rewards would not reach it.
        RewardAdManager::rewardBasedEventHandlersSet = false;  // the service forgot them
    }

    RewardAdManager* Reward() {
        auto* m = world->CreateGameObject("RewardAdManager")->AddComponent<RewardAdManager>();
        return m;
    }
    C_InterstitialAdManager* Interstitial() {
        return world->CreateGameObject("AdsManager")->AddComponent<C_InterstitialAdManager>();
    }
    // Tests for a shown ad first, because there may be none on screen to read the kind from.
    static bool Showing(AdKind kind) { return service().shown() && service().shown()->kind == kind; }
};

// ---------------------------------------------------------------- the rewarded video

TEST_F(AdManagersTest, ContinueWithNoVideoLoadedDoesNothing) {
    // Loads take half a second here, which the later waits are measured against.
    Simulate(0.5f);
    Reward();
    world->RunFrames(1);  // the first load is under way
    int continues = 0;
    RewardAdManager::Show([&] { ++continues; });
    // Far longer than the load, so a press that had been remembered would have shown the video by
    // now.
    Seconds(6);
    EXPECT_FALSE(service().shown());
    EXPECT_EQ(continues, 0);
    EXPECT_EQ(service().shows(), 0);
    RewardAdManager::Show([&] { ++continues; });  // the player may press again later
    EXPECT_TRUE(Showing(AdKind::RewardedVideo));
}

TEST_F(AdManagersTest, WatchingToTheEndContinuesOnceAndLoadsTheNextVideo) {
    Simulate(0.5f);
    RewardAdManager* m = Reward();
    Seconds(0.6f);
    // An assertion rather than an expectation, since the rest of the test needs a loaded video.
    ASSERT_TRUE(m->rewardBasedVideo && m->rewardBasedVideo->IsLoaded());
    EXPECT_EQ(m->adUnitId, "test-rewarded-purro") << "the build setting";
    int continues = 0;
    RewardAdManager::Show([&] { ++continues; });
    ASSERT_TRUE(Showing(AdKind::RewardedVideo));
    // Brackets the reward between 4.9 s and 5.1 s of viewing: not yet given at the first check,
    // given once at the second.
    Seconds(4.9f);
    EXPECT_EQ(continues, 0);
    Seconds(0.2f);
    EXPECT_EQ(continues, 1);
    EXPECT_FALSE(service().shown());
    Seconds(3);  // the close reloads at once, the reconnect routine asks again after 1 s
    EXPECT_EQ(continues, 1) << "exactly once";
    EXPECT_TRUE(m->rewardBasedVideo->IsLoaded()) << "the next video is ready";
    EXPECT_EQ(service().shows(), 1);
}

TEST_F(AdManagersTest, AVideoClosedBeforeTheRewardRunsNoHandler) {
    Simulate(0.5f);
    RewardAdManager* m = Reward();
    Seconds(0.6f);
    int continues = 0;
    RewardAdManager::Show([&] { ++continues; });
    // Three seconds is short of the roughly five a reward takes, so Escape closes the video
    // unrewarded.
    Seconds(3);
    Key(SDL_SCANCODE_ESCAPE);
    // Runs past the moment the reward would have come and leaves time for the reload.
    Seconds(5);
    EXPECT_EQ(continues, 0);
    EXPECT_TRUE(m->rewardBasedVideo->IsLoaded()) << "a new video loaded after the close";
}

TEST_F(AdManagersTest, OfflineTheVideoIsAskedForEverySecondUntilTheNetworkIsBack) {
    Simulate(0.5f);
    eng::App::SetReachabilityOverride(eng::NetworkReachability::NotReachable);
    RewardAdManager* m = Reward();
    // Just past the 0.5 s load, so the first request has failed but the one-second retry is not
    // yet due.
    Seconds(0.55f);  // the first load failed
    ASSERT_EQ(service().loadRequests(), 1);
    Seconds(4);
    EXPECT_EQ(service().loadRequests(), 1) << "no load while offline; only the reachability is polled";
    eng::App::SetReachabilityOverride(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
    // A full second contains one poll, wherever in its cycle the network came back.
    Seconds(1);
    EXPECT_EQ(service().loadRequests(), 2) << "within a second of the network coming back";
    Seconds(0.6f);
    EXPECT_TRUE(m->rewardBasedVideo->IsLoaded());
}

TEST_F(AdManagersTest, AFailedLoadIsRetriedAfterASecond) {
    Simulate(0.5f, 1);  // no fill
    Reward();
    // The load fails at 0.5 s and the retry is due at about 1.5 s, so the counts are read at 0.55
    // s and 1.55 s.
    Seconds(0.55f);
    EXPECT_EQ(service().loadRequests(), 1);
    Seconds(1);
    EXPECT_EQ(service().loadRequests(), 2);
}

TEST_F(AdManagersTest, TheHandlersAreSubscribedOncePerProcess) {
    Simulate(0);
    Reward();
    world->RunFrames(2);
    EXPECT_TRUE(RewardAdManager::rewardBasedEventHandlersSet);
    EXPECT_EQ(eng::ads::RewardBasedVideoAd::Instance().OnAdRewarded.size(), 1u);
    // Asks again directly. A second subscription would run the reward handler twice for one video.
    RewardAdManager::instance->RequestRewardBasedVideo();
    EXPECT_EQ(eng::ads::RewardBasedVideoAd::Instance().OnAdRewarded.size(), 1u);
}

TEST_F(AdManagersTest, ASecondRewardManagerRemovesItself) {
    RewardAdManager* first = Reward();
    RewardAdManager* second = Reward();
    EXPECT_EQ(RewardAdManager::instance.get(), first);
    EXPECT_EQ(first->gameObject()->scene(), world->dontDestroyOnLoadScene());
    // Destruction takes effect during a frame, and the reference then tests false. The raw pointer
    // second must not be used after that.
    eng::Ref<eng::GameObject> gone(second->gameObject());
    world->RunFrames(1);
    EXPECT_FALSE(gone);
    EXPECT_EQ(RewardAdManager::instance.get(), first);
}

// ---------------------------------------------------------------- the interstitial

TEST_F(AdManagersTest, InitialisesTheSdkAndLoadsTheFirstInterstitial) {
    Simulate(0.5f);
    C_InterstitialAdManager* m = Interstitial();
    // Checked before a frame has run, so the SDK must be initialised while the component is being
    // added.
    EXPECT_TRUE(eng::ads::MobileAds::IsInitialized());
    EXPECT_EQ(eng::ads::MobileAds::ApplicationId(), "test-app-purro");
    EXPECT_EQ(m->android_Interstitial, "test-interstitial-purro");
    ASSERT_TRUE(m->interstitial);
    EXPECT_EQ(m->request.testDevices, std::vector<std::string>{"SIMULATOR"});
    Seconds(0.5f);
    EXPECT_TRUE(m->interstitial->IsLoaded());
}

TEST_F(AdManagersTest, ALoadedInterstitialIsShownAndTheNextOneLoadedAfterItCloses) {
    Simulate(0.5f);
    C_InterstitialAdManager* m = Interstitial();
    Seconds(0.5f);
    m->InterstitialShow();
    ASSERT_TRUE(Showing(AdKind::Interstitial));
    // The first attempt succeeded, so no retry was counted.
    EXPECT_EQ(m->reShowCount, 0);
    Seconds(3);
    Key(SDL_SCANCODE_ESCAPE);
    world->RunFrames(1);
    EXPECT_FALSE(service().shown());
    EXPECT_FALSE(m->is_close_interstitial) << "released and replaced";
    Seconds(0.5f);
    EXPECT_TRUE(m->interstitial->IsLoaded());
    m->InterstitialShow();
    EXPECT_TRUE(Showing(AdKind::Interstitial));
}

TEST_F(AdManagersTest, AnInterstitialThatLoadsHalfASecondLateIsStillShown) {
    // Ready at 1.0 s but asked for at 0.5 s. Retries every 0.1 s bridge the gap with about five of
    // the ten allowed, and the count is back at 0 once the ad shows.
    Simulate(1.0f);
    C_InterstitialAdManager* m = Interstitial();
    Seconds(0.5f);
    m->InterstitialShow();  // the run ends half a second before the ad is ready
    EXPECT_FALSE(service().shown());
    EXPECT_TRUE(m->IsInvoking());
    Seconds(0.6f);
    EXPECT_TRUE(Showing(AdKind::Interstitial));
    EXPECT_EQ(m->reShowCount, 0);
}

TEST_F(AdManagersTest, TenRetriesThenTheRunEndsWithoutAnAd) {
    // The load takes 5 s, far beyond the one second that ten retries cover.
    Simulate(5);
    C_InterstitialAdManager* m = Interstitial();
    world->RunFrames(1);
    m->InterstitialShow();
    int highest = m->reShowCount;
    // 90 frames at 1/60 s are 1.5 s, enough for all ten retries. The count is sampled every frame
    // because it returns to 0 on giving up, so its final value alone would not show how far it
    // got.
    for (int i = 0; i < 90; ++i) {
        world->RunFrames(1);
        highest = std::max(highest, m->reShowCount);
    }
    EXPECT_EQ(highest, 10) << "10 retries 0.1 s apart";
    EXPECT_EQ(m->reShowCount, 0) << "given up";
    EXPECT_FALSE(m->IsInvoking());
    Seconds(5);
    EXPECT_TRUE(m->interstitial->IsLoaded());
    EXPECT_FALSE(service().shown()) << "a late load is not shown by itself";
}

TEST_F(AdManagersTest, TheTestFlagShowsNoInterstitial) {
    Simulate(0);
    C_InterstitialAdManager* m = Interstitial();
    // Set after the component was added, so the flag has to be honoured at the time of showing.
    m->m_TestAppFlg = true;
    world->RunFrames(2);
    // With an ad ready, only the flag can explain that nothing is shown.
    ASSERT_TRUE(m->interstitial->IsLoaded());
    m->InterstitialShow();
    EXPECT_FALSE(m->IsInvoking());
    // Outlasts the one-second retry window, in case a retry was queued after all.
    Seconds(2);
    EXPECT_EQ(service().shows(), 0);
}

TEST_F(AdManagersTest, TheTestFlagIsAnEditorField) {
    eng::ContentErrors errors;
    auto t = eng::Resources::ParseTemplate(
        "name: AdsManager\ncomponents:\n  - type: C_InterstitialAdManager\n    m_TestAppFlg: true\n"
        "    android_Interstitial: other-unit\n  - type: C_VideoADSManager\n",
        "AdsManager.yaml", errors);
    ASSERT_TRUE(t) << (errors.empty() ? "" : errors[0].ToString());
    auto* go = world->Instantiate(t->root());
    auto* m = go->GetComponent<C_InterstitialAdManager>();
    EXPECT_TRUE(m->m_TestAppFlg);
    EXPECT_EQ(m->interstitial->adUnitId(), "other-unit") << "an editor value wins over the setting";
    // Absent from the template, so this is the component's default.
    EXPECT_EQ(m->m_AdsRate, 500);
    EXPECT_EQ(C_VideoADSManager::Instance()->GetResult(), "");
}

// Steps of 0.05 s make a minute 1200 frames instead of 3600, which keeps the 30-second polls cheap
// to simulate.
class InterstitialOffline : public AdManagersTest {
protected:
    InterstitialOffline() : AdManagersTest(0.05f) {}
};

TEST_F(InterstitialOffline, RetriesEveryThirtySecondsUntilTheNetworkIsBack) {
    Simulate(0.5f);
    eng::App::SetReachabilityOverride(eng::NetworkReachability::NotReachable);
    C_InterstitialAdManager* m = Interstitial();
    Seconds(1);
    // Stays set while offline; it clears only when a replacement is requested, as the last check
    // shows.
    EXPECT_TRUE(m->is_close_interstitial) << "the failed one is to be released";
    Seconds(40);  // one poll at 30.5 s, offline
    EXPECT_EQ(service().loadRequests(), 1);
    eng::App::SetReachabilityOverride(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
    // The first load failed at 0.5 s, so polls fall at 30.5 s and 60.5 s. The clock reads 41 s
    // before this wait and 60 s after it, still short of the second poll.
    Seconds(19);  // 60 s
    EXPECT_EQ(service().loadRequests(), 1) << "the next poll is 30 s after the last";
    Seconds(1);
    EXPECT_EQ(service().loadRequests(), 2);
    // The request at 60.5 s needs 0.5 s to load, so it is ready by 61.5 s.
    Seconds(0.5f);
    EXPECT_TRUE(m->interstitial->IsLoaded());
    EXPECT_FALSE(m->is_close_interstitial);
}

// ---------------------------------------------------------------- the manager scene

TEST_F(AdManagersTest, TheManagerSceneHoldsTheAdManagers) {
    testing_support::ScopedAssetsDir assets(PURRO_SOURCE_ASSETS);
    // Drops templates cached from another asset folder, so the scene is built from the source
    // assets. The same call at the end keeps these out of later tests.
    eng::Resources::ClearCache();
    ASSERT_TRUE(world->LoadScene("S_Manager", eng::LoadSceneMode::Additive));
    world->RunFrames(2);
    EXPECT_NE(C_InterstitialAdManager::Instance(), nullptr);
    EXPECT_NE(C_VideoADSManager::Instance(), nullptr);
    ASSERT_TRUE(RewardAdManager::instance);
    // The scene is loaded additively, yet its managers must end up in the scene that survives
    // later loads.
    EXPECT_EQ(RewardAdManager::instance->gameObject()->scene(), world->dontDestroyOnLoadScene());
    EXPECT_EQ(C_InterstitialAdManager::Instance()->gameObject()->scene(), world->dontDestroyOnLoadScene());
    // Guards the real asset: with this flag on, no interstitial would be shown.
    EXPECT_FALSE(C_InterstitialAdManager::Instance()->m_TestAppFlg);
    eng::Resources::ClearCache();
}

}  // namespace
