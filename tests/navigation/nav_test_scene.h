#pragma once
// Scenes with a walk mesh for the navigation tests: the scene text is written into a temporary
// folder and its mesh is baked beside it, the way tools/navbake does for the game's scenes.
#include <gtest/gtest.h>

#include <fstream>

#include "../platform/runtime_fixture.h"
#include "platform/navigation/nav_bake.h"
#include "platform/navigation/nav_scene_geometry.h"
#include "platform/runtime/scene_loader.h"

namespace bl::testing {

// A 40 x 40 m floor (top at y = 0) with a 10 m wall across the middle (x = 0, z from -5 to 5).
inline std::string floor_with_wall(const std::string& extra_objects = "") {
  return R"({"objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "NavSurface", "size": [40, 1, 40]}]},
    {"name": "Wall", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "size": [0.5, 2, 10]}]})" +
         extra_objects + "]}";
}

class NavSceneTest : public RuntimeTest {
 protected:
  // Writes the scenes, bakes a walk mesh beside each one that has walkable geometry, starts the runtime.
  void make_nav_runtime(const std::map<std::string, std::string>& scenes) {
    make_runtime(scenes);
    for (auto& [name, text] : scenes) {
      SceneLoadResult r = read_scene_text(text, name, name, 0);
      ASSERT_TRUE(r.scene) << r.error;
      nav::SceneGeometry g = nav::collect_walk_geometry(*r.scene);
      if (g.surfaces == 0) continue;
      nav::NavMeshData data;
      ASSERT_EQ(nav::bake(g.geometry, nav::BakeSettings{}, data), "");
      ASSERT_EQ(nav::write_nav_file(dir_ / (name + ".nav"), data), "");
    }
  }
};

}  // namespace bl::testing
