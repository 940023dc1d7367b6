#pragma once
// Our stand-in for a mobile ad SDK: initialisation with an application identifier, requests
// with test devices, interstitials and the single rewarded-video object, with their events.
//
// Ads are house ads (the game's own). Loading takes a simulated time, may find no fill, and fails
// while App::InternetReachability() says the network is down; all three are settings
// ("ads.load_seconds", "ads.no_fill_rate") that tests override with AdService::SetSimulation.
// Showing puts a full-screen overlay over the game (drawn and driven by the ads system) that
// takes the game's input until it closes. Events are queued and raised on the main thread, in
// the frame, by AdService::DeliverEvents.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace eng::ads {

// The test device id of the desktop build, as requests name it.
inline constexpr const char* kSimulatorTestDevice = "SIMULATOR";

struct AdRequest {
    std::vector<std::string> testDevices;
    class Builder;
};

class AdRequest::Builder {
public:
    Builder& AddTestDevice(std::string deviceId) {
        request_.testDevices.push_back(std::move(deviceId));
        return *this;
    }
    AdRequest Build() const { return request_; }

private:
    AdRequest request_;
};

enum class AdErrorCode { InternalError = 0, InvalidRequest = 1, NetworkError = 2, NoFill = 3 };

struct AdError {
    AdErrorCode code = AdErrorCode::InternalError;
    std::string message;
};

struct Reward {
    std::string type;
    double amount = 0;
};

// Handlers of one event, raised in the order they were added.
template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;
    int Subscribe(Handler h) {
        handlers_.push_back({nextId_, std::move(h)});
        return nextId_++;
    }
    void Unsubscribe(int id) {
        std::erase_if(handlers_, [id](const auto& e) { return e.first == id; });
    }
    void Clear() { handlers_.clear(); }
    size_t size() const { return handlers_.size(); }
    // A handler may subscribe or unsubscribe others; this raise calls those present at its start.
    void Raise(Args... args) const {
        auto copy = handlers_;
        for (auto& [id, h] : copy) h(args...);
    }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int nextId_ = 1;
};

class MobileAds {
public:
    static void Initialize(const std::string& applicationId);
    static bool IsInitialized();
    static const std::string& ApplicationId();
};

class InterstitialAd {
public:
    explicit InterstitialAd(std::string adUnitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    const std::string& adUnitId() const { return unit_; }
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    void Show();
    // Releases the ad: it loads, shows and raises nothing any more.
    void Destroy();
    bool destroyed() const { return destroyed_; }

    AdEvent<> OnAdLoaded;
    AdEvent<const AdError&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
    AdEvent<> OnAdLeavingApplication;

private:
    friend class AdService;
    uint64_t id_;
    std::string unit_;
    bool destroyed_ = false;
};

class RewardBasedVideoAd {
public:
    // The SDK's one rewarded-video object.
    static RewardBasedVideoAd& Instance();

    void LoadAd(const AdRequest& request, const std::string& adUnitId);
    bool IsLoaded() const;
    void Show();

    AdEvent<> OnAdLoaded;
    AdEvent<const AdError&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdStarted;
    AdEvent<const Reward&> OnAdRewarded;
    AdEvent<> OnAdClosed;
    AdEvent<> OnAdLeavingApplication;

private:
    RewardBasedVideoAd() = default;
};

enum class AdKind { Interstitial, RewardedVideo };

struct Simulation {
    float loadSeconds = 0.5f;             // from a load request to its loaded or failed event
    float noFillRate = 0;                 // share of loads that find no ad, 0..1
    float interstitialClosableAfter = 3;  // seconds before an interstitial can be closed
    float rewardSeconds = 5;              // a rewarded video's countdown to its reward
};

// What is on screen now.
struct ShownAd {
    AdKind kind = AdKind::Interstitial;
    std::string adUnitId;
    bool test = false;  // the request named the simulator as a test device
    float elapsed = 0;  // seconds of real time since it opened
    float closableAfter = 0;
    float rewardAfter = 0;                                              // rewarded videos only
    bool closable() const { return elapsed + 1e-4f >= closableAfter; }  // frame steps add up inexactly
};

class AdService {
public:
    static AdService& Get();

    // Test overrides of the settings; nothing goes back to the settings.
    void SetSimulation(std::optional<Simulation> s) { override_ = s; }
    Simulation simulation() const;
    // Forgets every ad, load, show, queued event, subscription of the rewarded video, the
    // initialisation and the overrides (tests start from here).
    void Reset();

    // Moves loads and the shown ad on by `realSeconds` (the ads system calls this every frame).
    void Advance(float realSeconds);
    // Raises the queued events on the calling (main) thread. Events queued meanwhile wait for
    // the next call.
    void DeliverEvents();
    size_t pendingEvents() const;

    const std::optional<ShownAd>& shown() const { return shown_; }
    // The player closes the ad: false while it cannot be closed yet. A rewarded video closed
    // before its countdown ends gives no reward.
    bool Close();
    // The player follows the ad's link: the app is left, the ad stays open.
    void LeaveApplication();
    // Takes the shown ad off the screen without any event (the world that showed it is going).
    void Dismiss() { shown_.reset(); }

    // Load requests made since the last Reset (tests count retries with it).
    int loadRequests() const { return loadRequests_; }
    int shows() const { return shows_; }

private:
    friend class MobileAds;
    friend class InterstitialAd;
    friend class RewardBasedVideoAd;
    enum class Event { Loaded, FailedToLoad, Opening, Started, Rewarded, Closed, LeavingApplication };
    struct Queued {
        uint64_t adId;  // 0: the rewarded video
        Event event;
        AdError error;
        Reward reward;
    };
    enum class SlotState { Idle, Loading, Loaded };
    struct Slot {
        SlotState state = SlotState::Idle;
        std::string unit;
        float remaining = 0;
        bool offline = false;
        bool test = false;
    };

    void Load(uint64_t adId, const std::string& unit, const AdRequest& request);
    bool IsLoaded(uint64_t adId) const;
    void Show(uint64_t adId, AdKind kind);
    void Forget(uint64_t adId);
    void Post(Queued q);
    void Raise(const Queued& q);
    void Complete(uint64_t adId, Slot& slot);

    std::optional<Simulation> override_;
    std::map<uint64_t, Slot> slots_;
    std::map<uint64_t, InterstitialAd*> interstitials_;
    uint64_t nextId_ = 1;
    std::optional<ShownAd> shown_;
    uint64_t shownId_ = 0;
    mutable std::mutex queueMutex_;
    std::vector<Queued> queue_;
    std::mt19937 random_{0x5eedu};
    bool initialized_ = false;
    std::string appId_;
    int loadRequests_ = 0;
    int shows_ = 0;
};

}  // namespace eng::ads
