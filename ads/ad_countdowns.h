#pragma once
// The two "Ad is loading... N" countdowns shown before an ad: the pre-interstitial countdown
// of a pacing break (6 s) and the sky reward countdown (4 s). Each restarts whenever its
// object is activated and fires at most once per activation.
#include <string>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class Label;

// "Ad is loading... " followed by the whole seconds left, truncated toward zero.
std::string ad_loading_text(float seconds_left);

// Before an interstitial break: when it runs out it activates `Loading` (an object with an
// Interstitial placement), restarts the pacing count and closes its own panel.
class OnEnableAds_interstitial : public Component {
  BL_COMPONENT(OnEnableAds_interstitial)
 public:
  static void describe(auto& c) {
    c.field("TextHere", &OnEnableAds_interstitial::TextHere)
        .field("timer", &OnEnableAds_interstitial::timer)
        .field("isone", &OnEnableAds_interstitial::isone)
        .field("Loading", &OnEnableAds_interstitial::Loading);
  }
  Handle<Label> TextHere;
  float timer = 0;
  bool isone = false;
  ObjectRef Loading;

  void enabled() override;
  void update() override;

  static constexpr float kSeconds = 6.0f;
};

// Before the rewarded ad that pays for a sky change: when it runs out it raises "sky", shows a
// rewarded ad if one is available and closes the countdown panel of the screen that grants the sky.
class OnEnableAds : public Component {
  BL_COMPONENT(OnEnableAds)
 public:
  static void describe(auto& c) {
    c.field("TextHere", &OnEnableAds::TextHere).field("timer", &OnEnableAds::timer).field("isone", &OnEnableAds::isone);
  }
  Handle<Label> TextHere;
  float timer = 0;
  bool isone = false;

  void enabled() override;
  void update() override;

  static constexpr float kSeconds = 4.0f;
};

}  // namespace bl
