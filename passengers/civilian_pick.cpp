/*
 * Turns the player's bus entering the volume into a scripted boarding. The trigger handler takes
 * the controls away, places the bus and starts a coroutine that works cameras and doors through
 * BusControler. Passengers are not called directly: they poll a static flag that the coroutine
 * sets. Handles are looked up afresh after each wait, so an object gone by then is skipped.
 */
#include "passengers/civilian_pick.h"

#include "core/game_handler.h"
#include "core/stored_bus.h"
#include "passengers/bus_controler.h"
#include "passengers/civilian_passenger.h"
#include "platform/physics/components.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/scene_object.h"
#include "platform/runtime/tags.h"

namespace bl {

BL_REGISTER(Civilian_Pick)

void Civilian_Pick::trigger_entered(SceneObject& other) {
  if (other.tag() != tags::player) return;
  if (Game_Handler* hud = Game_Handler::instance.get()) hud->Controller_Off();
  // A stop boards once: its volume goes for good.
  if (auto* trigger = object().get_component<physics::BoxTrigger>()) trigger->remove();
  if (SceneObject* bus = stored_bus()) {
    // Whatever its speed, the bus stands still at once, exactly on the parking pose.
    if (auto* body = bus->get_component<physics::Body>()) {
      body->set_velocity(glm::vec3(0.0f));
      body->set_angular_velocity(glm::vec3(0.0f));
    }
    if (SceneObject* pose = position.get()) {
      bus->set_position(pose->position());
      bus->set_rotation(pose->rotation());
    }
  }
  if (SceneObject* marker = object().child(0)) rt().destroy(*marker);
  start_sequence(delay());
}

Sequence Civilian_Pick::delay() {
  co_await wait(2.0);
  if (BusControler* bus = BusControler::Instance.get()) bus->Bus_Door_Camra_open();
  co_await wait(2.0);
  if (BusControler* bus = BusControler::Instance.get()) bus->Dooropen();
  co_await wait(3.0);
  // Signals all passengers of the scene at once; creating a passenger sets the flag back to false.
  Civilian_Passenger::BusReached = true;
  // The door closes after these ten seconds whether or not everyone is seated.
  co_await wait(10.0);
  if (BusControler* bus = BusControler::Instance.get()) bus->DoorClose();
  co_await wait(4.0);
  if (BusControler* bus = BusControler::Instance.get()) bus->BusCamra();
  if (Game_Handler* hud = Game_Handler::instance.get()) hud->Controller_On();
  if (SceneObject* bus = stored_bus())
    if (auto* body = bus->get_component<physics::Body>()) body->set_kinematic(false);
  if (NextCP) NextCP->set_active(true);
  if (Previous_Data) Previous_Data->set_active(false);
}

}  // namespace bl
