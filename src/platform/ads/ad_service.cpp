/*
 * Simulates loading and showing ads, and reports each outcome through a queue of events. A load
 * moves an ad's slot from Idle through Loading to Loaded or back to Idle; showing a loaded ad uses
 * it up and fills shown_, of which there is at most one. Advance moves the timers on, while
 * DeliverEvents later raises what was queued, so handlers never run inside a load, show or close
 * call. The public ad objects are thin fronts that reach the one AdService by id, where 0 is the
 * rewarded video.
 */
#include "platform/ads/ad_service.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/core/raw_input.h"
#include "platform/content/settings.h"
#include "platform/content/settings_check.h"

namespace eng::ads {

namespace {

constexpr float kDoneEpsilon = 1e-4f;  // frame steps do not add up to a load time exactly

// A number from settings.yaml, or the fallback (with one log line) when it is not one in range.
float SettingNumber(const char* key, float fallback, float lo, float hi) {
    // A missing or empty setting is normal and falls back without a log line.
    const std::string text = Settings::String(key);
    if (text.empty()) return fallback;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    // The whole text must be a number, so "0.5s" is refused. The range test is written as a
    // negation so that NaN, which fails every comparison, is refused too.
    if (end == text.c_str() || *end != '\0' || !(v >= lo && v <= hi)) {
        static std::set<std::string> reported;
        // Settings are read again on each load, completion and show, so a bad value is logged once
        // per key and text; a different bad text is logged anew.
        if (reported.insert(std::string(key) + "=" + text).second)
            Log::Error(std::string("settings.yaml: ") + key + ": expected a number from " +
                       std::to_string(lo) + " to " + std::to_string(hi) + ", got '" + text + "'; using " +
                       std::to_string(fallback));
        return fallback;
    }
    return v;
}

bool NamesSimulator(const AdRequest& r) {
    return std::find(r.testDevices.begin(), r.testDevices.end(), kSimulatorTestDevice) != r.testDevices.end();
}

}  // namespace

// ---------------------------------------------------------------- the service

AdService& AdService::Get() {
    static AdService service;
    return service;
}

Simulation AdService::simulation() const {
    // An override replaces all the values at once. Without one, only the load time and no-fill
    // rate come from settings; the two show timings keep the defaults in Simulation.
    if (override_) return *override_;
    Simulation s;
    s.loadSeconds = SettingNumber("ads.load_seconds", s.loadSeconds, 0, 60);
    s.noFillRate = SettingNumber("ads.no_fill_rate", s.noFillRate, 0, 1);
    return s;
}

// Neither interstitials_ nor nextId_ is reset: live ads keep their ids and handlers, and a new ad
// cannot be given an id still in use. Reseeding makes the no-fill draws repeat from run to run.
void AdService::Reset() {
    override_.reset();
    slots_.clear();  // live interstitials stay registered, with nothing loaded
    shown_.reset();
    shownId_ = 0;
    {
        std::lock_guard lock(queueMutex_);
        queue_.clear();
    }
    random_.seed(0x5eedu);
    initialized_ = false;
    appId_.clear();
    loadRequests_ = 0;
    shows_ = 0;
    RewardBasedVideoAd& r = RewardBasedVideoAd::Instance();
    r.OnAdLoaded.Clear();
    r.OnAdFailedToLoad.Clear();
    r.OnAdOpening.Clear();
    r.OnAdStarted.Clear();
    r.OnAdRewarded.Clear();
    r.OnAdClosed.Clear();
    r.OnAdLeavingApplication.Clear();
}

// The mutex guards queue_ alone, not the slots or the shown ad.
void AdService::Post(Queued q) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(q));
}

size_t AdService::pendingEvents() const {
    std::lock_guard lock(queueMutex_);
    return queue_.size();
}

void AdService::Load(uint64_t adId, const std::string& unit, const AdRequest& request) {
    // Counted before any check, so requests that are refused or already answered count as well.
    ++loadRequests_;
    if (!initialized_) Log::Warning("ads: an ad is loaded before MobileAds.Initialize");
    Slot& s = slots_[adId];
    if (s.state == SlotState::Loading) return;  // the load under way answers this one too
    // An ad already loaded for this unit is announced again without a new wait. A different unit
    // falls through and replaces the loaded ad.
    if (s.state == SlotState::Loaded && s.unit == unit) {
        Post({adId, Event::Loaded, {}, {}});
        return;
    }
    if (unit.empty()) {
        s.state = SlotState::Idle;
        Post(
            {adId, Event::FailedToLoad, {AdErrorCode::InvalidRequest, "Invalid request: no ad unit id"}, {}});
        return;
    }
    s.state = SlotState::Loading;
    s.unit = unit;
    s.test = NamesSimulator(request);
    s.remaining = simulation().loadSeconds;
    // Connectivity is sampled when the request is made; a network that returns during the wait
    // does not save this load.
    s.offline = App::InternetReachability() == NetworkReachability::NotReachable;
    // With a load time of 0 the slot is settled at once, but its event still waits in the queue
    // for DeliverEvents.
    if (s.remaining <= kDoneEpsilon) Complete(adId, s);
}

