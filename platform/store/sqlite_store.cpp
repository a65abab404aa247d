#include "platform/store/sqlite_store.h"

#include <cmath>
#include <system_error>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/log/log.h"
#include "platform/store/store_file.h"

namespace bl::store {
namespace fs = std::filesystem;

namespace {

constexpr const char* kUpsert =
    "INSERT INTO progress (key, int_value, float_value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET int_value = excluded.int_value, float_value = excluded.float_value";

struct WriteResult {
  int rc = SQLITE_OK;
  std::string message;
};

int run(sqlite3_stmt* statement) {
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// SQLite stores NaN as NULL, which the schema refuses; such a value can only live in memory.
bool storable(const StoredValue& value) {
  return !(std::holds_alternative<float>(value) && std::isnan(std::get<float>(value)));
}

int bind(sqlite3_stmt* upsert, const std::string& key, const StoredValue& value) {
  int rc = sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (const int* i = std::get_if<int>(&value)) {
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert, 2, *i);
    if (rc == SQLITE_OK) rc = sqlite3_bind_null(upsert, 3);
  } else {
    if (rc == SQLITE_OK) rc = sqlite3_bind_null(upsert, 2);
    if (rc == SQLITE_OK) rc = sqlite3_bind_double(upsert, 3, std::get<float>(value));
  }
  return rc;
}

// Upserts `keys` with their values in one transaction, all or nothing.
WriteResult write_rows(Connection& c, const ValueMap& values, const KeySet& keys) {
  sqlite3* db = c.db.get();
  int rc = run(c.begin.get());
  for (auto it = keys.begin(); rc == SQLITE_OK && it != keys.end(); ++it) {
    const StoredValue* value = values.find(*it);
    if (!value || !storable(*value)) continue;
    rc = bind(c.upsert.get(), *it, *value);
    if (rc == SQLITE_OK) rc = run(c.upsert.get());
    sqlite3_clear_bindings(c.upsert.get());
  }
  if (rc == SQLITE_OK) rc = run(c.commit.get());
  if (rc == SQLITE_OK) return {};
  WriteResult failed{rc, last_error(db)};
  if (!sqlite3_get_autocommit(db)) run(c.rollback.get());
  return failed;
}

// In a browser page the store's folder is memory until the page writes it out to its IndexedDB
// (app/browser/data_folder.js): told after every commit, so a closed tab loses nothing saved.
void committed_to_file() {
#ifdef __EMSCRIPTEN__
  EM_ASM({ if (Module['blDataCommitted']) Module['blDataCommitted'](); });
#endif
}

std::string describe(const KeySet& keys) {
  std::string first = "'" + *keys.begin() + "'";
  return keys.size() == 1 ? first : first + " and " + std::to_string(keys.size() - 1) + " more values";
}

}  // namespace

std::optional<Connection> Connection::prepare(Db db, std::string& error) {
  Connection c{std::move(db), {}, {}, {}, {}};
  sqlite3* raw = c.db.get();
  c.begin = store::prepare(raw, "BEGIN IMMEDIATE");
  c.commit = store::prepare(raw, "COMMIT");
  c.rollback = store::prepare(raw, "ROLLBACK");
  c.upsert = store::prepare(raw, kUpsert);
  if (!c.begin || !c.commit || !c.rollback || !c.upsert) {
    error = last_error(raw);
    return std::nullopt;
  }
  return c;
}

SqliteStore::SqliteStore(fs::path file, std::string vfs, std::optional<Connection> connection, ValueMap values)
    : file_(std::move(file)), vfs_(std::move(vfs)), connection_(std::move(connection)), values_(std::move(values)) {}

SqliteStore::~SqliteStore() {
  if (!write_dirty())
    log::error("progress store {}: {} could not be saved before closing and are lost", file_.string(),
               describe(dirty_));
}

void SqliteStore::store(std::string_view key, StoredValue value) {
  if (!storable(value))
    log::warn("progress store: '{}' is not a number and cannot be saved; it is kept for this run only", key);
  values_.set(key, value);
  dirty_.emplace(key);
  write_dirty();
}

bool SqliteStore::write_dirty() {
  if (!connection_) {
    std::string error = reconnect();
    if (!error.empty()) {
      if (dirty_.empty())
        log::error("progress store {}: {}; progress is kept in memory, retrying at the next write", file_.string(),
                   error);
      else
        log::error("progress store {}: could not save {} ({}); kept in memory, retrying at the next write",
                   file_.string(), describe(dirty_), error);
      return dirty_.empty();
    }
  }
  if (dirty_.empty()) return true;
  WriteResult result = write_rows(*connection_, values_, dirty_);
  if (result.rc == SQLITE_OK) {
    dirty_.clear();
    committed_to_file();
    return true;
  }
  log::error("progress store {}: could not save {} ({}); kept in memory, retrying at the next write",
             file_.string(), describe(dirty_), result.message);
  if (is_damage(result.rc)) rebuild_after_damage();
  return dirty_.empty();
}

void SqliteStore::rebuild_after_damage() {
  log::error("progress store {} is damaged; rebuilding it from the {} values in memory", file_.string(),
             values_.size());
  // Keep the damaged file as it is for inspection: no checkpoint into it on close.
  sqlite3_db_config(connection_->db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  connection_.reset();
  std::optional<fs::path> aside = move_aside(file_);
  if (!aside) {
    log::error("progress store {}: progress is kept in memory for this run only", file_.string());
    return;
  }
  log::error("progress store: moved the damaged {} aside as {}", file_.string(), aside->string());
  std::string error = write_fresh_copy();
  if (!error.empty()) {
    // No file is left in place, so the next start restores the last backup instead of an empty store.
    log::error("progress store {}: could not rebuild it ({}); progress is kept in memory for this run only",
               file_.string(), error);
    return;
  }
  dirty_.clear();
}

std::string SqliteStore::reconnect() {
  std::error_code ec;
  // Whatever sits in the store's place (a damaged file that could not be moved aside) is not ours
  // to overwrite.
  if (fs::exists(file_, ec) || fs::exists(wal_path(file_), ec)) return "another file is in its place";
  std::string error = write_fresh_copy();
  if (!error.empty()) return "cannot create it: " + error;
  dirty_.clear();  // the new file holds every value in memory
  return {};
}

std::string SqliteStore::write_fresh_copy() {
  // Built under a temporary name and renamed into place only when complete.
  const fs::path temp = file_.string() + ".rebuild";
  std::error_code ec;
  for (const fs::path& leftover : {temp, wal_path(temp), shm_path(temp)}) fs::remove(leftover, ec);
  std::string error = [&] {
    std::string why;
    Db db = create_store_file(temp, vfs_, why);
    std::optional<Connection> fresh = db ? Connection::prepare(std::move(db), why) : std::nullopt;
    if (!fresh) return why;
    KeySet every_key;
    for (const auto& [key, value] : values_.all()) every_key.insert(key);
    WriteResult written = write_rows(*fresh, values_, every_key);
    if (written.rc != SQLITE_OK) return written.message;
    if (exec(fresh->db.get(), "PRAGMA wal_checkpoint(TRUNCATE)") != SQLITE_OK) return last_error(fresh->db.get());
    return std::string();
  }();  // the connection is closed here, before the file is renamed
  if (error.empty()) fs::rename(temp, file_, ec);
  if (error.empty() && ec) error = ec.message();
  if (!error.empty()) {
    for (const fs::path& leftover : {temp, wal_path(temp), shm_path(temp)}) fs::remove(leftover, ec);
    return error;
  }
  OpenResult reopened = open_db(file_, SQLITE_OPEN_READWRITE, vfs_);
  if (!reopened.db) return reopened.error;
  configure_connection(reopened.db.get());
  connection_ = Connection::prepare(std::move(reopened.db), error);
  return error;
}

void SqliteStore::checkpoint() {
  if (!write_dirty()) return;  // the file lacks values: it is no better than the last backup
  refresh_backup();
}

void SqliteStore::refresh_backup() {
  if (!connection_) return;
  sqlite3* db = connection_->db.get();
  // Only a healthy file may replace the known-good copy.
  int rc = SQLITE_OK;
  std::optional<std::string> check = query_text(db, "PRAGMA quick_check", &rc);
  if (is_damage(rc) || (rc == SQLITE_OK && check != "ok")) {
    log::error("progress store {} failed its integrity check ({})", file_.string(),
               rc == SQLITE_OK ? check.value_or("no answer") : last_error(db));
    rebuild_after_damage();
    return;
  }
  const fs::path backup = backup_path(file_);
  std::string error = rc == SQLITE_OK ? write_backup(db, backup, vfs_) : last_error(db);
  if (!error.empty())
    log::error("progress store {}: could not refresh the backup {}: {}", file_.string(), backup.string(), error);
  else
    committed_to_file();
}

}  // namespace bl::store
