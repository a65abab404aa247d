/*
 * Loads the settings on first use, keeps them in one process-wide cache and hands out references
 * into it. An override replaces or clears that cache, so sections obtained earlier must not be
 * used after it.
 */
#include "platform/runtime/settings.h"

#include <fstream>
#include <optional>

#include "platform/log/log.h"
#include "platform/runtime/asset_paths.h"

namespace bl {
namespace {

std::optional<nlohmann::json>& cached() {
  static std::optional<nlohmann::json> s;
  return s;
}

nlohmann::json parse_settings(const std::string& text, const std::string& label) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    log::error("{}: the settings are not a JSON object; using the defaults", label);
    return nlohmann::json::object();
  }
  return j;
}

const nlohmann::json& all() {
  if (!cached()) {
    auto file = assets_dir() / "settings.json";
    std::ifstream in(file);
    if (!in) {
      log::error("{}: cannot read the settings; using the defaults", file.string());
      // The empty object is cached too, so later calls neither try the file nor log the error
      // again.
      cached() = nlohmann::json::object();
    } else {
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      cached() = parse_settings(text, file.string());
    }
  }
  return *cached();
}

}  // namespace

const nlohmann::json& settings_section(const std::string& name) {
  static const nlohmann::json empty = nlohmann::json::object();
  const nlohmann::json& s = all();
  auto it = s.find(name);
  return it != s.end() && it->is_object() ? *it : empty;
}

void override_settings(const std::string& json_text) {
  // With the cache cleared, the next lookup reads the file again.
  if (json_text.empty()) cached().reset();
  else cached() = parse_settings(json_text, "settings override");
}

}  // namespace bl
