/*
 * Keeps one manager alive across scenes and has it load rewarded videos through the SDK's single
 * shared video object. Awake picks the live manager, Start makes the first request, and Show
 * stores the caller's handler and plays the video. SDK events reach the live manager through the
 * static instance; a reward runs the handler and a failure leads to another request by way of
 * Reconnect.
 */
#include "ads/reward_ad_manager.h"

#include "platform/app/application.h"

using eng::ads::AdRequest;
using eng::ads::RewardBasedVideoAd;

void RewardAdManager::Awake() {
    // A second manager, such as one from a reloaded scene, removes its own object and leaves the
    // live one untouched.
    if (RewardAdManager* live = instance.get(); live && live != this) {
        eng::Destroy(gameObject());
        return;
    }
    instance = this;
    if (adUnitId.empty()) adUnitId = eng::Settings::String("ads.rewarded_unit");
    eng::DontDestroyOnLoad(gameObject());
}

void RewardAdManager::Start() {
    if (instance.get() != this) return;  // a duplicate on its way out
    RequestRewardBasedVideo();
}

void RewardAdManager::RequestRewardBasedVideo() {
    rewardBasedVideo = &RewardBasedVideoAd::Instance();
    adRequest = AdRequest::Builder().AddTestDevice(eng::ads::kSimulatorTestDevice).Build();
    // The video object outlives a manager, so subscribing again for a new one would run each
    // handler twice. The lambdas capture nothing and look up instance when called, which keeps
    // them valid after a manager is gone.
    if (!rewardBasedEventHandlersSet) {
        RewardBasedVideoAd& v = *rewardBasedVideo;
        v.OnAdLoaded.Subscribe([] {
            if (auto* m = instance.get()) m->HandleRewardBasedVideoLoaded();
        });
        v.OnAdFailedToLoad.Subscribe([](const eng::ads::AdError& e) {
            if (auto* m = instance.get()) m->HandleRewardBasedVideoFailedToLoad(e);
        });
        v.OnAdOpening.Subscribe([] {
            if (auto* m = instance.get()) m->HandleRewardBasedVideoOpened();
        });
        v.OnAdStarted.Subscribe([] {
            if (auto* m = instance.get()) m->HandleRewardBasedVideoStarted();
        });
        v.OnAdRewarded.Subscribe([](const eng::ads::Reward& r) {
            if (auto* m = instance.get()) m->HandleRewardBasedVideoRewarded(r);
        });
        v.OnAdClosed.Subscribe([] {
            if (auto* m = instance.get()) m->HandleRewardBasedVideoClosed();
        });
        v.OnAdLeavingApplication.Subscribe([] {
            if (auto* m = instance.get()) m->HandleRewardBasedVideoLeftApplication();
        });
        rewardBasedEventHandlersSet = true;
    }
    rewardBasedVideo->LoadAd(adRequest, adUnitId);
}

bool RewardAdManager::Ready() {
    RewardAdManager* self = instance.get();
    return self && self->rewardBasedVideo && self->rewardBasedVideo->IsLoaded();
}

void RewardAdManager::Show(std::function<void()> handler) {
    RewardAdManager* self = instance.get();
    // The same test as Ready, made again because the state may have changed since the caller
    // asked. Without a loaded video the handler is not stored.
    if (!self || !self->rewardBasedVideo || !self->rewardBasedVideo->IsLoaded()) return;
    self->rewardedHandler = std::move(handler);
    self->rewardBasedVideo->Show();
}

// These four events need no reaction here; the empty bodies give the subscriptions something to
// call.
void RewardAdManager::HandleRewardBasedVideoLoaded() {}
void RewardAdManager::HandleRewardBasedVideoOpened() {}
void RewardAdManager::HandleRewardBasedVideoStarted() {}
void RewardAdManager::HandleRewardBasedVideoLeftApplication() {}

void RewardAdManager::HandleRewardBasedVideoFailedToLoad(const eng::ads::AdError&) {
    StartCoroutine(Reconnect());
}

void RewardAdManager::HandleRewardBasedVideoRewarded(const eng::ads::Reward&) {
    if (rewardedHandler) rewardedHandler();
    StartCoroutine(Reconnect());  // which asks for the next video
}

void RewardAdManager::HandleRewardBasedVideoClosed() {
    // The subscriptions are process-wide, so a manager can get this event between its Awake and
    // its first request, while its pointer is still null.
    if (!rewardBasedVideo) rewardBasedVideo = &RewardBasedVideoAd::Instance();
    // Covers a video closed without a reward, where HandleRewardBasedVideoRewarded has not asked
    // for the next one.
    if (!rewardBasedVideo->IsLoaded()) RequestRewardBasedVideo();
}

eng::Routine RewardAdManager::Reconnect() {
    for (;;) {
        // Waiting first puts at least a second between a failed load and the next request, so
        // repeated failures do not spin.
        co_await eng::WaitSeconds{1};
        if (eng::App::InternetReachability() != eng::NetworkReachability::NotReachable) {
            RequestRewardBasedVideo();
            co_return;
        }
    }
}

PURRO_REGISTER_COMPONENT(RewardAdManager)
