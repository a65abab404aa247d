#pragma once
// The store's file on disk: its schema, telling a good store from a damaged one, creating a new
// one, moving a damaged one aside and copying the known-good backup.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/store/sqlite_db.h"
#include "platform/store/value_map.h"

namespace bl::store {

// Marks a database as ours, so that another program's SQLite file is never taken for a store.
inline constexpr int kApplicationId = 0x42534C4E;  // "BSLN"
inline constexpr int kSchemaVersion = 1;

enum class FileState {
  ok,        // a store we can use: `db` is open and `values` holds every row
  damaged,   // not a store or broken inside: move it aside
  unusable,  // could not be reached at all (permissions, I/O): leave it alone
};

struct Inspection {
  FileState state = FileState::unusable;
  std::string problem;  // what is wrong, for the log
  Db db;                // open read-write when ok
  ValueMap values;
};

// Opens an existing file and checks it fully: a real SQLite database, our schema, a passing
// quick_check, and every row readable.
Inspection inspect_store(const std::filesystem::path& file, const std::string& vfs);

// Creates a new, empty store at `file` (which must not exist); empty on failure, with `error` set.
Db create_store_file(const std::filesystem::path& file, const std::string& vfs, std::string& error);

// Journal and sync settings for a connection that writes the store.
void configure_connection(sqlite3* db);

// Renames `file` and its -wal to "<file>.corrupt-<UTC time>" (+ "-wal", so SQLite can open the
// pair for inspection) and deletes its -shm. Works when only the -wal is left. The new name of the
// main file, or nothing (logged) when the rename failed.
std::optional<std::filesystem::path> move_aside(const std::filesystem::path& file);

// Copies a checked backup into place as `file` (through a temporary, so a crash leaves either
// nothing or the whole copy). Returns an error text, empty on success.
std::string copy_into_place(const std::filesystem::path& backup, const std::filesystem::path& file);

// Writes a consistent copy of the open database to `backup` through SQLite's backup API, into a
// temporary that replaces the old backup only once it is complete and checked. Error text or empty.
std::string write_backup(sqlite3* source, const std::filesystem::path& backup, const std::string& vfs);

// The SQLite companion files of a database file.
std::filesystem::path wal_path(const std::filesystem::path& file);
std::filesystem::path shm_path(const std::filesystem::path& file);

// "20261223T130501Z" for now.
std::string utc_timestamp();

}  // namespace bl::store
