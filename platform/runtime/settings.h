#pragma once
// The game's settings file, assets/settings.json, one section per subsystem. Read once; a missing
// or malformed file logs an error and yields empty sections, so every reader needs defaults.
#include <nlohmann/json.hpp>

#include <string>

namespace bl {

// The named section (an empty object when absent).
const nlohmann::json& settings_section(const std::string& name);
// For tests: reads settings from this text instead of the file (until called again with "").
void override_settings(const std::string& json_text);

}  // namespace bl
