/*
 * Runs one scripted stop of the bus as a chain of delayed calls. The entry moves the bus and
 * schedules wait_then_cut, which takes the controls and schedules Cutscen_off, which gives them
 * back and enables the next volume. With Timer at 5, the cut-scene runs from 1 s to 6 s after the
 * entry.
 */
#include "level/activatore_and_deactivator_on_timer.h"

#include "core/game_handler.h"
#include "core/stored_bus.h"
#include "platform/physics/components.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/scene_object.h"
#include "platform/runtime/tags.h"

namespace bl {

BL_REGISTER(Activatore_And_Deactivator_onTimer)

namespace {
void set_bus_kinematic(bool kinematic) {
  if (SceneObject* bus = stored_bus())
    if (auto* body = bus->get_component<physics::Body>()) body->set_kinematic(kinematic);
}
}  // namespace

void Activatore_And_Deactivator_onTimer::trigger_entered(SceneObject& other) {
  if (other.tag() != tags::player) return;
  if (Game_Handler* hud = Game_Handler::instance.get()) hud->start_sequence(hud->Fade());
  // Frozen while it is put on the pose, so the move is a clean teleport; the bus keeps its
  // engine and the player keeps control for the first second.
  set_bus_kinematic(true);
  // With no pose set the bus stays where it is, and the rest of the chain still runs.
  if (SceneObject* bus = stored_bus(); bus && position) {
    bus->set_position(position->position());
    bus->set_rotation(position->rotation());
  }
  call_later<&Activatore_And_Deactivator_onTimer::wait_then_cut>(1.0);
  // Disabled so that a second entry cannot start the chain again while it is running.
  if (auto* trigger = object().get_component<physics::BoxTrigger>()) trigger->set_enabled(false);
  set_bus_kinematic(false);
}

void Activatore_And_Deactivator_onTimer::wait_then_cut() {
  if (Game_Handler* hud = Game_Handler::instance.get()) hud->Controller_Off();
  if (Cutscene) Cutscene->set_active(true);
  set_bus_kinematic(false);
  call_later<&Activatore_And_Deactivator_onTimer::Cutscen_off>(Timer);
}

void Activatore_And_Deactivator_onTimer::Cutscen_off() {
  if (Game_Handler* hud = Game_Handler::instance.get()) hud->Controller_On();
  if (Cutscene) Cutscene->set_active(false);
  if (Active_object)
    if (auto* trigger = Active_object->get_component<physics::BoxTrigger>()) trigger->set_enabled(true);
}

}  // namespace bl
