/*
 * Opens SQLite connections and runs single statements on them, giving each successful handle an
 * owner that releases it. prepare() is the base: exec() steps its statement to the end, while the
 * two queries read only the first row. Failures come back as codes or empty results.
 */
#include "platform/store/sqlite_db.h"

namespace bl::store {

OpenResult open_db(const std::filesystem::path& file, int flags, const std::string& vfs) {
  OpenResult result;
  sqlite3* raw = nullptr;
  result.rc = sqlite3_open_v2(file.c_str(), &raw, flags, vfs.empty() ? nullptr : vfs.c_str());
  Db db(raw);  // SQLite hands out a handle even on failure; it must be closed either way
  if (result.rc != SQLITE_OK) {
    result.error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(result.rc);
    return result;
  }
  // Later codes carry detail above the low byte, which is why is_damage masks them: 779 & 0xff is
  // 11, SQLITE_CORRUPT.
  sqlite3_extended_result_codes(raw, 1);
  result.db = std::move(db);
  return result;
}

Statement prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    return {};
  }
  return Statement(raw);
}

int exec(sqlite3* db, const char* sql) {
  Statement s = prepare(db, sql);
  if (!s) return sqlite3_errcode(db);
  int rc;
  // Rows are discarded, but stepping must go on until the statement has finished its work.
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

namespace {

// Steps to the first row; SQLITE_ROW, SQLITE_DONE or the error.
int first_row(sqlite3* db, const char* sql, Statement& s) {
  s = prepare(db, sql);
  if (!s) return sqlite3_errcode(db);
  return sqlite3_step(s.get());
}

}  // namespace

std::optional<std::string> query_text(sqlite3* db, const char* sql, int* rc) {
  Statement s;
  int step = first_row(db, sql, s);
  // No row is not an error: the caller then gets nothing with SQLITE_OK.
  if (rc) *rc = step == SQLITE_ROW || step == SQLITE_DONE ? SQLITE_OK : step;
  if (step != SQLITE_ROW) return std::nullopt;
  const unsigned char* text = sqlite3_column_text(s.get(), 0);
  std::string value = text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(s.get(), 0)) : "";
  // Only after the copy above, since a reset invalidates the column text. It can also report an
  // error from finishing the statement.
  const int finished = sqlite3_reset(s.get());
  if (rc && finished != SQLITE_OK) *rc = finished;
  return value;
}

std::optional<long long> query_int(sqlite3* db, const char* sql, int* rc) {
  Statement s;
  int step = first_row(db, sql, s);
  if (rc) *rc = step == SQLITE_ROW || step == SQLITE_DONE ? SQLITE_OK : step;
  if (step != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int64(s.get(), 0);
}

std::string last_error(sqlite3* db) { return db ? sqlite3_errmsg(db) : "no connection"; }

}  // namespace bl::store
