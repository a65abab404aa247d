#pragma once
// Reads a scene file into a scene that is not yet live (no hook has run). Every problem fails
// the whole load with one message naming the file, the object and the field.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/runtime/scene.h"

namespace bl {

struct SceneLoadResult {
  std::unique_ptr<Scene> scene;  // null on failure
  std::string error;
};

SceneLoadResult read_scene_file(const std::filesystem::path& file, const std::string& name, int build_index);
// The same from text already in memory (tests, fuzzing); `label` names it in messages.
SceneLoadResult read_scene_text(const std::string& text, const std::string& label, const std::string& name,
                                int build_index);

}  // namespace bl
