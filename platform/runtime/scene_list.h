#pragma once
// The scene list: scene names by build index, read from scenes.json in the scenes folder.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bl {

class SceneList {
 public:
  // Reads <dir>/scenes.json, a JSON array of scene names; returns an error text or empty.
  std::string load(const std::filesystem::path& dir);
  const std::vector<std::string>& names() const { return names_; }
  std::optional<int> index_of(std::string_view name) const;
  std::optional<std::string> name_at(int index) const;

 private:
  std::vector<std::string> names_;
};

}  // namespace bl
