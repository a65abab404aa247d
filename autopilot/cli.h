#pragma once
// `buslane --headless --autoplay MODE:LEVEL|all [--store PATH]`: plays levels with the autopilot
// and prints one JSON line per level. Exit 0 only when every level played was won.
#include <filesystem>
#include <optional>
#include <string>

namespace bl::autopilot {

int autoplay_main(const std::string& def, const std::optional<std::filesystem::path>& store,
                  const std::filesystem::path& scenes_dir, bool trace);

}  // namespace bl::autopilot
