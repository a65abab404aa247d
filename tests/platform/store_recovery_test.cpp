/*
 * Checks that the store recovers from damaged, missing and unwritable files without losing more
 * than it must. Most tests build a store with a known backup, break something, open it again and
 * look at three things: the values, the files left in the directory and the log. The backup is
 * deliberately older than the main file, so the values show which of the two a recovery used. The
 * failing-write tests inject SQLite errors through FaultVfs, whose faults are shared state and
 * must be reset after each test. The log is cleared after the setup so that only messages from the
 * step under test count.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/progress_keys.h"
#include "platform/log/log.h"
#include "platform/store/progress_store.h"
#include "tests/reliability/fault_vfs.h"

namespace {
namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "buslane-store-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path); }
};

std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_bytes(const fs::path& file, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are in the file when
  // this returns.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string random_bytes(std::size_t n) {
  // The fixed seed gives the same bytes on each call, so a test can call this again to recognise
  // what it wrote earlier.
  std::mt19937 rng(42);
  std::string bytes(n, '\0');
  for (char& b : bytes) b = static_cast<char>(rng());
  return bytes;
}

// Database files in `dir` whose name starts with `prefix` (a moved -wal goes with its file).
std::vector<fs::path> files_starting(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // rfind with position 0 can match only at the start of the name.
    if (name.rfind(prefix, 0) == 0 && !name.ends_with("-wal")) found.push_back(entry.path());
  }
  return found;
}

bool error_logged_containing(const std::string& text) {
  for (const bl::log::Line& line : bl::log::lines())
    if (line.level == bl::log::Level::error && line.text.find(text) != std::string::npos) return true;
  return false;
}

bool any_error_logged() {
  for (const bl::log::Line& line : bl::log::lines())
    if (line.level == bl::log::Level::error) return true;
  return false;
}

// One value as another connection (or a later run) finds it in the file.
std::optional<double> read_on_disk(const fs::path& file, std::string_view key) {
  sqlite3* db = nullptr;
  std::optional<double> value;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT coalesce(int_value, float_value) FROM progress WHERE key = ?1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(s) == SQLITE_ROW) value = sqlite3_column_double(s, 0);
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return value;
}

void run_sql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  // Creates the file if it is missing, which the OtherProgramsDatabase case relies on after its
  // remove. A failed ASSERT leaves only this function, not the calling test.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A store with enough rows to span several pages, checkpointed, then one more value written that
// the backup does not have.
constexpr int kFillers = 600;
std::string filler(int i) { return "filler-" + std::to_string(i) + "-padding-to-spread-rows-over-pages"; }

// The store closes on return, so callers can damage or delete the file with no connection open on
// it.
void make_checkpointed_store(const fs::path& file) {
  auto store = bl::open_progress_store(file);
  for (int i = 0; i < kFillers; ++i) store->set_int(filler(i), i);
  store->set_int(bl::keys::mony, 1234);
  store->set_float(bl::keys::SoundVolume, 0.75f);
  store->checkpoint();
  store->set_int(bl::keys::cityunlck_lvl, 4);  // after the checkpoint: not in the backup
}

void expect_backup_values(bl::ProgressStore& store) {
  EXPECT_EQ(store.get_int(bl::keys::mony), 1234);
  EXPECT_EQ(store.get_float(bl::keys::SoundVolume), 0.75f);
  EXPECT_EQ(store.get_int(filler(0)), 0);
  EXPECT_EQ(store.get_int(filler(kFillers - 1)), kFillers - 1);
  // This key was written after the checkpoint. Its absence shows that the values came from the
  // backup and not from what was left of the main file.
  EXPECT_FALSE(store.has_key(bl::keys::cityunlck_lvl));
}

// ---- Damaged files -------------------------------------------------------------------------

struct Damage {
  const char* name;
  std::function<void(const fs::path&)> apply;
};

const Damage kDamages[] = {
    {"RandomBytes", [](const fs::path& f) { write_bytes(f, random_bytes(8192)); }},
    {"CutInHalf", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
    {"ZeroLength", [](const fs::path& f) { fs::resize_file(f, 0); }},
    {"OtherProgramsDatabase",
     [](const fs::path& f) {
       fs::remove(f);
       // A healthy database that simply lacks the progress table, so an integrity check alone
       // would not reject it.
       run_sql(f, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);");
     }},
    {"DamagedPageInTheMiddle",
     [](const fs::path& f) {
       std::string bytes = read_bytes(f);
       const std::size_t page = 4096, pages = bytes.size() / page;
       ASSERT_GE(pages, 4u) << "the fixture store should span several pages";
       // Overwrites one whole page and keeps the file size and header. With 9 pages, pages / 2 is
       // 4, so bytes 16384 to 20479 are replaced.
       bytes.replace((pages / 2) * page, page, std::string(page, '\x5a'));
       write_bytes(f, bytes);
     }},
};

class DamagedStore : public testing::TestWithParam<Damage> {
 protected:
  void SetUp() override {
    make_checkpointed_store(file);
    GetParam().apply(file);
    // Read after the damage, so the test can show that the file moved aside is byte for byte the
    // damaged one.
    damaged_bytes = read_bytes(file);
    bl::log::clear();
  }
  TempDir dir;
  // Must come after dir, because members are initialised in the order they are declared and this
  // one uses dir.path.
  fs::path file = dir.path / "progress.db";
  std::string damaged_bytes;
};

TEST_P(DamagedStore, IsMovedAsideAndTheBackupRestored) {
  auto store = bl::open_progress_store(file);

  std::vector<fs::path> aside = files_starting(dir.path, "progress.db.corrupt-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(read_bytes(aside[0]), damaged_bytes) << "the damaged file is kept as it was";
  EXPECT_TRUE(error_logged_containing(file.string()));

  EXPECT_EQ(store->path(), file);
  expect_backup_values(*store);

  // The restored store is a working one.
  store->set_int(bl::keys::Bus, 2);
  // Close first, then clear the errors that the recovery logged. The second opening must be
  // silent, which shows that the restored file is not taken for damaged again.
  store.reset();
  bl::log::clear();
  auto reopened = bl::open_progress_store(file);
  EXPECT_FALSE(any_error_logged());
  EXPECT_EQ(reopened->get_int(bl::keys::Bus), 2);
  EXPECT_EQ(reopened->get_int(bl::keys::mony), 1234);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedStore, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

struct BackupCase {
  const char* name;
  std::function<void(const fs::path& backup)> spoil;
  const char* backup_aside_prefix;  // a spoiled backup is moved aside too; null when there is none
};

class DamagedStoreWithoutGoodBackup : public testing::TestWithParam<BackupCase> {};

TEST_P(DamagedStoreWithoutGoodBackup, StartsFreshAndSaysSo) {
  TempDir dir;
  const fs::path file = dir.path / "progress.db";
  make_checkpointed_store(file);
  write_bytes(file, random_bytes(8192));
  GetParam().spoil(bl::backup_path(file));
  bl::log::clear();

  auto store = bl::open_progress_store(file);
  // The prefix does not match names starting with "progress.db.bak.corrupt-", so a backup moved
  // aside is not counted here.
  EXPECT_EQ(files_starting(dir.path, "progress.db.corrupt-").size(), 1u);
  if (GetParam().backup_aside_prefix) {
    EXPECT_EQ(files_starting(dir.path, GetParam().backup_aside_prefix).size(), 1u);
  }
  EXPECT_TRUE(error_logged_containing("no usable backup"));
  EXPECT_EQ(store->path(), file);
  EXPECT_FALSE(store->has_key(bl::keys::mony));

  store->set_int(bl::keys::mony, 10);
  store.reset();
  // The temporary store lives until the end of the statement, long enough for the read.
  EXPECT_EQ(bl::open_progress_store(file)->get_int(bl::keys::mony), 10);
}

INSTANTIATE_TEST_SUITE_P(
    Backups, DamagedStoreWithoutGoodBackup,
    testing::Values(BackupCase{"NoBackup", [](const fs::path& b) { fs::remove(b); }, nullptr},
                    BackupCase{"DamagedBackup", [](const fs::path& b) { write_bytes(b, random_bytes(4096)); },
                               "progress.db.bak.corrupt-"}),
    [](const testing::TestParamInfo<BackupCase>& info) { return std::string(info.param.name); });

TEST(MissingStore, IsRestoredFromItsBackup) {
  TempDir dir;
  const fs::path file = dir.path / "progress.db";
  make_checkpointed_store(file);
  fs::remove(file);
  bl::log::clear();

  auto store = bl::open_progress_store(file);
  expect_backup_values(*store);
  EXPECT_TRUE(bl::log::contains("restored"));
  // Nothing was damaged, so nothing may be moved aside.
  EXPECT_TRUE(files_starting(dir.path, "progress.db.corrupt-").empty());
}

TEST(OrphanedWal, IsKeptAsideNotDeleted) {
  TempDir dir;
  const fs::path file = dir.path / "progress.db";
  // There is a -wal but no database beside it. Its contents might be the only trace of lost
  // progress, so the store has to keep it.
  write_bytes(file.string() + "-wal", random_bytes(1000));
  bl::log::clear();

  auto store = bl::open_progress_store(file);
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(dir.path))
    if (entry.path().filename().string().ends_with("-wal") && read_bytes(entry.path()) == random_bytes(1000))
      kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(kept[0].filename().string().find("progress.db.corrupt-"), std::string::npos);
  store->set_int(bl::keys::mony, 1);
  EXPECT_EQ(read_on_disk(file, bl::keys::mony), 1.0);
}

TEST(Backup, IsMadeAtOpenAndRefreshedByCheckpointOnly) {
  TempDir dir;
  const fs::path file = dir.path / "progress.db";
  auto store = bl::open_progress_store(file);
  // Checked first because read_on_disk also returns nullopt for a file that does not exist.
  ASSERT_TRUE(fs::exists(bl::backup_path(file)));
  EXPECT_EQ(read_on_disk(bl::backup_path(file), bl::keys::mony), std::nullopt);

  store->set_int(bl::keys::mony, 1);
  store->checkpoint();
  store->set_int(bl::keys::mony, 2);
  // The backup holds 1 from the checkpoint; the later 2 went to the main file only.
  EXPECT_EQ(read_on_disk(bl::backup_path(file), bl::keys::mony), 1.0);
}

// ---- Failing writes ------------------------------------------------------------------------

using bl::testing::FaultOp;
using bl::testing::FaultVfs;

// Opens the store through the fault-injecting VFS and leaves mony at 5 in both the file and the
// backup, so a later 5 in the backup means it was not replaced.
class FailingWrites : public testing::Test {
 protected:
  void SetUp() override {
    store = bl::open_progress_store(file, {FaultVfs::name()});
    // A store that fell back to memory has an empty path, and injected file errors would then
    // never reach it.
    ASSERT_EQ(store->path(), file);
    store->set_int(bl::keys::mony, 5);
    store->checkpoint();
    bl::log::clear();
  }
  // Runs before the members are destroyed, so the store closes without faults and none carry over
  // into the next test.
  void TearDown() override { FaultVfs::reset(); }
  void fail_writes(int error, int count = FaultVfs::kForever) { FaultVfs::fail_next(FaultOp::write, count, error); }

  TempDir dir;
  fs::path file = dir.path / "progress.db";
  std::unique_ptr<bl::ProgressStore> store;
};

// Adds a parameter, the SQLite error code, to the plain fixture so that its setup is shared with
// the TEST_F tests.
class FailingWriteErrors : public FailingWrites, public testing::WithParamInterface<int> {};

TEST_P(FailingWriteErrors, KeepTheValueAndSaveItWithTheNextWrite) {
  // Fails each write until the reset below, so neither value can reach the file in the meantime.
  fail_writes(GetParam());
  store->set_int(bl::keys::mony, 6);
  store->set_float(bl::keys::Music_volium, 0.5f);
  EXPECT_TRUE(error_logged_containing("mony"));
  EXPECT_EQ(store->get_int(bl::keys::mony), 6) << "reads see the unsaved value";
  EXPECT_EQ(store->get_float(bl::keys::Music_volium), 0.5f);

  store->checkpoint();  // must not replace the backup with a file that lacks values
  EXPECT_EQ(read_on_disk(bl::backup_path(file), bl::keys::mony), 5.0);

  FaultVfs::reset();
  store->set_int(bl::keys::Bus, 1);  // carries the two unsaved values with it
  EXPECT_EQ(read_on_disk(file, bl::keys::mony), 6.0);
  EXPECT_EQ(read_on_disk(file, bl::keys::Music_volium), 0.5);
  EXPECT_EQ(read_on_disk(file, bl::keys::Bus), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Errors, FailingWriteErrors, testing::Values(SQLITE_FULL, SQLITE_IOERR_WRITE),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param == SQLITE_FULL ? std::string("DiskFull") : std::string("IoError");
                         });

TEST_F(FailingWrites, DamageFoundWhileWritingRebuildsTheFileFromMemory) {
  // Written after the checkpoint, so the backup lacks it. Finding 3 after the reopening shows that
  // the file was rebuilt from memory and not from the backup.
  store->set_int(bl::keys::city_lvl, 3);
  // Only one write fails, so the rebuild that follows can write its new file.
  fail_writes(SQLITE_CORRUPT, 1);
  store->set_int(bl::keys::mony, 7);
  EXPECT_TRUE(error_logged_containing("damaged"));
  EXPECT_EQ(files_starting(dir.path, "progress.db.corrupt-").size(), 1u);
  EXPECT_EQ(store->get_int(bl::keys::mony), 7);

  store.reset();
  bl::log::clear();
  auto reopened = bl::open_progress_store(file);
  EXPECT_FALSE(any_error_logged());
  EXPECT_EQ(reopened->get_int(bl::keys::mony), 7);
  EXPECT_EQ(reopened->get_int(bl::keys::city_lvl), 3);
}

TEST_F(FailingWrites, DamageFoundAtCheckpointKeepsTheBackupAndRebuilds) {
  store->set_int(bl::keys::mony, 9);  // newer than the backup
  // Another writer touches the file, so the store's next read goes to the disk, not its cache.
  run_sql(file, "INSERT INTO progress (key, int_value) VALUES ('elsewhere', 1)");
  // A single failing read: it hits the check that the checkpoint makes before it replaces the
  // backup, and the rebuild can then go on.
  FaultVfs::fail_next(FaultOp::read, 1, SQLITE_CORRUPT);
  store->checkpoint();

  EXPECT_TRUE(error_logged_containing("integrity check"));
  EXPECT_EQ(read_on_disk(bl::backup_path(file), bl::keys::mony), 5.0) << "the backup was not replaced";
  EXPECT_EQ(files_starting(dir.path, "progress.db.corrupt-").size(), 1u);
  EXPECT_EQ(read_on_disk(file, bl::keys::mony), 9.0) << "the rebuilt file has every value";
}

TEST(UnwritableDirectory, RunsInMemoryAndSaysSo) {
  TempDir dir;
  // A regular file in place of the parent directory makes opening fail whatever rights the user
  // running the test has.
  write_bytes(dir.path / "not-a-directory", "x");
  const fs::path file = dir.path / "not-a-directory" / "progress.db";
  bl::log::clear();

  auto store = bl::open_progress_store(file);
  EXPECT_TRUE(error_logged_containing(file.string()));
  // The empty path is how a caller can tell that nothing will be saved.
  EXPECT_TRUE(store->path().empty());
  store->set_int(bl::keys::mony, 3);
  // With no file behind the store, a checkpoint must leave the value in memory as it is.
  store->checkpoint();
  EXPECT_EQ(store->get_int(bl::keys::mony), 3);
}

}  // namespace
