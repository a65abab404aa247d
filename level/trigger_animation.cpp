/*
 * Reacts only to objects tagged as the player, and does the stop, the passengers and the restart
 * within one call.
 */
#include "level/trigger_animation.h"

#include "platform/physics/components.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/scene_object.h"
#include "platform/runtime/tags.h"
#include "platform/vehicle/vehicle_controller.h"

namespace bl {

BL_REGISTER(TriggerAnimation)

void TriggerAnimation::trigger_entered(SceneObject& other) {
  if (other.tag() != tags::player) return;
  auto* vehicle = other.get_component<VehicleController>();
  if (vehicle) {
    vehicle->kill_engine();
    vehicle->set_player_control(false);
  }
  // Killing the engine leaves existing motion alone, so linear and angular velocity are zeroed
  // separately.
  if (auto* body = other.get_component<physics::Body>()) {
    body->set_velocity(glm::vec3(0.0f));
    body->set_angular_velocity(glm::vec3(0.0f));
  }
  if (Passengers) Passengers->set_active(true);
  if (vehicle) {
    vehicle->start_engine();
    vehicle->set_player_control(true);
  }
  // Comes last, once the stop is complete; with the volume off, driving through again does not
  // repeat it.
  if (BoxCol) BoxCol->set_active(false);
}

}  // namespace bl
