#pragma once
// A runtime over the fixture scenes (tests/fixtures/scenes), with their baked walk meshes, for
// tests that need to reach inside the game in ways a scenario cannot (set a body moving, pin a
// passenger's state frame by frame).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl::testing {

class FixtureSceneTest : public ::testing::Test {
 protected:
  void start(const std::string& scene, const std::map<std::string, int>& prefs = {}) {
    RuntimeOptions o;
    o.scenes_dir = std::filesystem::path(BUSLANE_TEST_DIR) / "fixtures" / "scenes";
    runtime_ = std::make_unique<Runtime>(std::move(o));
    for (auto& [k, v] : prefs) runtime_->store().set_int(k, v);
    log::clear();
    ASSERT_EQ(runtime_->load_scene_now(scene), "");
  }
  void TearDown() override { runtime_.reset(); }

  SceneObject& object(const std::string& name) {
    SceneObject* found = nullptr;
    runtime_->walk_objects([&](SceneObject& o) {
      if (!found && o.name() == name) found = &o;
    });
    if (!found) throw std::runtime_error("no object " + name);
    return *found;
  }
  template <typename T>
  T& component(const std::string& name) {
    T* c = object(name).get_component<T>();
    if (!c) throw std::runtime_error(name + " lacks the component");
    return *c;
  }
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) runtime_->frame(dt);
  }
  void advance(double seconds) { frames(int(std::ceil(seconds * 60.0 - 1e-9))); }

  std::unique_ptr<Runtime> runtime_;
};

}  // namespace bl::testing
