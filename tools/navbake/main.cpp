// navbake: reads a scene file, collects its walkable geometry (NavSurface boxes, blocking
// colliders), bakes the walk mesh and writes it beside the scene as <Scene>.nav.
//
//   navbake --scene tests/fixtures/scenes/Passengers_Fixture.json [--stamp FILE]
//
// A scene without any NavSurface has no walk mesh: a stale .nav beside it is removed.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/log/log.h"
#include "platform/navigation/nav_bake.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_scene_geometry.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_loader.h"

namespace fs = std::filesystem;

namespace {

int touch_stamp(const std::string& stamp, const std::string& text) {
  if (stamp.empty()) return 0;
  fs::create_directories(fs::path(stamp).parent_path());
  std::ofstream(stamp) << text << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Bakes a scene's walk mesh beside the scene file"};
  std::string scene_file, stamp;
  app.add_option("--scene", scene_file, "the scene file (<Scene>.json)")->required()->check(CLI::ExistingFile);
  app.add_option("--stamp", stamp, "a file to write when done (for the build)");
  CLI11_PARSE(app, argc, argv);
  bl::log::set_print_level(bl::log::Level::error);

  const fs::path scene_path(scene_file);
  const std::string name = scene_path.stem().string();
  const fs::path nav_path = fs::path(scene_path).replace_extension(".nav");

  bl::Runtime runtime;  // the scene loader builds components, which live in the runtime's registries
  bl::SceneLoadResult loaded = bl::read_scene_file(scene_path, name, 0);
  if (!loaded.scene) {
    // A broken scene is the scene's own problem (its loading reports it); it has no walk mesh.
    std::cerr << "navbake: " << name << ": not baked: " << loaded.error << "\n";
    return touch_stamp(stamp, "unreadable");
  }
  bl::nav::SceneGeometry g = bl::nav::collect_walk_geometry(*loaded.scene);
  if (g.surfaces == 0) {
    std::error_code ec;
    if (fs::remove(nav_path, ec)) std::cout << "navbake: " << name << ": no NavSurface, old walk mesh removed\n";
    return touch_stamp(stamp, "no walk mesh");
  }

  bl::nav::NavMeshData data;
  std::string error = bl::nav::bake(g.geometry, bl::nav::BakeSettings{}, data);
  if (error.empty()) error = bl::nav::write_nav_file(nav_path, data);
  if (!error.empty()) {
    std::cerr << "navbake: " << name << ": " << error << "\n";
    return 1;
  }
  std::string load_error;
  auto mesh = bl::nav::NavMesh::create(data, load_error);
  if (!mesh) {
    std::cerr << "navbake: " << name << ": the baked mesh does not load: " << load_error << "\n";
    return 1;
  }
  std::cout << "navbake: " << name << ": " << mesh->tile_count() << " tiles, " << mesh->polygon_count()
            << " polygons from " << g.surfaces << " surfaces and " << g.obstacles << " blocking boxes\n";
  return touch_stamp(stamp, "baked");
}
