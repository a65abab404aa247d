/*
 * Binds the shared level panel to kOffroadMode and publishes the instance before the base class's
 * start-up runs.
 */
#include "menus/offroad_level_selection.h"

#include "core/game_modes.h"
#include "platform/runtime/field_types.h"

namespace bl {

BL_REGISTER(Offroad_BusLvSelection)

void Offroad_BusLvSelection::started() {
  Instance = Handle<Offroad_BusLvSelection>(this);
  LevelSelection::started();
}

const GameMode& Offroad_BusLvSelection::mode() const { return kOffroadMode; }

}  // namespace bl
