#pragma once
// The progress store: the game's persistent integer and float values by key.
//
// Contract the game relies on:
//  - every write is seen by every later read at once;
//  - every write is committed before the call returns, so a killed process loses nothing it wrote;
//  - an absent key reads as the default (0 / 0.0);
//  - no store error ever stops the game: failures are logged and the game runs on.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace bl {

// A stored value as it sits in the store: an int or a float.
using StoredValue = std::variant<int, float>;

class ProgressStore {
 public:
  virtual ~ProgressStore() = default;

  // The stored integer, or `def` when the key is absent (or holds a float).
  virtual int get_int(std::string_view key, int def = 0) = 0;
  // Stores an integer; committed before it returns.
  virtual void set_int(std::string_view key, int value) = 0;
  // The stored float, or `def` when the key is absent (or holds an int).
  virtual float get_float(std::string_view key, float def = 0.0f) = 0;
  // Stores a float; committed before it returns.
  virtual void set_float(std::string_view key, float value) = 0;
  // Whether a value of either type is stored under the key.
  virtual bool has_key(std::string_view key) = 0;

  // The stored value with its type, or nothing when absent (for scenario paths and tools).
  virtual std::optional<StoredValue> lookup(std::string_view key) = 0;
  // A safe moment to refresh the known-good backup (the runtime calls it at each scene load).
  virtual void checkpoint() {}
  // Where the store lives, or empty for an in-memory store.
  virtual std::filesystem::path path() const { return {}; }
};

// A store that lives only in memory (unit tests, and the fallback for an unwritable directory).
std::unique_ptr<ProgressStore> make_memory_store();

// Opens (or creates) the SQLite store at `file`, repairing or restoring it as needed; falls back to
// an in-memory store, with an error in the log, when the file cannot be used at all.
std::unique_ptr<ProgressStore> open_progress_store(const std::filesystem::path& file);

// How the SQLite store reaches the disk. The defaults are what the game uses.
struct ProgressStoreOptions {
  // Name of a registered SQLite VFS to use for every file of the store; empty is SQLite's default.
  // Tests register a fault-injecting VFS here to play out a full disk or a failing device.
  std::string sqlite_vfs;
};
std::unique_ptr<ProgressStore> open_progress_store(const std::filesystem::path& file,
                                                   const ProgressStoreOptions& options);

// The known-good copy that checkpoint() refreshes: `file` with ".bak" appended.
std::filesystem::path backup_path(const std::filesystem::path& file);

// $XDG_DATA_HOME/buslane (default ~/.local/share/buslane), or `override_dir` when given.
std::filesystem::path data_directory(const std::filesystem::path& override_dir = {});

}  // namespace bl
