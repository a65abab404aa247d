#pragma once
// The SQLite back-end: every write is one committed upsert transaction; reads come from the
// values loaded at open plus everything written since.
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/store/progress_store.h"
#include "platform/store/sqlite_db.h"
#include "platform/store/value_map.h"

namespace bl::store {

using KeySet = std::set<std::string, std::less<>>;

// An open store file and the statements every write reuses.
struct Connection {
  Db db;
  Statement begin, commit, rollback, upsert;

  // Takes over `db` and prepares the statements; nothing (with `error` set) when one fails.
  static std::optional<Connection> prepare(Db db, std::string& error);
};

class SqliteStore final : public ProgressStore {
 public:
  // With no connection the store has no file yet (none was there, or it could not be made or
  // restored): it makes one from the values in memory at the next write or checkpoint.
  SqliteStore(std::filesystem::path file, std::string vfs, std::optional<Connection> connection, ValueMap values);
  ~SqliteStore() override;

  int get_int(std::string_view key, int def) override { return values_.get_int(key, def); }
  void set_int(std::string_view key, int value) override { store(key, value); }
  float get_float(std::string_view key, float def) override { return values_.get_float(key, def); }
  void set_float(std::string_view key, float value) override { store(key, value); }
  bool has_key(std::string_view key) override { return values_.has(key); }
  std::optional<StoredValue> lookup(std::string_view key) override { return values_.lookup(key); }
  // Retries unsaved values, then refreshes the backup if the file is fully written and healthy.
  void checkpoint() override;
  std::filesystem::path path() const override { return file_; }

 private:
  void store(std::string_view key, StoredValue value);
  // Writes every unsaved value in one transaction; true when nothing is left unsaved.
  bool write_dirty();
  // Without a file in place: writes one from the values in memory. An error text, empty on success.
  std::string reconnect();
  // The file went bad under us: move it aside and write a new one from the values in memory.
  void rebuild_after_damage();
  std::string write_fresh_copy();
  void refresh_backup();

  std::filesystem::path file_;
  std::string vfs_;
  std::optional<Connection> connection_;  // empty: no usable file, running in memory
  ValueMap values_;
  KeySet dirty_;  // written to memory but not yet committed to the file
};

}  // namespace bl::store
