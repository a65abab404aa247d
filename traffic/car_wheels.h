#pragma once
// CarWheels: a traffic car's wheel meshes (its children named "Wheel") roll with the distance
// the car covers along its heading, forwards or backwards. They keep the rest pose the scene gave
// them and turn about their own x axis (the axle).
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class CarWheels : public Component {
  BL_COMPONENT(CarWheels)
 public:
  static void describe(auto& c) {
    c.field("radius", &CarWheels::radius).property("rolled", [](const CarWheels& w) { return double(w.rolled_deg_); });
  }

  float radius = 0.35f;

  void created() override;
  void update() override;

 private:
  struct Wheel {
    ObjectRef object;
    glm::quat rest{1, 0, 0, 0};
  };
  std::vector<Wheel> wheels_;
  glm::vec3 last_position_{0.0f};
  float rolled_deg_ = 0.0f;  // kept within one turn
};

}  // namespace bl
