#pragma once
// Where the game's assets are: $BUSLANE_ASSETS, else the installed share folder, else the
// source tree's assets/ (a build run from its build folder).
#include <filesystem>

namespace bl {

std::filesystem::path assets_dir();
inline std::filesystem::path default_scenes_dir() { return assets_dir() / "scenes"; }

}  // namespace bl
