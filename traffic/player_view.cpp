#include "traffic/player_view.h"

#include <cmath>

#include "platform/graphics/view_camera.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/runtime/tags.h"

namespace bl {
namespace {
// The game runs in landscape on screens up to about 2.2 : 1; the camera's field of view is
// vertical, so the widest horizontal half-angle follows from it. A margin covers the car's size.
constexpr float kWidestAspect = 2.2f;
constexpr float kMarginDeg = 10.0f;
}  // namespace

PlayerView PlayerView::current() {
  PlayerView view;
  rt().walk_objects([&](SceneObject& o) {
    if (o.active_in_hierarchy() && o.tag() == tags::player) view.buses_.push_back(o.position());
  });
  if (std::optional<ViewCamera> cam = view_camera()) {
    float half_v = glm::radians(cam->lens.fov) * 0.5f;
    float half_h = glm::degrees(std::atan(std::tan(half_v) * kWidestAspect));
    view.camera_ = Eye{cam->object->position(), cam->object->forward(), half_h + kMarginDeg};
  }
  return view;
}

bool PlayerView::could_see(glm::vec3 p, float sight_distance, float clearance) const {
  for (glm::vec3 bus : buses_) {
    float d = glm::distance(bus, p);
    if (d <= clearance || (!camera_ && d <= sight_distance)) return true;
  }
  if (!camera_) return false;
  glm::vec3 to = p - camera_->position;
  float d = glm::length(to);
  if (d <= clearance) return true;
  if (d > sight_distance) return false;
  float cos_angle = glm::dot(to / d, camera_->forward);
  return cos_angle >= std::cos(glm::radians(camera_->half_angle_deg));
}

}  // namespace bl
