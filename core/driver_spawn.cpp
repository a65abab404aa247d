/*
 * Moves its own object onto a marker found inside the active bus; with no game manager, bus or
 * marker, the object keeps the pose it has.
 */
#include "core/driver_spawn.h"

#include "core/game_manger.h"
#include "core/prefs.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(DriverSpawn)

void DriverSpawn::enabled() {
  if (free_drive_only && !flag_set(keys::freemod)) return;
  GameManger* gm = GameManger::Instance.get();
  SceneObject* bus = gm ? gm->active_bus() : nullptr;
  SceneObject* marker = bus ? bus->find_in_children(spot) : nullptr;
  if (!marker) return;
  object().set_position(marker->position());
  object().set_rotation(marker->rotation());
}

}  // namespace bl
