#include "platform/character/third_person_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animator.h"
#include "platform/navigation/navigation.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(ThirdPersonController)

namespace {
// How far below and around its feet the character looks for the walk mesh when it is placed.
constexpr glm::vec3 kPlaceSearch{1.0f, 3.0f, 1.0f};
}

void ThirdPersonController::enabled() { place_on_mesh(); }

void ThirdPersonController::place_on_mesh() {
  cursor_ = {};
  written_ = object().position();
  if (nav::NavMesh* mesh = nav::active_mesh()) cursor_ = mesh->locate(written_, kPlaceSearch);
}

void ThirdPersonController::update() {
  SceneObject& o = object();
  // Placed somewhere else by the game (a start pose): find the mesh under the new spot.
  if (glm::length(o.position() - written_) > 1e-3f) place_on_mesh();

  const Input& in = rt().input();
  const float forward = std::clamp(in.walk.y + in.drive.throttle - in.drive.brake, -1.0f, 1.0f);
  const float turn = std::clamp(in.walk.x + in.drive.steer, -1.0f, 1.0f);
  const float dt = rt().delta_time();

  if (turn != 0.0f && dt > 0.0f) {
    const float yaw = quat_to_euler(o.rotation()).y + turn * turn_speed * dt;
    o.set_rotation(euler_to_quat({0.0f, yaw, 0.0f}));
  }
  moving_ = forward != 0.0f && dt > 0.0f;
  if (moving_) {
    glm::vec3 heading = o.forward();
    heading.y = 0.0f;
    if (glm::length(heading) > 0.0f) heading = glm::normalize(heading);
    const glm::vec3 goal = o.position() + heading * (forward * walk_speed * dt);
    nav::NavMesh* mesh = nav::active_mesh();
    if (mesh && cursor_) {
      cursor_ = mesh->move_along(cursor_, goal);
      o.set_position(cursor_.position);
    } else {
      o.set_position(goal);  // no walk mesh here: walk on the level plane
    }
  }
  written_ = o.position();

  if (auto* anim = o.get_component<Animator>()) {
    anim->set_bool("walk", moving_);
    anim->set_bool("idle", !moving_);
  }
}

}  // namespace bl
