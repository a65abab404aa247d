/*
 * Turns a JSON array into an ordered list of names, in which an entry's position is its build
 * index.
 */
#include "platform/runtime/scene_list.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace bl {

// Clears the old names first, so after a failed load the list is empty or holds just the entries
// before the bad one.
std::string SceneList::load(const std::filesystem::path& dir) {
  names_.clear();
  std::filesystem::path file = dir / "scenes.json";
  std::ifstream in(file);
  if (!in) return file.string() + ": cannot read the scene list";
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_array()) return file.string() + ": expected a JSON array of scene names";
  for (auto& e : j) {
    if (!e.is_string()) return file.string() + ": every entry must be a scene name";
    names_.push_back(e.get<std::string>());
  }
  return {};
}

// If a name is listed twice, the lower index wins.
std::optional<int> SceneList::index_of(std::string_view name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return int(i);
  return std::nullopt;
}

std::optional<std::string> SceneList::name_at(int index) const {
  if (index < 0 || size_t(index) >= names_.size()) return std::nullopt;
  return names_[size_t(index)];
}

}  // namespace bl
