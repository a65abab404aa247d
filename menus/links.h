#pragma once
// External link addresses kept in the "links" section of assets/settings.json.
#include <string>

namespace bl::links {

// The address stored under `name`, or empty (with a warning in the log) when it is not set.
std::string address(const std::string& name);

}  // namespace bl::links
