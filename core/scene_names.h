#pragma once
// The game's scenes, by the names the scene list (assets/scenes/scenes.json) gives them.
#include <string_view>

namespace bl::scenes {

inline constexpr std::string_view splash = "Splash";
inline constexpr std::string_view main_menu = "MainMenu";
inline constexpr std::string_view city = "Bus_City_Day";  // the city levels and the free drive
inline constexpr std::string_view offroad = "Bus_Offroad";
inline constexpr std::string_view garage = "Manu";        // the garage and the level panels: "home"
inline constexpr std::string_view complete = "Complete";  // the level-complete screen

}  // namespace bl::scenes
