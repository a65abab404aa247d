#pragma once
// What must hold for any settings file text: it never stops the game. Every section reads as an
// object (empty when absent or mistyped), and every reader of the settings copes with what it
// finds. Needs a current Runtime.
#include <nlohmann/json.hpp>

#include <string>

#include "ads/ads_manager.h"
#include "menus/links.h"
#include "platform/runtime/settings.h"
#include "platform/sim/local_ad_network.h"

namespace bl::fuzz {

inline constexpr const char* kSettingsSections[] = {"links", "ads", "consent", "controls", "window"};

// What went wrong with `text` as the settings; empty when everything coped.
inline std::string check_settings_text(const std::string& text) {
  override_settings(text.empty() ? std::string(" ") : text);  // "" would mean "back to the file"
  std::string problem;
  for (const char* name : kSettingsSections) {
    const nlohmann::json& section = settings_section(name);
    if (!section.is_object()) problem = std::string("section '") + name + "' is not an object";
  }
  // The readers, with the keys the file actually has (and one it does not).
  for (auto it = settings_section("links").begin(); it != settings_section("links").end(); ++it)
    (void)links::address(it.key());
  (void)links::address("no such link");
  (void)ads::LocalAdNetwork::Config::from_settings();
  { AdsManager manager; }
  override_settings("");
  return problem;
}

}  // namespace bl::fuzz