// Settles a load whose time is up. It changes only the slot and the queue and runs no handler, so
// Advance can call it while iterating over slots_.
void AdService::Complete(uint64_t adId, Slot& s) {
    if (s.offline) {
        s.state = SlotState::Idle;
        Post({adId, Event::FailedToLoad, {AdErrorCode::NetworkError, "Network Error"}, {}});
        return;
    }
    std::uniform_real_distribution<float> draw(0.f, 1.f);
    const float rate = simulation().noFillRate;
    // The rate is read now, not at the request. A rate of 0 skips the draw and leaves the
    // generator untouched; at 0.25 a draw of 0.2 finds no ad and one of 0.3 loads.
    if (rate > 0 && draw(random_) < rate) {
        s.state = SlotState::Idle;
        Post({adId, Event::FailedToLoad, {AdErrorCode::NoFill, "No fill"}, {}});
        return;
    }
    s.state = SlotState::Loaded;
    Post({adId, Event::Loaded, {}, {}});
}

bool AdService::IsLoaded(uint64_t adId) const {
    auto it = slots_.find(adId);
    return it != slots_.end() && it->second.state == SlotState::Loaded;
}

void AdService::Show(uint64_t adId, AdKind kind) {
    auto it = slots_.find(adId);
    if (it == slots_.end() || it->second.state != SlotState::Loaded) {
        Log::Warning("ads: an ad was shown before it was loaded; nothing is shown");
        return;
    }
    // Checked before the slot is changed, so an ad refused here stays loaded and can be shown
    // later.
    if (shown_) {
        Log::Warning("ads: another ad is on screen; nothing is shown");
        return;
    }
    Slot& s = it->second;
    s.state = SlotState::Idle;  // an ad is seen once
    // The timings are copied into the shown ad, so a later change of simulation does not affect
    // one already on screen.
    const Simulation sim = simulation();
    ShownAd ad;
    ad.kind = kind;
    ad.adUnitId = s.unit;
    ad.test = s.test;
    // Rewarded videos can be closed at once, at the price of the reward; interstitials have to
    // wait.
    ad.closableAfter = kind == AdKind::Interstitial ? sim.interstitialClosableAfter : 0;
    ad.rewardAfter = sim.rewardSeconds;
    shown_ = ad;
    shownId_ = adId;
    ++shows_;
    // What the player held goes to the ad now, not on to the game.
    RawInput::ReleaseAll();
    Post({adId, Event::Opening, {}, {}});
    if (kind == AdKind::RewardedVideo) Post({adId, Event::Started, {}, {}});
}

// Closing early posts Closed without Rewarded, which is how a handler can tell that no reward was
// earned.
bool AdService::Close() {
    if (!shown_ || !shown_->closable()) return false;
    Post({shownId_, Event::Closed, {}, {}});
    shown_.reset();
    return true;
}

namespace {
// The variable exists only so that its initialiser registers the name during static
// initialisation. LeaveApplication reads the matching "links.store" setting.
[[maybe_unused]] const bool g_storeLink = [] {
    RegisterLinkName("store");  // an ad's "leave the game" goes to the store page
    return true;
}();
}  // namespace

// The event is posted even when no store link is set; then no page is opened.
void AdService::LeaveApplication() {
    if (!shown_) return;
    Post({shownId_, Event::LeavingApplication, {}, {}});
    const std::string link = Settings::String("links.store");
    if (!link.empty()) App::OpenURL(link);
}

// Posts no Closed event. Events of this ad still in the queue are left there, and Raise drops
// them.
void AdService::Forget(uint64_t adId) {
    slots_.erase(adId);
    if (shown_ && shownId_ == adId) shown_.reset();  // released while on screen
}

void AdService::Advance(float realSeconds) {
    if (realSeconds < 0) realSeconds = 0;
    // Loads go on while an ad is on screen, so the next one can be ready when it closes.
    for (auto& [id, s] : slots_) {
        if (s.state != SlotState::Loading) continue;
        s.remaining -= realSeconds;
        if (s.remaining <= kDoneEpsilon) Complete(id, s);
    }
    if (!shown_) return;
    shown_->elapsed += realSeconds;
    // Only rewarded videos end by themselves; an interstitial stays until it is closed, released
    // or dismissed. Rewarded is queued ahead of Closed, so a handler knows of the reward by the
    // time the video closes.
    if (shown_->kind == AdKind::RewardedVideo && shown_->elapsed + kDoneEpsilon >= shown_->rewardAfter) {
        // Watched to the end: the reward, then the video closes by itself.
        Post({shownId_, Event::Rewarded, {}, Reward{"continue", 1}});
        Post({shownId_, Event::Closed, {}, {}});
        shown_.reset();
    }
}

