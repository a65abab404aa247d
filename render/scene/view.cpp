#include "render/scene/view.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "platform/character/character_movement.h"
#include "platform/character/follow_camera.h"
#include "platform/graphics/graphics.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/components.h"
#include "platform/runtime/reflect.h"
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
  return glm::perspectiveLH_NO(glm::radians(fov), aspect, near_plane, far_plane);
}

View View::rear_view() const {
  View v = *this;
  v.rotation = rotation * glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
  v.eye = eye + rotation * glm::vec3(0, 0.15f, 0.2f);
  v.fov = 28.0f;
  v.cockpit = false;
  return v;
}

namespace {

glm::quat look_rotation(glm::vec3 dir) {
  dir = glm::normalize(dir);
  return glm::quatLookAtLH(dir, glm::vec3(0, 1, 0));
}

void apply_camera_settings(View& v, const Camera& c) {
  v.fov = c.fov;
  v.near_plane = c.near_plane;
  v.far_plane = c.far_plane;
  v.clear = c.clear_color;
}

}  // namespace

SceneObject* followed_bus(Runtime&, const VehicleCamera& camera) {
  if (SceneObject* t = camera.target.get()) return t;
  VehicleController* bus = VehicleController::in_play();
  return bus ? &bus->object() : nullptr;
}

SceneObject* followed_body(SceneObject* target) {
  for (SceneObject* o = target; o; o = o->parent())
    if (o->get_component<physics::Body>() || o->get_component<NavAgent>() || o->get_component<CharacterMovement>()) return o;
  return target;
}

View vehicle_camera_pose(const SceneObject& target, int mode) {
  glm::vec3 size(2.5f, 3.2f, 12.0f), center(0.0f);
  if (const physics::Body* b = target.get_component<physics::Body>()) {
    size = b->size;
    center = b->center;
  }
  const glm::quat rot = target.rotation();
  const glm::vec3 origin = target.position() + rot * center;
  auto at = [&](glm::vec3 local) { return origin + rot * local; };
  View v;
  v.follow_target = target.id();
  switch (mode) {
    case VehicleCamera::cockpit: {
      // The driver's seat: front left, eyes a little under the roof.
      v.eye = at({-0.22f * size.x, 0.25f * size.y, 0.5f * size.z - 1.3f});
      v.rotation = rot * glm::angleAxis(glm::radians(6.0f), glm::vec3(1, 0, 0));
      v.fov = 65.0f;
      v.near_plane = 0.05f;
      v.cockpit = true;
      break;
    }
    case VehicleCamera::high_rear: {
      v.eye = at({0.0f, size.y + 12.0f, -(0.5f * size.z + 16.0f)});
      v.rotation = look_rotation(at({0.0f, 0.0f, 0.3f * size.z}) - v.eye);
      break;
    }
    default: {  // chase
      v.eye = at({0.0f, 0.5f * size.y + 3.0f, -(0.5f * size.z + 9.0f)});
      v.rotation = look_rotation(at({0.0f, 0.3f * size.y, 0.35f * size.z}) - v.eye);
      break;
    }
  }
  return v;
}

std::optional<View> ViewSelector::select(Runtime& runtime, float dt) {
  const Camera* best = nullptr;
  const SceneObject* best_object = nullptr;
  runtime.walk_objects([&](SceneObject& o) {
    if (!o.active_in_hierarchy()) return;
    if (const Camera* c = o.get_component<Camera>())
      if (!best || c->depth > best->depth) {
        best = c;
        best_object = &o;
      }
  });
  // The vehicle camera follows its bus, unless a camera of a higher depth (a cut-scene, the
  // door camera) is on. Its own Camera, if it has one, lends it the lens and the depth. When a
  // rig moves the vehicle camera's object (vehicle/), that object is the view; without one the
  // renderer places it from the mode.
  VehicleCamera* vc = VehicleCamera::instance.get();
  if (vc && vc->is_active()) {
    const Camera* own = vc->object().get_component<Camera>();
    int depth = own ? own->depth : 0;
    bool rigged = false;
    for (auto& c : vc->object().components())
      if (c->class_info().name == std::string("VehicleCameraRig")) rigged = true;
    SceneObject* target = followed_bus(runtime, *vc);
    if ((rigged || target) && (!best || depth >= best->depth)) {
      if (rigged) {
        View v;
        v.eye = vc->object().position();
        v.rotation = vc->object().rotation();
        if (own) apply_camera_settings(v, *own);
        v.cockpit = vc->mode == VehicleCamera::cockpit;
        if (v.cockpit) v.near_plane = std::min(v.near_plane, 0.05f);
        v.camera = vc->object().id();
        if (SceneObject* followed = followed_body(target)) v.follows = followed->id();
        smoothed_.reset();
        return v;
      }
      View goal = vehicle_camera_pose(*target, vc->mode);
      if (own) {
        goal.clear = own->clear_color;
        goal.far_plane = own->far_plane;
      }
      bool snap = !smoothed_ || last_mode_ != vc->mode || !(last_target_ == target->id()) ||
                  glm::length(smoothed_->eye - goal.eye) > 40.0f || goal.cockpit;
      if (snap) {
        smoothed_ = goal;
      } else {
        float k = 1.0f - std::exp(-dt * 6.0f);
        View s = goal;
        s.eye = glm::mix(smoothed_->eye, goal.eye, k);
        s.rotation = glm::slerp(smoothed_->rotation, goal.rotation, k);
        smoothed_ = s;
      }
      last_mode_ = vc->mode;
      last_target_ = target->id();
      smoothed_->camera = vc->object().id();
      smoothed_->follows = followed_body(target)->id();
      return smoothed_;
    }
  }
  smoothed_.reset();
  if (!best) return std::nullopt;
  View v;
  v.eye = best_object->position();
  v.rotation = best_object->rotation();
  apply_camera_settings(v, *best);
  v.camera = best_object->id();
  if (const FollowCamera* rig = best_object->get_component<FollowCamera>())
    if (SceneObject* followed = followed_body(rig->target.get())) v.follows = followed->id();
  return v;
}

}  // namespace bl::render
