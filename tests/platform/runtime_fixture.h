/*
 * Gives each test a runtime of its own, fed from scene files on disk. make_runtime() has to come
 * first, because load(), frames(), advance(), find() and probe() all go through runtime_.
 * TearDown() then drops the runtime and its folder.
 */
#pragma once
// A runtime over scene files written into a temporary folder, for runtime tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "platform/runtime/probe.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl::testing {

class RuntimeTest : public ::testing::Test {
 protected:
  // Writes the scenes (name -> file text) and their list, and starts a runtime over them.
  void make_runtime(const std::map<std::string, std::string>& scenes, std::vector<std::string> order = {}) {
    // The process id and test name keep the folders of tests running side by side apart.
    dir_ = std::filesystem::temp_directory_path() / ("buslane-rt-" + std::to_string(::getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    nlohmann::json list = nlohmann::json::array();
    // Without an order the list follows the map, so it is sorted by name.
    if (order.empty())
      for (auto& [name, _] : scenes) order.push_back(name);
    for (auto& n : order) list.push_back(n);
    std::ofstream(dir_ / "scenes.json") << list.dump();
    for (auto& [name, text] : scenes) std::ofstream(dir_ / (name + ".json")) << text;
    RuntimeOptions o;
    o.scenes_dir = dir_;
    runtime_ = std::make_unique<Runtime>(std::move(o));
  }
  void TearDown() override {
    // The runtime goes before the folder it was given.
    runtime_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // A failed ASSERT leaves only load(); the test itself runs on.
  void load(const std::string& name) { ASSERT_EQ(runtime_->load_scene_now(name), ""); }
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) runtime_->frame(dt);
  }
  // Rounds up to whole frames: 1.45 s makes 87. The 1e-9 keeps rounding noise from adding one
  // more.
  void advance(double seconds, double dt = 1.0 / 60.0) { frames(int(std::ceil(seconds / dt - 1e-9)), dt); }

  SceneObject* find(const std::string& name) {
    SceneObject* found = nullptr;
    // The walk goes on after a match, so the first of several namesakes is kept.
    runtime_->walk_objects([&](SceneObject& o) { if (!found && o.name() == name) found = &o; });
    return found;
  }
  LifecycleProbe* probe(const std::string& object_name) {
    SceneObject* o = find(object_name);
    return o ? o->get_component<LifecycleProbe>() : nullptr;
  }

  std::filesystem::path dir_;
  std::unique_ptr<Runtime> runtime_;
};

}  // namespace bl::testing
