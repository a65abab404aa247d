// A thousand damaged store files: whole pages overwritten with random bytes, or the file cut
// short (anywhere, or at a page boundary). Every one must be found damaged at open, kept aside exactly as found, and replaced by
// the backup with every value it holds.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/progress_keys.h"
#include "platform/log/log.h"
#include "platform/store/progress_store.h"
#include "tests/reliability/quiet_log.h"
#include "tests/reliability/store_files.h"

namespace {
namespace fs = std::filesystem;
using bl::StoredValue;

constexpr size_t kPage = 4096;
constexpr int kDamagedFiles = 1000;

// A player's store, several pages long, and the backup the game made of it.
struct Reference {
  std::string file_bytes, backup_bytes;
  std::map<std::string, StoredValue> values;
};

long long freelist_pages(const fs::path& file) {
  sqlite3* db = nullptr;
  long long pages = -1;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA freelist_count", -1, &s, nullptr);
    if (sqlite3_step(s) == SQLITE_ROW) pages = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return pages;
}

Reference make_reference(const fs::path& dir) {
  Reference ref;
  for (int i = 0; i < 400; ++i) ref.values["level-" + std::to_string(i) + "-best-time-and-stars"] = i * 7;
  ref.values[std::string(bl::keys::mony)] = 2500;
  ref.values[std::string(bl::keys::cityunlck_lvl)] = 6;
  ref.values[std::string(bl::keys::SoundVolume)] = 0.75f;
  ref.values[std::string(bl::keys::Music_volium)] = 0.25f;
  const fs::path file = dir / "progress.db";
  {
    auto store = bl::open_progress_store(file);
    for (const auto& [key, value] : ref.values) {
      if (std::holds_alternative<int>(value))
        store->set_int(key, std::get<int>(value));
      else
        store->set_float(key, std::get<float>(value));
    }
    store->checkpoint();  // the backup now holds every value
  }
  ref.file_bytes = bl::testing::read_bytes(file);
  ref.backup_bytes = bl::testing::read_bytes(bl::backup_path(file));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return ref;
}

// The damage done to file `n` (the same for every run): a description, and the damaged bytes.
std::pair<std::string, std::string> damage(const std::string& bytes, int n) {
  std::mt19937 rng(static_cast<unsigned>(n) * 2654435761u);
  const size_t pages = bytes.size() / kPage;
  std::string damaged = bytes;
  if (n % 4 == 3) {
    const size_t keep = std::uniform_int_distribution<size_t>(1, pages - 1)(rng);
    damaged.resize(keep * kPage);
    return {"cut to its first " + std::to_string(keep) + " of " + std::to_string(pages) + " pages", damaged};
  }
  if (n % 2 == 0) {
    const size_t count = std::uniform_int_distribution<size_t>(1, 3)(rng);
    std::string which;
    for (size_t k = 0; k < count; ++k) {
      const size_t page = std::uniform_int_distribution<size_t>(0, pages - 1)(rng);
      for (size_t b = 0; b < kPage; ++b) damaged[page * kPage + b] = static_cast<char>(rng());
      which += (which.empty() ? "" : ", ") + std::to_string(page + 1);
    }
    return {"random bytes over page(s) " + which + " of " + std::to_string(pages), damaged};
  }
  const size_t length = std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(rng);
  damaged.resize(length);
  return {"cut to " + std::to_string(length) + " of " + std::to_string(bytes.size()) + " bytes", damaged};
}

std::vector<fs::path> moved_aside(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("progress.db.corrupt-", 0) == 0 && !name.ends_with("-wal")) found.push_back(entry.path());
  }
  return found;
}

TEST(DamagedStoreFiles, EveryOneIsFoundKeptAsideAndRestoredFromTheBackup) {
  bl::testing::TempDir dir("buslane-damage", bl::testing::fast_temp_parent());
  const Reference ref = make_reference(dir.path);
  ASSERT_GE(ref.file_bytes.size() / kPage, 5u) << "the store should span several pages";
  {
    bl::testing::write_bytes(dir.path / "check.db", ref.file_bytes);
    ASSERT_EQ(freelist_pages(dir.path / "check.db"), 0) << "every page is in use, so every damage is real";
    fs::remove(dir.path / "check.db");
  }

  const fs::path file = dir.path / "progress.db";
  bl::testing::QuietLog quiet;  // a thousand expected errors
  int undetected = 0, not_restored = 0;
  for (int n = 0; n < kDamagedFiles; ++n) {
    const auto [what, damaged] = damage(ref.file_bytes, n);
    bl::testing::write_bytes(file, damaged);
    bl::testing::write_bytes(bl::backup_path(file), ref.backup_bytes);
    bl::log::clear();

    auto store = bl::open_progress_store(file);
    const std::vector<fs::path> aside = moved_aside(dir.path);
    if (aside.size() != 1 || bl::testing::read_bytes(aside[0]) != damaged || !bl::log::contains("damaged")) {
      ++undetected;
      ADD_FAILURE() << "file " << n << " (" << what << "): not found damaged and kept aside as it was";
    }
    EXPECT_EQ(store->path(), file) << "file " << n << " (" << what << ")";
    int wrong = 0;
    for (const auto& [key, value] : ref.values) wrong += store->lookup(key) != value;
    if (wrong > 0) {
      ++not_restored;
      ADD_FAILURE() << "file " << n << " (" << what << "): " << wrong << " values differ from the backup's";
    }
    store.reset();
    for (const auto& entry : fs::directory_iterator(dir.path)) fs::remove_all(entry.path());
    if (undetected + not_restored > 10) break;  // the report above says enough
  }
  EXPECT_EQ(undetected, 0);
  EXPECT_EQ(not_restored, 0);
}

}  // namespace
