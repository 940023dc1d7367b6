#pragma once
// Umbrella header of the ad service: our stand-in for a mobile ad SDK (MobileAds, AdRequest,
// InterstitialAd, RewardBasedVideoAd and their events) and the system that shows its ads.
#include "platform/ads/ad_overlay.h"
#include "platform/ads/ad_service.h"
#include "platform/ads/ads_system.h"
