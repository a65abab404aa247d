#pragma once
// Thin RAII over the SQLite C API: connections and statements that close themselves, and the few
// query shapes the store needs. Every statement here is fixed text; values are always bound.
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace bl::store {

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

struct OpenResult {
  Db db;              // empty on failure
  int rc = SQLITE_OK; // SQLite's result code of the open
  std::string error;  // SQLite's message on failure
};

// Opens `file` with the given open flags through `vfs` (empty: the default VFS).
OpenResult open_db(const std::filesystem::path& file, int flags, const std::string& vfs);

// Prepares one statement; empty on failure (the message is then in sqlite3_errmsg(db)).
Statement prepare(sqlite3* db, const char* sql);

// Runs a statement that returns no rows we need; SQLite's result code (SQLITE_OK on success).
int exec(sqlite3* db, const char* sql);

// The first column of the first row as text / integer; nothing on error or with no row.
// `rc` receives the result code of the failing step, if any, or of finishing the statement
// (a pragma that changes the file writes it then).
std::optional<std::string> query_text(sqlite3* db, const char* sql, int* rc = nullptr);
std::optional<long long> query_int(sqlite3* db, const char* sql, int* rc = nullptr);

// The error codes that mean the file's contents are damaged rather than unreachable.
inline bool is_damage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// SQLite's last message on the connection, safe on a null connection.
std::string last_error(sqlite3* db);

}  // namespace bl::store
