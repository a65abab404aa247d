#pragma once
// Spins its object about its own axes (a windmill, a sign, a wheel).
#include <glm/glm.hpp>

#include "platform/runtime/component.h"
#include "platform/runtime/reflect.h"

namespace bl {

class Rotater : public Component {
  BL_COMPONENT(Rotater)
 public:
  static void describe(auto& c) { c.field("Rotation", &Rotater::Rotation); }
  glm::vec3 Rotation{0.0f};  // degrees per second about x, y and z

  void update() override;
};

}  // namespace bl
