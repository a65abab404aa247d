/*
 * Ties the shared level panel to the city mode; the instance handle is set before the base
 * start-up runs.
 */
#include "menus/city_level_selection.h"

#include "core/game_modes.h"
#include "core/prefs.h"
#include "platform/runtime/field_types.h"

namespace bl {

BL_REGISTER(CityLevelSelection)

void CityLevelSelection::started() {
  Instance = Handle<CityLevelSelection>(this);
  LevelSelection::started();
}

const GameMode& CityLevelSelection::mode() const { return kCityMode; }

void CityLevelSelection::Toturail_level_set() {
  // Level indexes count from zero, so this picks the first.
  set_pref_int(kCityMode.level, 0);
  set_pref_int(keys::demo, 1);
}

}  // namespace bl
