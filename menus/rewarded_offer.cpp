/*
 * Splits a rewarded offer into two steps, so that a caller can raise its reward flag between the
 * network test and the ad.
 */
#include "menus/rewarded_offer.h"

#include "ads/ads_manager.h"
#include "menus/internet_cheak_ui.h"
#include "platform/runtime/runtime.h"

namespace bl::rewarded_offer {

bool network_or_bar() {
  if (rt().app().network_reachable()) return true;
  Internet_cheak_UI::show_bar();
  return false;
}

void show(Prefer first) {
  AdsManager* ads = AdsManager::Instance.get();
  if (!ads) return;
  // At most one ad is requested per call; the other format is tried only when the preferred one is
  // not loaded.
  if (first == Prefer::rewarded_interstitial) {
    if (ads->isRewardedInterstitialAdLoaded()) ads->ShowRewardedInterstitialAd();
    else if (ads->isRewardedAdLoaded()) ads->ShowRewardedAd();
  } else {
    if (ads->isRewardedAdLoaded()) ads->ShowRewardedAd();
    else if (ads->isRewardedInterstitialAdLoaded()) ads->ShowRewardedInterstitialAd();
  }
}

}  // namespace bl::rewarded_offer
