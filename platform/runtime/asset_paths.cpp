#include "platform/runtime/asset_paths.h"

#include <cstdlib>

namespace bl {

std::filesystem::path assets_dir() {
  if (const char* env = std::getenv("BUSLANE_ASSETS"); env && *env) return env;
#ifdef BUSLANE_INSTALL_ASSETS
  if (std::filesystem::exists(BUSLANE_INSTALL_ASSETS)) return BUSLANE_INSTALL_ASSETS;
#endif
  return std::filesystem::path(BUSLANE_SOURCE_DIR) / "assets";
}

}  // namespace bl
