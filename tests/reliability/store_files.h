#pragma once
// Looking at progress store files from outside the store: temporary folders, raw bytes, and
// SQLite's own integrity check on a file exactly as a crash or a fault left it.
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace bl::testing {

// A new, empty folder under `parent` (default: the system's temporary folder), removed with
// everything in it. `path` is empty when it could not be made.
struct TempDir {
  std::filesystem::path path;
  explicit TempDir(const std::string& prefix = "buslane-reliability", const std::filesystem::path& parent = {}) {
    const std::filesystem::path under = parent.empty() ? std::filesystem::temp_directory_path() : parent;
    std::string pattern = (under / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

// Where to put store files that a test writes and syncs many times: /dev/shm (memory) when the
// machine has it, else the system's temporary folder.
inline std::filesystem::path fast_temp_parent() {
  std::error_code ec;
  const std::filesystem::path shm = "/dev/shm";
  return std::filesystem::is_directory(shm, ec) && access(shm.c_str(), W_OK) == 0 ? shm : std::filesystem::path();
}

inline std::string read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void write_bytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The first line of `PRAGMA integrity_check` ("ok" for a sound database), or why it could not run.
inline std::string integrity_check(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
    const int rc = sqlite3_step(s);
    result = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : sqlite3_errmsg(db);
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return result;
}

// The integrity check of `file` with its -wal as they are now, run on copies in `scratch`: the
// check replays and checkpoints the -wal, which must not change what the next start finds.
inline std::string integrity_check_as_left(const std::filesystem::path& file, const std::filesystem::path& scratch) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::remove_all(scratch, ec);
  fs::create_directories(scratch, ec);
  const fs::path copy = scratch / "check.db";
  const fs::path wal = file.string() + "-wal";
  fs::copy_file(file, copy, ec);
  if (ec) return "cannot copy: " + ec.message();
  if (fs::exists(wal, ec)) fs::copy_file(wal, copy.string() + "-wal", ec);
  if (ec) return "cannot copy the -wal: " + ec.message();
  std::string result = integrity_check(copy);
  fs::remove_all(scratch, ec);
  return result;
}

}  // namespace bl::testing
