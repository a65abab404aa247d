/*
 * Specialises LevelSelection for the city mode: the base supplies the buttons, lock and panel
 * members, and this class adds an instance handle, the tutorial choice and the mode() override.
 */
#pragma once
// The city level panel, with the tutorial level.
#include "menus/level_selection.h"
#include "platform/runtime/reflect.h"

namespace bl {

class CityLevelSelection : public LevelSelection {
  BL_COMPONENT(CityLevelSelection)
 public:
  static constexpr void describe(auto& c) {
    // The registered names differ from the members they bind: "LvBtn" is buttons and
    // "citylvl_index" is unlocked, both inherited.
    c.static_field("Instance", &CityLevelSelection::Instance)
        .field("LvBtn", &CityLevelSelection::buttons)
        .field("ActiveLvl", &CityLevelSelection::ActiveLvl)
        .field("Watch_add", &CityLevelSelection::Watch_add)
        .field("citylvl_index", &CityLevelSelection::unlocked)
        .field("Loading", &CityLevelSelection::Loading)
        .field("Level_pannel", &CityLevelSelection::panel)
        .field("Locked_notice", &CityLevelSelection::Locked_notice)
        .method("CityLv_unlock", &CityLevelSelection::remove_locks)
        .method("LevelButton", &CityLevelSelection::choose_level);
    // Adds the base class's own entries to the same description.
    LevelSelection::describe(c);
    c.method("Toturail_level_set", &CityLevelSelection::Toturail_level_set);
  }

  static inline Handle<CityLevelSelection> Instance;  // set when the panel starts

  void started() override;
  void Toturail_level_set();  // the tutorial level

 protected:
  const GameMode& mode() const override;
};

}  // namespace bl
