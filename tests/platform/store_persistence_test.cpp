/*
 * Checks that stored values keep their type and survive closing, reopening and a killed process.
 * One set of tests runs against both the memory and the SQLite back-end, so the two must behave
 * alike. The SQLite tests then look at the file through a separate connection, which sees only
 * what was really committed and not what the store holds in memory. The last part starts a writer
 * process, kills it after a given number of acknowledged writes and compares the file with the
 * values that the writer was due to store.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "core/progress_keys.h"
#include "platform/log/log.h"
#include "platform/store/progress_store.h"

#ifndef BUSLANE_TOOL_store_writer
#error "tests/CMakeLists.txt passes the path of tests/tools/store_writer.cpp as BUSLANE_TOOL_store_writer"
#endif

// POSIX leaves it to the program to declare this; it hands the test's own environment on to the
// child process.
extern char** environ;

namespace {
namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "buslane-store-XXXXXX").string();
    // mkdtemp replaces the Xs in place, so it needs a writable buffer. The path copies the result
    // before pattern goes away.
    path = mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path); }
};

bool any_error_logged() {
  for (const bl::log::Line& line : bl::log::lines())
    if (line.level == bl::log::Level::error) return true;
  return false;
}

// ---- Both back-ends ------------------------------------------------------------------------

struct Backend {
  const char* name;
  std::function<std::unique_ptr<bl::ProgressStore>(const fs::path& dir)> open;
};

// Runs each test once per Backend. The log is cleared before the store opens, so errors logged
// while opening count too. The store is declared after dir and therefore destroyed first, which
// closes the database before its directory is deleted.
class StoreContract : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    bl::log::clear();
    store = GetParam().open(dir.path);
  }
  TempDir dir;
  std::unique_ptr<bl::ProgressStore> store;
};

TEST_P(StoreContract, FreshInstallReadsEveryKeyAsAbsent) {
  for (std::string_view key : bl::keys::all_keys) {
    EXPECT_EQ(store->get_int(key), 0) << key;
    // The fallback 7 comes back only if the key is really absent; a stored 0 would also pass the
    // check above.
    EXPECT_EQ(store->get_int(key, 7), 7) << key;
    EXPECT_EQ(store->get_float(key), 0.0f) << key;
    EXPECT_FALSE(store->has_key(key)) << key;
    EXPECT_FALSE(store->lookup(key).has_value()) << key;
  }
  EXPECT_FALSE(any_error_logged());
}

TEST_P(StoreContract, KeyKeepsTheTypeItWasWrittenWith) {
  store->set_int(bl::keys::mony, 2500);
  store->set_float(bl::keys::SoundVolume, 0.25f);

  EXPECT_EQ(store->get_int(bl::keys::mony), 2500);
  // Reading with the wrong type does not convert 2500 to 2500.0f; it gives the caller's fallback,
  // here -1.
  EXPECT_EQ(store->get_float(bl::keys::mony, -1.0f), -1.0f);
  EXPECT_EQ(store->get_float(bl::keys::SoundVolume), 0.25f);
  EXPECT_EQ(store->get_int(bl::keys::SoundVolume, -1), -1);
  EXPECT_TRUE(store->has_key(bl::keys::mony));
  EXPECT_TRUE(store->has_key(bl::keys::SoundVolume));
  EXPECT_EQ(store->lookup(bl::keys::mony), bl::StoredValue(2500));
  EXPECT_EQ(store->lookup(bl::keys::SoundVolume), bl::StoredValue(0.25f));

  // A later write of the other type replaces the value and its type.
  store->set_float(bl::keys::mony, 3.5f);
  EXPECT_EQ(store->lookup(bl::keys::mony), bl::StoredValue(3.5f));
  // The int 2500 is gone, so the read falls back to the default 0 and does not round 3.5.
  EXPECT_EQ(store->get_int(bl::keys::mony), 0);
}

TEST_P(StoreContract, KeysMatchExactly) {
  store->set_int("mony", 1);
  store->set_int("Mony", 2);
  store->set_int("mony ", 3);
  EXPECT_EQ(store->get_int("mony"), 1);
  EXPECT_EQ(store->get_int("Mony"), 2);
  EXPECT_EQ(store->get_int("mony "), 3);
  EXPECT_FALSE(store->has_key("mon"));
}

INSTANTIATE_TEST_SUITE_P(
    Backends, StoreContract,
    testing::Values(Backend{"memory", [](const fs::path&) { return bl::make_memory_store(); }},
                    Backend{"sqlite", [](const fs::path& dir) { return bl::open_progress_store(dir / "progress.db"); }}),
    [](const testing::TestParamInfo<Backend>& info) { return std::string(info.param.name); });

// ---- The file ------------------------------------------------------------------------------

// Reads one value with a connection of its own, as a later run of the game would.
std::optional<double> read_on_disk(const fs::path& file, std::string_view key) {
  sqlite3* db = nullptr;
  std::optional<double> value;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    // A row fills one of the two columns according to its type, and coalesce takes the one that is
    // not NULL. A double holds every int exactly, so one return type serves both.
    sqlite3_prepare_v2(db, "SELECT coalesce(int_value, float_value) FROM progress WHERE key = ?1", -1, &s, nullptr);
    // SQLITE_STATIC makes SQLite use the caller's bytes without a copy, so key must stay alive
    // until the statement is finalized.
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(s) == SQLITE_ROW) value = sqlite3_column_double(s, 0);
    sqlite3_finalize(s);
  }
  // SQLite usually hands out a connection even when opening fails, so it is closed on both paths;
  // closing a null one does nothing. A failed open and a missing row both return nullopt.
  sqlite3_close(db);
  return value;
}

std::string integrity_check(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  // Without the create flag a missing file gives "cannot open" and not a new, empty and therefore
  // healthy database. Write access lets SQLite recover a journal left by a killed process.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
    // The text belongs to the statement, so it is copied into result before the finalize. A
    // healthy database gives the single row "ok"; otherwise this is the first problem found.
    result = sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0))
                                           : sqlite3_errmsg(db);
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return result;
}

TEST(SqliteStore, EveryWriteIsOnDiskWhenTheCallReturns) {
  TempDir dir;
  const fs::path file = dir.path / "progress.db";
  auto store = bl::open_progress_store(file);
  ASSERT_EQ(store->path(), file);

  store->set_int(bl::keys::mony, 4000);
  EXPECT_EQ(read_on_disk(file, bl::keys::mony), 4000.0);
  store->set_int(bl::keys::mony, 6000);
  EXPECT_EQ(read_on_disk(file, bl::keys::mony), 6000.0);
  store->set_float(bl::keys::Music_volium, 0.5f);
  EXPECT_EQ(read_on_disk(file, bl::keys::Music_volium), 0.5);
}

TEST(SqliteStore, ValuesSurviveReopeningWithTheirTypes) {
  TempDir dir;
  const fs::path file = dir.path / "progress.db";
  struct Case {
    std::string key;
    bl::StoredValue value;
  };
  // The cases sit at the edges: both ends of int, a 0 that must not read as absent, 0.1f, which
  // has no exact binary form but must come back bit for bit, and a key whose quotes would break
  // SQL built by pasting text together.
  const Case cases[] = {
      {std::string(bl::keys::mony), INT_MAX},
      {std::string(bl::keys::city_lvl), INT_MIN},
      {std::string(bl::keys::Bus), 0},
      {std::string(bl::keys::reward_2x), 1},
      {bl::keys::paint_key(3), 5},
      {std::string(bl::keys::SoundVolume), 0.1f},
      {std::string(bl::keys::Music_volium), 1.0f},
      {"a key with spaces and 'quotes\"", -0.375f},
      {"infinite", std::numeric_limits<float>::infinity()},
  };
  {
    auto store = bl::open_progress_store(file);
    for (const Case& c : cases) {
      if (std::holds_alternative<int>(c.value))
        store->set_int(c.key, std::get<int>(c.value));
      else
        store->set_float(c.key, std::get<float>(c.value));
    }
  }
  // The block above has closed the first store, so the values below can only come from the file.
  // Clearing the log limits the error check to the reopening.
  bl::log::clear();
  auto reopened = bl::open_progress_store(file);
  for (const Case& c : cases) EXPECT_EQ(reopened->lookup(c.key), c.value) << c.key;
  EXPECT_FALSE(reopened->has_key(bl::keys::demo));
  EXPECT_FALSE(any_error_logged());
}

// SQLite turns NaN into NULL, which the table refuses: unguarded, that one value would make every
// later write fail with it.
TEST(SqliteStore, NotANumberStaysInMemoryAndDoesNotBlockLaterWrites) {
  TempDir dir;
  const fs::path file = dir.path / "progress.db";
  auto store = bl::open_progress_store(file);
  store->set_float(bl::keys::SoundVolume, 0.5f);
  bl::log::clear();

  store->set_float(bl::keys::SoundVolume, std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(bl::log::contains("SoundVolume"));
  // NaN is unequal to itself, so EXPECT_EQ could not check this. Memory now holds NaN while the
  // file keeps the earlier 0.5.
  EXPECT_TRUE(std::isnan(store->get_float(bl::keys::SoundVolume)));
  store->set_int(bl::keys::mony, 8);
  EXPECT_EQ(read_on_disk(file, bl::keys::mony), 8.0);
  EXPECT_EQ(read_on_disk(file, bl::keys::SoundVolume), 0.5);
  EXPECT_FALSE(any_error_logged());
}

// ---- Killed while writing ------------------------------------------------------------------

struct KillCase {
  const char* name;
  int writes;        // how many values the child writes
  int acks_to_read;  // the child is killed once this many writes have returned
};

class KilledWriter : public testing::TestWithParam<KillCase> {};

// The parent reads "ack n" lines from the child's standard output and kills the child once n
// reaches acks_to_read. Each value with an index below n must then be in the file, while later
// ones may be missing but never wrong.
TEST_P(KilledWriter, KeepsEveryAcknowledgedWrite) {
  const KillCase& c = GetParam();
  TempDir dir;
  const fs::path file = dir.path / "progress.db";

  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string tool = BUSLANE_TOOL_store_writer, path = file.string(), count = std::to_string(c.writes);
  char* argv[] = {tool.data(), path.data(), count.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, tool.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own copy of the write end, or fgets would wait forever instead of
  // seeing end of file when the child exits early.
  close(out[1]);

  FILE* acks = fdopen(out[0], "r");
  int acked = 0;
  char line[64];
  while (acked < c.acks_to_read && std::fgets(line, sizeof line, acks)) std::sscanf(line, "ack %d", &acked);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  std::fclose(acks);
  ASSERT_EQ(acked, c.acks_to_read) << "the writer stopped early";
  // Fails if the child had already ended by itself, so the writer has to stay alive after its last
  // write for the AfterLastWrite case.
  ASSERT_TRUE(WIFSIGNALED(status));

  EXPECT_EQ(integrity_check(file), "ok");
  bl::log::clear();
  auto store = bl::open_progress_store(file);
  EXPECT_FALSE(any_error_logged());
  for (int i = 0; i < c.writes; ++i) {
    const std::string key = "k" + std::to_string(i);
    // Must match what the writer stores: even indexes are ints and odd ones floats, so k2 is 7 and
    // k3 is 1.5f.
    const bl::StoredValue expected =
        i % 2 == 0 ? bl::StoredValue(i * 3 + 1) : bl::StoredValue(static_cast<float>(i) * 0.5f);
    // With acked at 30 this covers k0 to k29.
    if (i < acked) {
      EXPECT_EQ(store->lookup(key), expected) << key << " was acknowledged";
    } else if (store->has_key(key)) {  // written after the last ack we read: complete or absent
      EXPECT_EQ(store->lookup(key), expected) << key;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kills, KilledWriter,
                         testing::Values(KillCase{"WhileWriting", 5000, 30}, KillCase{"AfterLastWrite", 40, 40}),
                         [](const testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

}  // namespace
