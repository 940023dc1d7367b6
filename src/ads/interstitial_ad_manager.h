#pragma once
// Keeps one interstitial loaded and shows it when a run ends; C_VideoADSManager is the holder of a
// second ad service's result text.
#include <cstdint>
#include <memory>
#include <string>

#include "base/singleton.h"
#include "platform/ads/ads.h"

class C_InterstitialAdManager : public SingletonComponent<C_InterstitialAdManager> {
    PURRO_COMPONENT(C_InterstitialAdManager)
public:
    bool m_TestAppFlg = false;         // true: no ad of either kind is shown
    std::string ios_Interstitial;      // not used
    std::string android_Interstitial;  // empty: the build setting ads.interstitial_unit
    std::unique_ptr<eng::ads::InterstitialAd> interstitial;
    eng::ads::AdRequest request;
    bool is_close_interstitial = false;
    int32_t reShowCount = 0;
    int32_t m_AdsRate = 500;  // not used

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_TestAppFlg);
        PURRO_FIELD(ios_Interstitial);
        PURRO_FIELD(android_Interstitial);
        PURRO_FIELD(m_AdsRate);
    }
    template <class V>
    static void Methods(V& v) {
        v("InterstitialShow", &C_InterstitialAdManager::InterstitialShow);
    }

    void Init() override;
    void RequestInterstitial();
    void HandleAdClosed();
    void HandleAdReLoad(const eng::ads::AdError& error);
    // Shows the interstitial, or retries every 0.1 s while it is still loading (10 times).
    void InterstitialShow();

private:
    eng::Routine Reconnect();
};

class C_VideoADSManager : public SingletonComponent<C_VideoADSManager> {
    PURRO_COMPONENT(C_VideoADSManager)
public:
    std::string m_result;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_result);
    }
    const std::string& GetResult() const { return m_result; }
};
