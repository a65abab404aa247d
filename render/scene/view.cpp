/*
 * Builds the frame's view from the active camera: its object gives the pose, its lens the
 * projection, and its rig the adjustments and the body being followed. The matrices are derived
 * from those fields on demand, so a changed copy such as the mirror's needs no other update.
 */
#include "render/scene/view.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

#include "platform/character/character_movement.h"
#include "platform/character/follow_camera.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/view_camera.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/components.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_controller.h"

namespace bl::render {

glm::mat4 View::view_matrix() const {
  // Left-handed, like the scene: +x right, +y up, +z into the screen.
  return glm::lookAtLH(eye, eye + forward(), rotation * glm::vec3(0, 1, 0));
}

glm::mat4 View::projection(float aspect) const {
  // NO means depth from -1 to 1, the range Frustum::from expects.
  return glm::perspectiveLH_NO(glm::radians(fov), aspect, near_plane, far_plane);
}

View View::rear_view() const {
  View v = *this;
  v.rotation = rotation * glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
  // The offset uses the unturned rotation, so the mirror's eye moves 0.2 towards the driver's
  // front, not towards where it looks.
  v.eye = eye + rotation * glm::vec3(0, 0.15f, 0.2f);
  v.fov = 28.0f;
  v.cockpit = false;
  return v;
}

namespace {

void apply_lens(View& v, const Lens& lens) {
  v.fov = lens.fov;
  v.near_plane = lens.near_plane;
  v.far_plane = lens.far_plane;
  v.clear = lens.clear_color;
}

// The bus the vehicle camera follows: its target, or else the bus in play.
SceneObject* followed_bus(const VehicleCamera& camera) {
  if (SceneObject* t = camera.target.get()) return t;
  VehicleController* bus = VehicleController::in_play();
  return bus ? &bus->object() : nullptr;
}

}  // namespace

SceneObject* followed_body(SceneObject* target) {
  // The search starts at the target itself and the nearest match wins; with none the target comes
  // back, and null gives null.
  for (SceneObject* o = target; o; o = o->parent())
    if (o->get_component<physics::Body>() || o->get_component<NavAgent>() || o->get_component<CharacterMovement>()) return o;
  return target;
}

std::optional<View> select_view(Runtime&) {
  std::optional<ViewCamera> cam = view_camera();
  if (!cam) return std::nullopt;
  View v;
  v.eye = cam->object->position();
  v.rotation = cam->object->rotation();
  // Must come before the vehicle adjustments, because it assigns the fov and near plane that they
  // build on.
  apply_lens(v, cam->lens);
  v.camera = cam->object->id();
  if (const VehicleCamera* vc = cam->vehicle) {
    v.eye += vc->feel_offset;
    v.fov += vc->feel_widen;
    v.cockpit = vc->mode == VehicleCamera::cockpit;
    // Only ever brings the plane closer: a lens at 0.3 becomes 0.05, one at 0.02 stays.
    if (v.cockpit) v.near_plane = std::min(v.near_plane, 0.05f);
    if (SceneObject* followed = followed_body(followed_bus(*vc))) v.follows = followed->id();
  } else if (const FollowCamera* rig = cam->object->get_component<FollowCamera>()) {
    if (SceneObject* followed = followed_body(rig->target.get())) v.follows = followed->id();
  }
  return v;
}

}  // namespace bl::render
