/*
 * Specialises LevelSelection for the off-road mode: it adds no state beyond a static handle,
 * supplies mode(), and exposes the inherited fields and methods under the names its scene uses.
 */
#pragma once
// The off-road level panel.
#include "menus/level_selection.h"
#include "platform/runtime/reflect.h"

namespace bl {

class Offroad_BusLvSelection : public LevelSelection {
  BL_COMPONENT(Offroad_BusLvSelection)
 public:
  static constexpr void describe(auto& c) {
    c.static_field("Instance", &Offroad_BusLvSelection::Instance)
        .field("Offroad_LvBtn", &Offroad_BusLvSelection::buttons)
        .field("ActiveLvl", &Offroad_BusLvSelection::ActiveLvl)
        .field("Watch_add", &Offroad_BusLvSelection::Watch_add)
        .field("Offroad_unlockLvl", &Offroad_BusLvSelection::unlocked)
        .field("Loading", &Offroad_BusLvSelection::Loading)
        .field("Offroad_Level_pannel", &Offroad_BusLvSelection::panel)
        .field("Locked_notice", &Offroad_BusLvSelection::Locked_notice)
        .method("offroad_Unlock_lvl_BUS", &Offroad_BusLvSelection::remove_locks)
        .method("Level_Offroad_Button", &Offroad_BusLvSelection::choose_level);
    // Adds the three methods whose names both panels share; without this call the table would lack
    // them.
    LevelSelection::describe(c);
  }

  static inline Handle<Offroad_BusLvSelection> Instance;  // set when the panel starts

  void started() override;

 protected:
  const GameMode& mode() const override;
};

}  // namespace bl
