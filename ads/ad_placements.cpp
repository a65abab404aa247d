#include "ads/ad_placements.h"

#include "ads/ads_manager.h"
#include "platform/runtime/field_types.h"

namespace bl {

BL_REGISTER(Banner)
BL_REGISTER(Reac_Banner)
BL_REGISTER(Interstitial)
BL_REGISTER(App_open)

namespace {
// The ad service, or null in a scene started without one: then no ad is ever available.
AdsManager* service() { return AdsManager::Instance.get(); }
}  // namespace

void Banner::enabled() { call_later<&Banner::Delay>(2.0); }

void Banner::disabled() {
  if (AdsManager* ads = service()) ads->HideBannerAd();
}

void Banner::Delay() {
  if (AdsManager* ads = service()) ads->ShowBannerAd();
}

void Reac_Banner::enabled() {
  if (AdsManager* ads = service()) ads->ShowRectBannerAd();
}

void Reac_Banner::disabled() {
  if (AdsManager* ads = service()) ads->HideRectBannerAd();
}

void Interstitial::enabled() { call_later<&Interstitial::On>(2.0); }

void Interstitial::On() {
  AdsManager* ads = service();
  if (!ads) return;
  if (ads->isVideoInterstitialAdLoaded()) ads->ShowVideoInterstitialAd();
  else if (ads->isNonVideoInterstitialAdLoaded()) ads->ShowNonVideoInterstitialAd();
}

void App_open::started() { call_later<&App_open::apopen>(2.0); }

void App_open::apopen() {
  // The attempt runs on the service's object, so leaving this scene does not cut it short.
  if (AdsManager* ads = service()) ads->start_sequence(ads->ShowAppOpenAd());
}

}  // namespace bl
