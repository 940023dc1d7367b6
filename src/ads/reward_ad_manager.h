#pragma once
// Keeps one rewarded video loaded and, when the player has watched it, calls back the code that
// grants the reward (the result screen's continue).
#include <cstdint>
#include <functional>
#include <string>

#include "platform/ads/ads.h"
#include "platform/engine.h"

class RewardAdManager : public eng::Component {
    PURRO_COMPONENT(RewardAdManager)
public:
    std::string adUnitId;  // empty: the build setting ads.rewarded_unit
    eng::ads::AdRequest adRequest;
    eng::ads::RewardBasedVideoAd* rewardBasedVideo = nullptr;
    std::function<void()> rewardedHandler;
    // The SDK's handlers are subscribed once per process; they reach whichever manager is live.
    static inline bool rewardBasedEventHandlersSet = false;
    static inline eng::Ref<RewardAdManager> instance;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(adUnitId);
    }

    void Awake() override;
    void Start() override;

    void RequestRewardBasedVideo();
    // Shows a loaded video and runs `handler` once the player has earned the reward. Does
    // nothing when no video is loaded (the player may press again later).
    static void Show(std::function<void()> handler);
    // A video is loaded: Show would play it.
    static bool Ready();

    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const eng::ads::AdError& error);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(const eng::ads::Reward& reward);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();

private:
    eng::Routine Reconnect();
};
