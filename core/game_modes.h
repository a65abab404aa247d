#pragma once
// The three ways to play, as one table: the stored flag that says which is chosen, the stored
// keys of its levels and the scene it drives in. Exactly one mode flag is raised at a time.
#include <array>
#include <string_view>

#include "core/prefs.h"
#include "core/progress_keys.h"
#include "core/scene_names.h"

namespace bl {

struct GameMode {
  std::string_view flag;    // raised while this mode is chosen
  std::string_view level;   // the stored index of the level to play; empty: the free drive has no levels
  std::string_view unlock;  // the stored count of unlocked levels
  std::string_view reward;  // the reward flag of the ad that unlocks the next level
  std::string_view scene;   // where it is driven
  bool has_levels() const { return !level.empty(); }
};

inline constexpr GameMode kFreeMode{keys::freemod, {}, {}, {}, scenes::city};
inline constexpr GameMode kCityMode{keys::citymod, keys::city_lvl, keys::cityunlck_lvl, keys::watchad_lvl, scenes::city};
inline constexpr GameMode kOffroadMode{keys::ofroadrmod, keys::ofrod_lvl, keys::ofrodunlock, keys::watchad_lv,
                                       scenes::offroad};

// In the order the screens test the flags: the free drive first, then the city, then off-road.
inline constexpr std::array<const GameMode*, 3> kGameModes{&kFreeMode, &kCityMode, &kOffroadMode};

// The first mode in that order whose flag is raised, or null when none is.
inline const GameMode* chosen_mode() {
  for (const GameMode* mode : kGameModes)
    if (flag_set(mode->flag)) return mode;
  return nullptr;
}

}  // namespace bl
