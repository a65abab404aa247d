#pragma once
// Interstitial pacing during play: counts game time and, once 90 s have passed and a
// non-video interstitial is available, activates `Loading` (the pre-interstitial countdown
// panel) and holds the count until that countdown restarts it. Past 95 s without an ad the
// count starts again from 0.
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class AdsStrategy : public Component {
  BL_COMPONENT(AdsStrategy)
 public:
  static void describe(auto& c) {
    c.static_field("Instance", &AdsStrategy::Instance)
        .field("timer", &AdsStrategy::timer)
        .field("stoptimer", &AdsStrategy::stoptimer)
        .field("Loading", &AdsStrategy::Loading);
  }

  // The scene's pacing component; set when it starts.
  static inline Handle<AdsStrategy> Instance;

  float timer = 0;         // game time counted towards the next break
  bool stoptimer = false;  // a break is under way; the count is held
  ObjectRef Loading;       // the countdown panel carrying OnEnableAds_interstitial

  void started() override;
  void update() override;

  static constexpr float kBreakDue = 90.0f;
  static constexpr float kGiveUpAfter = 95.0f;
};

}  // namespace bl
