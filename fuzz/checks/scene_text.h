#pragma once
// What must hold for any scene file text, however broken: the loader builds a scene or fails
// with one message that starts with the file's name, and never crashes, hangs or leaks.
// Needs a current Runtime (components may reach for it while they are built).
#include <string>

#include "platform/runtime/component.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/scene_object.h"
#include "platform/runtime/scene_loader.h"

namespace bl::fuzz {

// What the loader did wrong with `text`; empty when it behaved.
inline std::string check_scene_text(const std::string& text) {
  const std::string label = "fuzz/Fuzz.json";
  SceneLoadResult r = read_scene_text(text, label, "Fuzz", 0);
  if (r.scene && !r.error.empty()) return "a scene came back together with an error: " + r.error;
  if (!r.scene && r.error.rfind(label + ": ", 0) != 0) return "the error does not start with the file's name: " + r.error;
  if (r.scene) {
    // Every object built must be whole (the sanitizers watch the walk), and the scene must tear
    // down cleanly when `r` goes.
    std::string problem;
    r.scene->walk([&problem](SceneObject& o) {
      for (const auto& c : o.components())
        if (&c->object() != &o) problem = "a component of '" + o.name() + "' belongs to another object";
    });
    return problem;
  }
  return {};
}

}  // namespace bl::fuzz
