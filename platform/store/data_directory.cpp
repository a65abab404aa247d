// Where the game keeps its files: the XDG data directory on desktop Linux.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/log/log.h"
#include "platform/store/progress_store.h"

namespace bl {
namespace fs = std::filesystem;

namespace {

fs::path home_directory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) return user->pw_dir;
  return {};
}

fs::path default_data_directory() {
  // The XDG rules ignore a relative XDG_DATA_HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
    return fs::path(xdg) / "buslane";
  fs::path home = home_directory();
  if (home.empty()) {
    log::warn("no home directory; keeping game data in the current directory");
    std::error_code ec;
    return fs::current_path(ec) / "buslane";
  }
  return home / ".local" / "share" / "buslane";
}

}  // namespace

fs::path data_directory(const fs::path& override_dir) {
  fs::path dir = override_dir.empty() ? default_data_directory() : override_dir;
  std::error_code ec;
  fs::create_directories(dir, ec);
  // Not fatal here: the store reports it again and runs in memory.
  if (ec) log::error("cannot create the data directory {}: {}", dir.string(), ec.message());
  return dir;
}

}  // namespace bl
