/*
 * Turns a link name into its address from the settings.
 */
#include "menus/links.h"

#include "platform/log/log.h"
#include "platform/runtime/settings.h"

namespace bl::links {

std::string address(const std::string& name) {
  const nlohmann::json& section = settings_section("links");
  auto it = section.find(name);
  // The order matters: the iterator is read only once found, and get<std::string>() would throw on
  // a non-string value.
  if (it == section.end() || !it->is_string() || it->get<std::string>().empty()) {
    log::warn("no address for the link \"{}\" in the settings' links section", name);
    return {};
  }
  return it->get<std::string>();
}

}  // namespace bl::links
