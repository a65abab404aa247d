#include "traffic/player_bus.h"

#include "core/game_manger.h"
#include "platform/physics/components.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/vehicle/vehicle_controller.h"

namespace bl {
namespace {

// Outside a driving scene, a bus nobody drives is looked for again after this many fixed steps,
// not every step: finding it walks the scene.
constexpr int kRetrySteps = 50;

struct PlayerBusWatch {
  PlayerBusWatch() {
    rt().add_frame_hook(FramePhase::before_physics, [this] { valid = false; });
  }
  const std::optional<PlayerBus>& now() {
    if (valid) return bus;
    valid = true;
    bus.reset();
    VehicleController* v = controller.get();
    if (GameManger* game = GameManger::Instance.get()) {
      // A driving scene names its bus in play: no need to look for it.
      SceneObject* active = game->active_bus();
      v = active ? active->get_component<VehicleController>() : nullptr;
      if (!v || !active->active_in_hierarchy() || !v->player_control()) return bus;
    } else if (!v || !v->object().active_in_hierarchy() || !v->player_control()) {
      if (retry_wait > 0) {
        --retry_wait;
        return bus;
      }
      retry_wait = kRetrySteps;
      v = VehicleController::in_play();
      controller = Handle<VehicleController>(v);
      if (!v || !v->player_control()) return bus;
    }
    SceneObject& o = v->object();
    PlayerBus b;
    b.rotation = o.rotation();
    b.forward = b.rotation * glm::vec3(0, 0, 1);
    b.centre = b.front = o.position();
    if (const auto* body = o.get_component<physics::Body>()) {
      b.centre += b.rotation * body->center;
      b.half_size = body->size * 0.5f;
      b.front = b.centre + b.forward * b.half_size.z;
      b.speed = glm::dot(body->velocity(), b.forward);
    }
    bus = b;
    return bus;
  }

  Handle<VehicleController> controller;
  std::optional<PlayerBus> bus;
  bool valid = false;
  int retry_wait = 0;
};

}  // namespace

float PlayerBus::distance_outside(glm::vec3 p) const {
  const glm::vec3 local = glm::inverse(rotation) * (p - centre);
  const glm::vec3 out = glm::max(glm::abs(local) - half_size, glm::vec3(0.0f));
  return glm::length(out);
}

const std::optional<PlayerBus>& player_bus_now() { return rt().service<PlayerBusWatch>().now(); }

}  // namespace bl
