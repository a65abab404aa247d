#include "platform/runtime/asset_paths.h"

#include <cstdlib>

namespace bl {

std::filesystem::path assets_dir() {
  if (const char* env = std::getenv("BUSLANE_ASSETS"); env && *env) return env;
  // A build run from its own tree uses that tree's assets; an installed copy its share folder.
  std::filesystem::path source = std::filesystem::path(BUSLANE_SOURCE_DIR) / "assets";
  if (std::filesystem::exists(source / "scenes" / "scenes.json")) return source;
#ifdef BUSLANE_INSTALL_ASSETS
  if (std::filesystem::exists(BUSLANE_INSTALL_ASSETS)) return BUSLANE_INSTALL_ASSETS;
#endif
  return source;
}

}  // namespace bl
