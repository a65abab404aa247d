#pragma once
// The plain ad placements: small components on panels and scene objects that call the ad
// service when their object is activated, deactivated or starts. Without an ad service (a scene
// started on its own) they do nothing.
#include "platform/runtime/component.h"
#include "platform/runtime/reflect.h"

namespace bl {

// Shows the banner 2 s after each activation, hides it at once on deactivation. The pending
// show is not cancelled by a deactivation.
class Banner : public Component {
  BL_COMPONENT(Banner)
 public:
  static constexpr void describe(auto& c) { c.method("Delay", &Banner::Delay); }
  void enabled() override;
  void disabled() override;
  void Delay();
};

// Shows the rectangle banner while its object is active.
class Reac_Banner : public Component {
  BL_COMPONENT(Reac_Banner)
 public:
  static constexpr void describe(auto& c) { (void)c; }
  void enabled() override;
  void disabled() override;
};

// 2 s after each activation: the video interstitial if available, else the non-video one.
class Interstitial : public Component {
  BL_COMPONENT(Interstitial)
 public:
  static constexpr void describe(auto& c) { c.method("On", &Interstitial::On); }
  void enabled() override;
  void On();
};

// One app-open attempt per life of the component, 2 s after it starts.
class App_open : public Component {
  BL_COMPONENT(App_open)
 public:
  static constexpr void describe(auto& c) { c.method("apopen", &App_open::apopen); }
  void started() override;
  void apopen();
};

}  // namespace bl
