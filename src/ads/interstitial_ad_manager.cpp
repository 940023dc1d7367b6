/*
 * Requests an interstitial at start-up and a new one after the last was closed or failed to load.
 * A failure goes through Reconnect, which waits for a network first. At the end of a run, the
 * registered AdsPart calls InterstitialShow, which shows the ad or polls briefly for it.
 */
#include "ads/interstitial_ad_manager.h"

#include "base/player_data_manager.h"

#include "platform/app/application.h"

using eng::ads::AdRequest;
using eng::ads::InterstitialAd;

void C_InterstitialAdManager::Init() {
    SingletonComponent::Init();
    reShowCount = 0;
    // A unit set on the component wins over the build setting.
    if (android_Interstitial.empty()) android_Interstitial = eng::Settings::String("ads.interstitial_unit");
    eng::ads::MobileAds::Initialize(eng::Settings::String("ads.app_id"));
    RequestInterstitial();
}

void C_InterstitialAdManager::RequestInterstitial() {
    if (is_close_interstitial && interstitial) interstitial->Destroy();
    interstitial = std::make_unique<InterstitialAd>(android_Interstitial);
    request = AdRequest::Builder().AddTestDevice(eng::ads::kSimulatorTestDevice).Build();
    interstitial->LoadAd(request);
    // The ad belongs to this component, so its handlers never outlive it.
    interstitial->OnAdClosed.Subscribe([this] { HandleAdClosed(); });
    interstitial->OnAdFailedToLoad.Subscribe([this](const eng::ads::AdError& e) { HandleAdReLoad(e); });
    is_close_interstitial = false;
}

void C_InterstitialAdManager::HandleAdClosed() {
    is_close_interstitial = true;
    RequestInterstitial();
}

void C_InterstitialAdManager::HandleAdReLoad(const eng::ads::AdError&) {
    // Marks the failed ad as finished, so the next RequestInterstitial destroys it before making
    // another.
    is_close_interstitial = true;
    StartCoroutine(Reconnect());
}

eng::Routine C_InterstitialAdManager::Reconnect() {
    for (;;) {
        // The wait comes before the check, so even with a network the retry is 30 seconds away.
        co_await eng::WaitSeconds{30};
        if (eng::App::InternetReachability() != eng::NetworkReachability::NotReachable) {
            RequestInterstitial();
            co_return;
        }
    }
}

void C_InterstitialAdManager::InterstitialShow() {
    if (m_TestAppFlg) return;
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
        reShowCount = 0;
    } else if (reShowCount <= 9) {
        // Invoke finds the method by name, so it must stay listed in Methods. Calls one to ten
        // each schedule another, and the eleventh sees a count of 10 and gives up after about a
        // second.
        Invoke("InterstitialShow", 0.1f);
        ++reShowCount;
    } else {
        reShowCount = 0;  // the run ends without an ad
    }
}

PURRO_REGISTER_COMPONENT(C_InterstitialAdManager)
PURRO_REGISTER_COMPONENT(C_VideoADSManager)

namespace {
struct AdsPart : RunStatePart {
    void ShowResultAd() override {
        if (auto* ads = C_InterstitialAdManager::Instance()) ads->InterstitialShow();
    }
} g_part;
// Defined after g_part, so the object is constructed before it is registered.
const bool kPart = RunStatePart::Register(g_part);
}  // namespace
