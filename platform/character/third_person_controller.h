#pragma once
// The walking character the player steers: walks forward and back along its facing and turns,
// on the scene's walk mesh (sliding along its edges, at its height), from the same inputs the
// bus uses: the walking stick or keys (`Input::walk`), or throttle, brake and steering
// (`Input::drive`). A kinematic Body on the character lets trigger volumes see it.
#include "platform/character/character_movement.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/runtime/reflect.h"

namespace bl {

class ThirdPersonController : public CharacterMovement {
  BL_COMPONENT(ThirdPersonController)
 public:
  static void describe(auto& c) {
    c.field("walkSpeed", &ThirdPersonController::walk_speed)
        .field("turnSpeed", &ThirdPersonController::turn_speed)
        .property("moving", [](const ThirdPersonController& t) { return t.moving(); });
  }

  float walk_speed = 2.0f;    // metres per second at full input
  float turn_speed = 150.0f;  // degrees per second at full input

  bool moving() const { return moving_; }

  void enabled() override;
  void update() override;

 private:
  void place_on_mesh();

  nav::SurfacePoint cursor_;
  glm::vec3 written_{0.0f};
  bool moving_ = false;
};

}  // namespace bl
