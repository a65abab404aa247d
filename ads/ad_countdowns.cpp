/*
 * Runs two per-frame countdowns that end in an ad. enabled() refills the timer and clears isone;
 * update() subtracts the frame time, rewrites the label and, on the first frame at or below zero,
 * does its one-time work and sets isone. One countdown hands over to its Loading object and the
 * pacing component, the other calls AdsManager directly.
 */
#include "ads/ad_countdowns.h"

#include <cmath>

#include "ads/ads_manager.h"
#include "ads/ads_strategy.h"
#include "ads/reward_grants.h"
#include "core/prefs.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/ui.h"

namespace bl {

BL_REGISTER(OnEnableAds_interstitial)
BL_REGISTER(OnEnableAds)

std::string ad_loading_text(float seconds_left) {
  // With 6 s on the timer, a first frame of 0.02 s already reads 5.
  return "Ad is loading... " + std::to_string(static_cast<long>(std::trunc(seconds_left)));
}

namespace {
void show_countdown(const Handle<Label>& label, float timer) {
  if (Label* l = label.get()) l->text = ad_loading_text(timer);
}
}  // namespace

void OnEnableAds_interstitial::enabled() {
  timer = kSeconds;
  isone = false;
}

void OnEnableAds_interstitial::update() {
  timer -= rt().delta_time();
  show_countdown(TextHere, timer);
  if (timer > 0 || isone) return;
  if (Loading) Loading->set_active(true);
  if (AdsStrategy* pacing = AdsStrategy::Instance.get()) {
    pacing->stoptimer = false;
    pacing->timer = 0;
  }
  isone = true;
  object().set_active(false);
}

void OnEnableAds::enabled() {
  timer = kSeconds;
  isone = false;
}

void OnEnableAds::update() {
  timer -= rt().delta_time();
  show_countdown(TextHere, timer);
  if (timer > 0 || isone) return;
  // Raised before the show, because an earned reward grants only flags that are already raised.
  set_pref_int(keys::sky, 1);
  if (AdsManager* ads = AdsManager::Instance.get()) {
    if (ads->isRewardedInterstitialAdLoaded()) ads->ShowRewardedInterstitialAd();
    else if (ads->isRewardedAdLoaded()) ads->ShowRewardedAd();
  }
  isone = true;
  reward_grants().close_countdown(keys::sky);
}

}  // namespace bl
