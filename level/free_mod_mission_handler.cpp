/*
 * Starts a free-mode mission when one of the game manager's buses enters the marker, and handles
 * cash pick-ups. Entry freezes the stored bus and shows the overlay, the move puts the entering
 * bus on its pose and schedules Delay, and Delay undoes both the freeze and the overlay.
 */
#include "level/free_mod_mission_handler.h"

#include "core/game_handler.h"
#include "core/stored_bus.h"
#include "platform/log/log.h"
#include "platform/physics/components.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/scene_object.h"
#include "platform/runtime/tags.h"

namespace bl {

BL_REGISTER(Free_Mod_Mission_Handler)
BL_REGISTER(Cash_)

namespace {
constexpr int kStartPoses = 8;

// Does nothing when there is no stored bus or it has no body, so callers need no checks of their
// own.
void set_bus_kinematic(bool kinematic) {
  if (SceneObject* bus = stored_bus())
    if (auto* body = bus->get_component<physics::Body>()) body->set_kinematic(kinematic);
}
}  // namespace

void Free_Mod_Mission_Handler::trigger_entered(SceneObject& other) {
  if (other.tag() != tags::player) return;
  GameManger* gm = GameManger::Instance.get();
  if (!gm) return;
  // Only a bus starts a mission. Another body tagged "Player" (a part of a bus) would freeze the
  // bus under the overlay with nothing to release it.
  SceneObject* entering_bus = nullptr;
  // Matches by address, so the tag alone is not enough; an unset entry never matches.
  for (const ObjectRef& bus : gm->Buses)
    if (bus.get() == &other) entering_bus = bus.get();
  if (!entering_bus) return;

  set_bus_kinematic(true);
  if (gm->Loading) gm->Loading->set_active(true);
  if (Mission) Mission->set_active(true);
  if (Position_Number >= 0 && Position_Number < kStartPoses) MovePlayerToPosition(*entering_bus, Position_Number);
  else log::warn("intValue is out of range!");
}

void Free_Mod_Mission_Handler::MovePlayerToPosition(SceneObject& bus, int index) {
  GameManger* gm = GameManger::Instance.get();
  // The tests run left to right: the index is proved in range before it is used on the list, and
  // an unset pose is refused like a bad index.
  if (!gm || index < 0 || size_t(index) >= gm->BusPosition_Challenge.size() || !gm->BusPosition_Challenge[size_t(index)]) {
    log::warn("Position index is out of range!");
    return;
  }
  SceneObject* pose = gm->BusPosition_Challenge[size_t(index)].get();
  bus.set_position(pose->position());
  bus.set_rotation(pose->rotation());
  call_later<&Free_Mod_Mission_Handler::Delay>(4.0);
}

void Free_Mod_Mission_Handler::Delay() {
  set_bus_kinematic(false);
  if (GameManger* gm = GameManger::Instance.get(); gm && gm->Loading) gm->Loading->set_active(false);
}

void Cash_::trigger_entered(SceneObject& other) {
  if (other.tag() != tags::player) return;
  if (Game_Handler* hud = Game_Handler::instance.get()) {
    if (AudioSource* sound = hud->Cheakpoint.get()) sound->play();
    if (hud->cheakpoint_confety) hud->cheakpoint_confety->set_active(true);
  }
  // Comes after the sound and confetti, which are reached through the in-game controller and not
  // through this object.
  object().set_active(false);
}

}  // namespace bl
