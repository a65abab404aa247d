/*
 * Plays a timed hand-over as a sequence that starts with the component; trigger entries are
 * handled separately and do not change its timing.
 */
#include "level/cut_scene_anim.h"

#include "platform/log/log.h"
#include "platform/physics/components.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/scene_object.h"
#include "platform/vehicle/vehicle_controller.h"

namespace bl {

BL_REGISTER(CutSceneAnim)

Sequence CutSceneAnim::wait_sequence() {
  co_await wait(11.5);
  if (Character) Character->set_active(false);
  if (VehicleCharacter) VehicleCharacter->set_active(true);
  if (Vehicle)
    if (auto* v = Vehicle->get_component<VehicleController>()) v->set_player_control(true);
}

// The trigger turned off belongs to the entering object, not to this one.
void CutSceneAnim::trigger_entered(SceneObject& other) {
  if (other.layer() != 3) return;
  log::debug("triger");
  if (auto* own = other.get_component<physics::BoxTrigger>()) own->set_enabled(false);
}

}  // namespace bl
