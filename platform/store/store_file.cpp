#include "platform/store/store_file.h"

#include <ctime>
#include <limits>
#include <string>
#include <system_error>

#include "platform/log/log.h"

namespace bl::store {
namespace fs = std::filesystem;

namespace {

// Another copy of the game (or a tool) may hold the write lock for a moment.
constexpr int kBusyTimeoutMs = 2000;

// One row per key; exactly one of the two value columns is set, which also says the type. A float
// is stored as REAL (a double), which holds every float exactly.
constexpr const char* kCreateTable =
    "CREATE TABLE progress ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " int_value INTEGER,"
    " float_value REAL,"
    " CHECK ((int_value IS NULL) <> (float_value IS NULL))"
    ") WITHOUT ROWID";

constexpr const char* kColumnsQuery =
    "SELECT group_concat(name || ':' || type || ':' || pk, ',')"
    " FROM (SELECT name, type, pk FROM pragma_table_info('progress') ORDER BY cid)";
constexpr const char* kExpectedColumns = "key:TEXT:1,int_value:INTEGER:0,float_value:REAL:0";

std::uintmax_t size_or_zero(const fs::path& file) {
  std::error_code ec;
  std::uintmax_t size = fs::file_size(file, ec);
  return ec ? 0 : size;
}

// Reads every row into `values`. Rows that break the schema's promise are skipped with a warning
// rather than condemning the whole file.
int load_rows(sqlite3* db, const fs::path& file, ValueMap& values) {
  Statement s = prepare(db, "SELECT key, int_value, float_value FROM progress");
  if (!s) return sqlite3_errcode(db);
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
    std::string key(text ? text : "", sqlite3_column_bytes(s.get(), 0));
    int int_type = sqlite3_column_type(s.get(), 1);
    int float_type = sqlite3_column_type(s.get(), 2);
    if (int_type == SQLITE_INTEGER && float_type == SQLITE_NULL) {
      sqlite3_int64 v = sqlite3_column_int64(s.get(), 1);
      if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
        values.set(key, static_cast<int>(v));
        continue;
      }
    } else if (int_type == SQLITE_NULL && float_type == SQLITE_FLOAT) {
      values.set(key, static_cast<float>(sqlite3_column_double(s.get(), 2)));
      continue;
    }
    log::warn("progress store {}: the value of key '{}' is not a 32-bit int or a float; ignored it",
              file.string(), key);
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Whether a failure to read an existing file means the disk or the system let us down (leave
// the file alone and try again next time) rather than that its contents are wrong. SQLite
// refuses some broken files with a plain SQLITE_ERROR ("unsupported file format", "malformed
// database schema"); those are damage too, or the game would never use its store again.
bool cannot_reach(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_AUTH:
    case SQLITE_INTERRUPT:
    case SQLITE_NOLFS:
    case SQLITE_PROTOCOL:
      return true;
    default:
      return false;
  }
}

FileState state_for(int rc) { return is_damage(rc) || !cannot_reach(rc) ? FileState::damaged : FileState::unusable; }

}  // namespace

fs::path wal_path(const fs::path& file) { return fs::path(file.string() + "-wal"); }
fs::path shm_path(const fs::path& file) { return fs::path(file.string() + "-shm"); }

Inspection inspect_store(const fs::path& file, const std::string& vfs) {
  Inspection result;
  auto fail = [&result](sqlite3* db, FileState state, std::string problem) {
    // Leave a damaged file exactly as found: no checkpoint of its -wal into it on close.
    if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    result.state = state;
    result.problem = std::move(problem);
    return std::move(result);
  };

  // A store we wrote is never empty (it is checkpointed right after creation), so an empty file
  // is one that was cut short. It must not reach SQLite either: SQLite deletes the -wal of an
  // empty database file, and with it whatever the -wal still held.
  if (size_or_zero(file) == 0) return fail(nullptr, FileState::damaged, "the file is empty");

  OpenResult opened = open_db(file, SQLITE_OPEN_READWRITE, vfs);
  if (!opened.db) return fail(nullptr, state_for(opened.rc), opened.error);
  sqlite3* db = opened.db.get();
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

  int rc = SQLITE_OK;
  std::optional<std::string> check = query_text(db, "PRAGMA quick_check", &rc);
  if (rc != SQLITE_OK) return fail(db, state_for(rc), last_error(db));
  if (check != "ok") return fail(db, FileState::damaged, "integrity check failed: " + check.value_or("no answer"));
  // SQLite opens a file read-only when the file forbids writing: a header with a write version it
  // does not know (damage, as the game never writes one), or file permissions (the system's
  // doing: leave it alone). Either way every write would fail while the game played on as if saved.
  if (sqlite3_db_readonly(db, "main") == 1) {
    std::error_code ec;
    const fs::perms perms = fs::status(file, ec).permissions();
    const bool writable = !ec && (perms & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) !=
                                     fs::perms::none;
    return writable ? fail(db, FileState::damaged, "its header forbids writing to it")
                    : fail(db, FileState::unusable, "the file is read-only");
  }
  // SQLite writes whole pages. The end of a page holds its first rows, so a file cut inside its
  // last page can pass the integrity check with a value silently changed. (With frames in the
  // -wal, a checkpoint cut short by a crash may have left a partial page that SQLite rewrites
  // from the -wal, so only a file without them must end on a page boundary.)
  std::optional<long long> page_size = query_int(db, "PRAGMA page_size", &rc);
  if (rc != SQLITE_OK) return fail(db, state_for(rc), last_error(db));
  if (size_or_zero(wal_path(file)) == 0 &&
      (!page_size || *page_size <= 0 || size_or_zero(file) % static_cast<std::uintmax_t>(*page_size) != 0))
    return fail(db, FileState::damaged, "the file ends inside a page: it was cut short");

  std::optional<long long> app_id = query_int(db, "PRAGMA application_id", &rc);
  if (rc != SQLITE_OK) return fail(db, state_for(rc), last_error(db));
  std::optional<long long> version = query_int(db, "PRAGMA user_version", &rc);
  if (rc != SQLITE_OK) return fail(db, state_for(rc), last_error(db));
  std::optional<std::string> columns = query_text(db, kColumnsQuery, &rc);
  if (rc != SQLITE_OK) return fail(db, state_for(rc), last_error(db));
  if (app_id != kApplicationId || version != kSchemaVersion || columns != kExpectedColumns)
    return fail(db, FileState::damaged, "not a progress store (unexpected schema)");

  rc = load_rows(db, file, result.values);
  if (rc != SQLITE_OK) return fail(db, state_for(rc), last_error(db));

  result.state = FileState::ok;
  result.db = std::move(opened.db);
  return result;
}

void configure_connection(sqlite3* db) {
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // WAL with synchronous=NORMAL: a commit is in the -wal file (in the OS's page cache) before the
  // write call returns, so a killed or crashed game loses nothing it wrote; only a power cut or
  // kernel crash can drop the last commits, never corrupt the file. FULL would add an fsync per
  // write, which a menu tap does not need.
  int rc = SQLITE_OK;
  std::optional<std::string> mode = query_text(db, "PRAGMA journal_mode=WAL", &rc);
  if (mode != "wal" || rc != SQLITE_OK)
    log::warn("progress store: could not switch to WAL journaling (got '{}'); writes stay atomic",
              rc == SQLITE_OK ? mode.value_or(last_error(db)) : last_error(db));
  exec(db, "PRAGMA synchronous=NORMAL");
}

Db create_store_file(const fs::path& file, const std::string& vfs, std::string& error) {
  OpenResult opened = open_db(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
  if (!opened.db) {
    error = opened.error;
    return {};
  }
  sqlite3* db = opened.db.get();
  configure_connection(db);
  // Fixed text built from our own constants, not from outside input.
  const std::string stamp = "PRAGMA application_id = " + std::to_string(kApplicationId);
  const std::string version = "PRAGMA user_version = " + std::to_string(kSchemaVersion);
  int rc = exec(db, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) rc = exec(db, kCreateTable);
  if (rc == SQLITE_OK) rc = exec(db, stamp.c_str());
  if (rc == SQLITE_OK) rc = exec(db, version.c_str());
  if (rc == SQLITE_OK) rc = exec(db, "COMMIT");
  if (rc != SQLITE_OK) {
    error = last_error(db);
    exec(db, "ROLLBACK");
    return {};
  }
  // Move the schema into the main file at once, so a store file on disk is never empty.
  if (exec(db, "PRAGMA wal_checkpoint(TRUNCATE)") != SQLITE_OK) {
    error = last_error(db);
    return {};
  }
  return std::move(opened.db);
}

std::string utc_timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

std::optional<fs::path> move_aside(const fs::path& file) {
  const std::string stamp = utc_timestamp();
  fs::path aside;
  for (int n = 1;; ++n) {
    aside = file.string() + ".corrupt-" + stamp + (n > 1 ? "-" + std::to_string(n) : "");
    std::error_code ec;
    if (!fs::exists(aside, ec) && !fs::exists(wal_path(aside), ec)) break;
  }
  std::error_code ec;
  if (fs::exists(file, ec)) {
    fs::rename(file, aside, ec);
    if (ec) {
      log::error("progress store: could not move {} aside: {}", file.string(), ec.message());
      return std::nullopt;
    }
  }
  // The -wal belongs to the damaged file and must not meet the store that replaces it. An empty
  // one (left by merely opening the file) holds nothing worth keeping.
  if (fs::exists(wal_path(file), ec) && size_or_zero(wal_path(file)) == 0) fs::remove(wal_path(file), ec);
  if (fs::exists(wal_path(file), ec)) {
    fs::rename(wal_path(file), wal_path(aside), ec);
    if (ec) {
      log::error("progress store: could not move {} aside: {}", wal_path(file).string(), ec.message());
      return std::nullopt;
    }
  }
  fs::remove(shm_path(file), ec);  // only an index of the -wal, rebuilt on demand
  return aside;
}

std::string copy_into_place(const fs::path& backup, const fs::path& file) {
  const fs::path temp = file.string() + ".restore";
  std::error_code ec;
  fs::copy_file(backup, temp, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(temp, file, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return ec.message();
  }
  return {};
}

std::string write_backup(sqlite3* source, const fs::path& backup, const std::string& vfs) {
  const fs::path temp = backup.string() + ".tmp";
  std::error_code ec;
  for (const fs::path& leftover : {temp, fs::path(temp.string() + "-journal"), wal_path(temp), shm_path(temp)})
    fs::remove(leftover, ec);

  std::string error;
  {
    OpenResult opened = open_db(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
    if (!opened.db) return opened.error;
    sqlite3* dest = opened.db.get();
    sqlite3_backup* copy = sqlite3_backup_init(dest, "main", source, "main");
    if (!copy) return last_error(dest);
    int rc = sqlite3_backup_step(copy, -1);
    sqlite3_backup_finish(copy);
    if (rc != SQLITE_DONE)
      error = sqlite3_errstr(rc);
    else if (std::optional<std::string> check = query_text(dest, "PRAGMA quick_check"); check != "ok")
      error = "the copy failed its integrity check: " + check.value_or(last_error(dest));
  }
  if (error.empty()) {
    fs::rename(temp, backup, ec);
    if (ec) error = ec.message();
  }
  if (!error.empty()) fs::remove(temp, ec);
  return error;
}

}  // namespace bl::store
