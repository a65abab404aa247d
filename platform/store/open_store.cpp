// Opening the SQLite store: checking the file, moving a damaged one aside, restoring the backup,
// and falling back to memory when nothing on disk can be used.
#include <system_error>

#include "platform/log/log.h"
#include "platform/store/memory_store.h"
#include "platform/store/progress_store.h"
#include "platform/store/sqlite_store.h"
#include "platform/store/store_file.h"

namespace bl {
namespace fs = std::filesystem;
using namespace store;

namespace {

struct Opened {
  Db db;            // empty: no file in place; the store makes one holding `values`
  ValueMap values;
};

// No file yet: the store makes it (complete, under a temporary name, then renamed into place) at
// its first checkpoint, right after opening, and keeps trying at each write if it cannot.
std::optional<Opened> create_fresh() { return Opened{{}, {}}; }

// After the store was lost or moved aside: the backup if it checks out, else an empty store.
std::optional<Opened> restore_or_start_fresh(const fs::path& file, const std::string& vfs) {
  const fs::path backup = backup_path(file);
  std::error_code ec;
  if (fs::exists(backup, ec)) {
    Inspection saved = inspect_store(backup, vfs);
    saved.db.reset();  // the copy must not race an open connection's -wal
    if (saved.state == FileState::ok) {
      std::string error = copy_into_place(backup, file);
      Inspection restored = error.empty() ? inspect_store(file, vfs) : Inspection{};
      if (restored.state == FileState::ok) {
        log::warn("progress store {}: restored {} values from the backup {}", file.string(),
                  restored.values.size(), backup.string());
        return Opened{std::move(restored.db), std::move(restored.values)};
      }
      log::error("progress store {}: could not restore the backup {} ({}); writing its values to a new file",
                 file.string(), backup.string(), error.empty() ? restored.problem : error);
      return Opened{{}, std::move(saved.values)};  // the store writes them out as a new file
    }
    // Moved aside, not deleted, even when it was merely unreadable: the new store's first backup
    // must not overwrite it.
    std::optional<fs::path> aside = move_aside(backup);
    if (!aside) return std::nullopt;
    log::error("progress store: the backup {} is not usable either ({}); moved it aside as {}", backup.string(),
               saved.problem, aside->string());
  }
  log::error("progress store {}: no usable backup; starting with an empty store", file.string());
  return create_fresh();
}

std::optional<Opened> open_or_recover(const fs::path& file, const std::string& vfs) {
  std::error_code ec;
  if (fs::exists(file, ec)) {
    Inspection found = inspect_store(file, vfs);
    if (found.state == FileState::ok) return Opened{std::move(found.db), std::move(found.values)};
    if (found.state == FileState::unusable) {
      log::error("progress store {}: cannot open it ({}); progress is kept in memory for this run only",
                 file.string(), found.problem);
      return std::nullopt;
    }
    std::optional<fs::path> aside = move_aside(file);
    if (!aside) return std::nullopt;
    log::error("progress store {} is damaged ({}); moved it aside as {}", file.string(), found.problem,
               aside->string());
    return restore_or_start_fresh(file, vfs);
  }
  if (fs::exists(wal_path(file), ec)) {
    // A -wal without its file belongs to nothing now, and SQLite would silently delete it when
    // it creates the new store; keep it for inspection instead.
    std::optional<fs::path> aside = move_aside(file);
    if (!aside) return std::nullopt;
    log::warn("progress store: moved {} without its store aside as {}", wal_path(file).string(),
              wal_path(*aside).string());
  }
  // The file is gone but its backup is not: a crash between moving a damaged file aside and
  // restoring, or a lost file. Either way the backup is the player's progress.
  if (fs::exists(backup_path(file), ec)) {
    log::warn("progress store {} is missing; restoring it from the backup", file.string());
    return restore_or_start_fresh(file, vfs);
  }
  return create_fresh();
}

}  // namespace

fs::path backup_path(const fs::path& file) { return fs::path(file.string() + ".bak"); }

std::unique_ptr<ProgressStore> open_progress_store(const fs::path& file) {
  return open_progress_store(file, ProgressStoreOptions{});
}

std::unique_ptr<ProgressStore> open_progress_store(const fs::path& file, const ProgressStoreOptions& options) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) {
    log::error("progress store {}: cannot create its directory ({}); progress is kept in memory for this run only",
               file.string(), ec.message());
    return make_memory_store();
  }
  std::optional<Opened> opened = open_or_recover(file, options.sqlite_vfs);
  if (!opened) return make_memory_store();
  std::optional<Connection> connection;
  if (opened->db) {
    configure_connection(opened->db.get());
    std::string error;
    connection = Connection::prepare(std::move(opened->db), error);
    if (!connection) {
      log::error("progress store {}: cannot prepare its statements ({}); progress is kept in memory for this run only",
                 file.string(), error);
      return make_memory_store(std::move(opened->values));
    }
  }
  auto store = std::make_unique<SqliteStore>(file, options.sqlite_vfs, std::move(connection),
                                             std::move(opened->values));
  store->checkpoint();  // makes the file if there is none yet, then a fresh known-good copy
  return store;
}

}  // namespace bl
