#pragma once
// The object tags the game's code looks for (scene files set them as "tag").
#include <string_view>

namespace bl::tags {

inline constexpr std::string_view player = "Player";  // the player's bus and the parts of it
inline constexpr std::string_view driver = "Driver";  // the walking driver's way into the bus (the door's volume)

}  // namespace bl::tags
