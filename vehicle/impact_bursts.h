#pragma once
// ImpactBursts: sparks or dust where the bus strikes something. It watches the hits that the
// BusSounds beside it hears (the same threshold, the same impulse) and throws a burst from the
// point of the bus's shell that met the obstacle: the side the hit pushed the bus away from.
#include <glm/glm.hpp>

#include "platform/runtime/component.h"
#include "platform/runtime/reflect.h"

namespace bl::vehicle {

class ImpactBursts : public Component {
  BL_COMPONENT(ImpactBursts)
 public:
  static void describe(auto& c) {
    c.field("dirt", &ImpactBursts::dirt)
        .field("contactHeight", &ImpactBursts::contactHeight)
        .property("bursts", [](const ImpactBursts& b) { return b.bursts_; })
        .property("lastCount", [](const ImpactBursts& b) { return b.last_count_; })
        .property("lastContact", [](const ImpactBursts& b) {
          return json::array({b.last_contact_.x, b.last_contact_.y, b.last_contact_.z});
        });
  }
  bool dirt = false;           // the roads here are dirt tracks: dust instead of sparks
  float contactHeight = 1.0f;  // m above the road: where a bus's bumpers and flanks meet things

  void update() override;
  void disabled() override;

  int bursts() const { return bursts_; }

 private:
  int seen_impacts_ = -1;  // the hits already answered; -1 before the first look
  int bursts_ = 0;
  int last_count_ = 0;
  glm::vec3 last_contact_{0.0f};
};

}  // namespace bl::vehicle
