/*
 * Adds frame time to a count each update, then opens the countdown panel and freezes, or starts
 * over.
 */
#include "ads/ads_strategy.h"

#include "ads/ads_manager.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(AdsStrategy)

void AdsStrategy::started() {
  Instance = Handle<AdsStrategy>(this);
  stoptimer = false;
  rt().set_time_scale(1.0f);
}

void AdsStrategy::update() {
  if (stoptimer) return;
  timer += rt().delta_time();
  AdsManager* ads = AdsManager::Instance.get();
  bool ad_ready = ads && ads->isNonVideoInterstitialAdLoaded();
  if (timer >= kBreakDue && ad_ready) {
    if (Loading) Loading->set_active(true);
    stoptimer = true;
    return;
  }
  // Between 90 and 95 s the count waits: an ad that becomes ready at 93 s starts the break at
  // once.
  if (timer > kGiveUpAfter && !ad_ready) timer = 0;
}

}  // namespace bl
