#pragma once
// The bus in play as triggers and stops find it: the entry of the game manager's `Buses` at the
// stored "Bus" index. A stored index outside the list is logged and yields no bus.
#include "core/game_manger.h"
#include "core/prefs.h"
#include "core/stored_index.h"
#include "platform/runtime/scene_object.h"

namespace bl {

inline SceneObject* stored_bus() {
  GameManger* gm = GameManger::Instance.get();
  if (!gm) return nullptr;
  ObjectRef* ref = stored_entry(gm->Buses, pref_int(keys::Bus), keys::Bus, "Buses");
  return ref ? ref->get() : nullptr;
}

}  // namespace bl
