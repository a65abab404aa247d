#pragma once
// A scene: a named set of root objects, loaded from assets/scenes/<name>.json.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/scene_object.h"

namespace bl {

class Scene {
 public:
  Scene(std::string name, int build_index) : name_(std::move(name)), build_index_(build_index) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int build_index() const { return build_index_; }
  // A scene is live once loaded: only then do its objects count as active and run hooks.
  bool live() const { return live_; }
  void set_live(bool live) {
    live_ = live;
    ++SceneObject::structure_version_;
  }

  // A new root object (active, its components not yet created).
  SceneObject& create_root(std::string name);
  void adopt_root(std::unique_ptr<SceneObject> object);
  std::unique_ptr<SceneObject> release_root(SceneObject* object);
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }

  // Depth-first, in file order: the scene order that paths like `Class#N` count in.
  void walk(const std::function<void(SceneObject&)>& visit) const;

 private:
  std::string name_;
  int build_index_;
  bool live_ = false;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace bl
