// Writes the seed inputs of the store fuzz target (fuzz/targets/fuzz_store_open.cpp): real store
// files made by the real store, in the states a player's disk can hold them. Run it again when
// the store's file format changes:
//   cmake --preset fuzz && cmake --build --preset fuzz --target make_store_seeds
//   build/fuzz/fuzz/make_store_seeds fuzz/corpus/store_open
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "core/progress_keys.h"
#include "fuzz/checks/store_bytes.h"
#include "platform/store/progress_store.h"
#include "tests/reliability/store_files.h"

namespace {
namespace fs = std::filesystem;
using bl::fuzz::StoreParts;
using bl::testing::read_bytes;

// A returning player's values.
void play(bl::ProgressStore& store) {
  store.set_int(bl::keys::mony, 2500);
  store.set_int(bl::keys::Bus, 2);
  store.set_int(bl::keys::citymod, 1);
  store.set_int(bl::keys::day, 1);
  store.set_int(bl::keys::cityunlck_lvl, 4);
  store.set_int(bl::keys::paint_key(2), 3);
  store.set_float(bl::keys::SoundVolume, 0.75f);
  store.set_float(bl::keys::Music_volium, 0.5f);
}

std::optional<std::string> read_if_there(const fs::path& file) {
  return fs::exists(file) ? std::optional<std::string>(read_bytes(file)) : std::nullopt;
}

// The files as they are now: the store, its -wal (if any) and its backup (if any).
StoreParts capture(const fs::path& file) {
  return {read_bytes(file), read_if_there(file.string() + "-wal"), read_if_there(bl::backup_path(file))};
}

struct Seed {
  const char* name;
  std::function<StoreParts(const fs::path& file)> make;
};

const Seed kSeeds[] = {
    {"fresh_install",
     [](const fs::path& f) {
       bl::open_progress_store(f);
       return StoreParts{read_bytes(f), std::nullopt, std::nullopt};
     }},
    {"returning_player",
     [](const fs::path& f) {
       play(*bl::open_progress_store(f));
       return StoreParts{read_bytes(f), std::nullopt, std::nullopt};
     }},
    {"returning_player_with_backup",
     [](const fs::path& f) {
       auto store = bl::open_progress_store(f);
       play(*store);
       store->checkpoint();
       store.reset();
       return capture(f);
     }},
    {"killed_with_writes_in_the_wal",
     [](const fs::path& f) {
       auto store = bl::open_progress_store(f);
       play(*store);
       store->checkpoint();
       store->set_int(bl::keys::mony, 2750);  // after the backup, only in the -wal
       store->set_int(bl::keys::city_lvl, 3);
       return capture(f);  // while the store is still open: what a kill leaves
     }},
    {"damaged_with_good_backup",
     [](const fs::path& f) {
       auto store = bl::open_progress_store(f);
       play(*store);
       store->checkpoint();
       store.reset();
       StoreParts parts = capture(f);
       parts.file.resize(parts.file.size() / 2);
       return parts;
     }},
    {"many_values",
     [](const fs::path& f) {
       auto store = bl::open_progress_store(f);
       for (int i = 0; i < 300; ++i) store->set_int("filler-" + std::to_string(i), i);
       play(*store);
       store->checkpoint();
       store.reset();
       return capture(f);
     }},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_store_seeds <output folder>\n");
    return 2;
  }
  const fs::path out = argv[1];
  fs::create_directories(out);
  for (const Seed& seed : kSeeds) {
    bl::testing::TempDir dir("buslane-store-seed");
    const std::string bytes = bl::fuzz::join_store_input(seed.make(dir.path / "progress.db"));
    bl::testing::write_bytes(out / seed.name, bytes);
    std::printf("%s: %zu bytes\n", seed.name, bytes.size());
  }
  return 0;
}
