// buslane in a browser page: the windowed game on the page's canvas. The game's files are packed
// beside it (assets/ with the walk meshes and the UI font, mounted at /assets); the progress store
// lives in /data.
#include <cstdlib>
#include <filesystem>

#include "platform/runtime/asset_paths.h"
#include "render/window/run_windowed.h"

int main() {
  // Where the packed files are mounted (the page's loader puts them there before main).
  setenv("BUSLANE_ASSETS", "/assets", 0);
  bl::render::WindowedOptions w;
  w.scenes_dir = bl::default_scenes_dir();
  w.data_dir = "/data";
  std::filesystem::create_directories(w.data_dir);
  w.store_file = w.data_dir / "progress.db";
  // Returns at once: the browser calls each frame from now on.
  return bl::render::run_windowed(w);
}
