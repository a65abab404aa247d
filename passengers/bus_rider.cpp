/*
 * Sends the door's current position to the navigation agent every frame, so the walker follows a
 * moving door.
 */
#include "passengers/bus_rider.h"

#include "platform/runtime/field_types.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(BusRider)

void BusRider::started() { agent = Handle<NavAgent>(object().get_component<NavAgent>()); }

void BusRider::update() {
  NavAgent* a = agent.get();
  SceneObject* d = door.get();
  if (a && d) a->set_destination(d->position());
}

}  // namespace bl