void AdService::DeliverEvents() {
    std::vector<Queued> batch;
    {
        std::lock_guard lock(queueMutex_);
        // Taking the whole queue lets the lock go before any handler runs. A handler may load or
        // show an ad, which calls Post, and locking the same mutex again would deadlock.
        batch.swap(queue_);
    }
    for (const Queued& q : batch) {
        // The guard is around one event: an exception skips that event's remaining handlers, but
        // not the rest of the batch.
        try {
            Raise(q);
        } catch (const std::exception& e) {
            // Game code in a handler failed; the other events and the frame go on.
            Log::Error(std::string("ads: exception in an event handler: ") + e.what());
        }
    }
}

void AdService::Raise(const Queued& q) {
    {
        // Interstitial ids start at 1, so 0 cannot belong to one of them.
        if (q.adId == 0) {
            RewardBasedVideoAd& r = RewardBasedVideoAd::Instance();
            switch (q.event) {
                case Event::Loaded: r.OnAdLoaded.Raise(); break;
                case Event::FailedToLoad: r.OnAdFailedToLoad.Raise(q.error); break;
                case Event::Opening: r.OnAdOpening.Raise(); break;
                case Event::Started: r.OnAdStarted.Raise(); break;
                case Event::Rewarded: r.OnAdRewarded.Raise(q.reward); break;
                case Event::Closed: r.OnAdClosed.Raise(); break;
                case Event::LeavingApplication: r.OnAdLeavingApplication.Raise(); break;
            }
            return;
        }
        // A handler may release the ad that raised an event; later events of it are dropped.
        auto it = interstitials_.find(q.adId);
        // A destroyed ad stays in the map until its destructor runs, hence the second test.
        if (it == interstitials_.end() || it->second->destroyed_) return;
        InterstitialAd& ad = *it->second;
        switch (q.event) {
            case Event::Loaded: ad.OnAdLoaded.Raise(); break;
            case Event::FailedToLoad: ad.OnAdFailedToLoad.Raise(q.error); break;
            case Event::Opening: ad.OnAdOpening.Raise(); break;
            case Event::Closed: ad.OnAdClosed.Raise(); break;
            case Event::LeavingApplication: ad.OnAdLeavingApplication.Raise(); break;
            case Event::Started:
            case Event::Rewarded: break;  // not raised by interstitials
        }
    }
}

// ---------------------------------------------------------------- the SDK's objects

void MobileAds::Initialize(const std::string& applicationId) {
    AdService& s = AdService::Get();
    if (applicationId.empty()) {
        Log::Error(
            "ads: no application identifier (ads.app_id in settings.yaml); ads are initialised without one");
    }
    s.appId_ = applicationId;
    s.initialized_ = true;
}

bool MobileAds::IsInitialized() { return AdService::Get().initialized_; }
const std::string& MobileAds::ApplicationId() { return AdService::Get().appId_; }

// The service keeps a bare pointer to this object. It stays valid because the class cannot be
// copied and the destructor removes the entry.
InterstitialAd::InterstitialAd(std::string adUnitId) : unit_(std::move(adUnitId)) {
    AdService& s = AdService::Get();
    id_ = s.nextId_++;
    s.interstitials_[id_] = this;
}

// Destroy gives up the slot and the screen, and does nothing if it was called before; only the
// destructor takes the ad out of the map.
InterstitialAd::~InterstitialAd() {
    Destroy();
    AdService::Get().interstitials_.erase(id_);
}

// After Destroy this does nothing at all, so no failure event follows either.
void InterstitialAd::LoadAd(const AdRequest& request) {
    if (destroyed_) return;
    AdService::Get().Load(id_, unit_, request);
}

bool InterstitialAd::IsLoaded() const { return !destroyed_ && AdService::Get().IsLoaded(id_); }

void InterstitialAd::Show() {
    if (!destroyed_) AdService::Get().Show(id_, AdKind::Interstitial);
}

// The flag is set for good: it blocks later calls and makes Raise drop events already queued.
void InterstitialAd::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    AdService::Get().Forget(id_);
}

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
    static RewardBasedVideoAd instance;
    return instance;
}

// The unit comes with each request here, not from a constructor, so one object can load different
// units in turn.
void RewardBasedVideoAd::LoadAd(const AdRequest& request, const std::string& adUnitId) {
    AdService::Get().Load(0, adUnitId, request);
}

bool RewardBasedVideoAd::IsLoaded() const { return AdService::Get().IsLoaded(0); }

void RewardBasedVideoAd::Show() { AdService::Get().Show(0, AdKind::RewardedVideo); }

}  // namespace eng::ads
