#pragma once
// What must hold when the game starts on a progress store file of any content (with any -wal and
// backup beside it): opening never crashes and never gives up on the file for memory; a damaged
// file (or backup) is moved aside exactly as it was found; a value written after opening is there
// at the next start, which finds nothing damaged.
//
// The input is the store file's bytes, optionally followed by its -wal's and its backup's, each
// after kStorePartSeparator (tools/reliability/make_store_seeds.cpp writes seeds in this form).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/log/log.h"
#include "platform/store/progress_store.h"
#include "tests/reliability/store_files.h"

namespace bl::fuzz {

inline constexpr std::string_view kStorePartSeparator = "\n--buslane-store-part--\n";

struct StoreParts {
  std::string file;
  std::optional<std::string> wal, backup;
};

inline StoreParts split_store_input(std::string_view bytes) {
  StoreParts parts;
  std::optional<std::string>* next[] = {&parts.wal, &parts.backup};
  size_t cut = bytes.find(kStorePartSeparator);
  parts.file = std::string(bytes.substr(0, cut));
  for (std::optional<std::string>* part : next) {
    if (cut == std::string_view::npos) break;
    bytes.remove_prefix(cut + kStorePartSeparator.size());
    cut = bytes.find(kStorePartSeparator);
    *part = std::string(bytes.substr(0, cut));
  }
  return parts;
}

inline std::string join_store_input(const StoreParts& parts) {
  std::string bytes = parts.file;
  if (parts.wal || parts.backup) bytes += std::string(kStorePartSeparator) + parts.wal.value_or("");
  if (parts.backup) bytes += std::string(kStorePartSeparator) + *parts.backup;
  return bytes;
}

namespace store_detail {

inline std::string first_error() {
  for (const log::Line& line : log::lines())
    if (line.level == log::Level::error) return line.text;
  return "no error logged";
}

// A file moved aside under `prefix` whose bytes are not `original`; empty when there is none.
inline std::string changed_aside(const std::filesystem::path& dir, const std::string& prefix, const std::string& original) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0 || name.ends_with("-wal")) continue;
    if (testing::read_bytes(entry.path()) != original) return name;
  }
  return {};
}

}  // namespace store_detail

// What the store did wrong starting on `bytes`, in `dir` (an empty folder, left empty); empty
// when it behaved.
inline std::string check_store_bytes(std::string_view bytes, const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  const StoreParts parts = split_store_input(bytes);
  const fs::path file = dir / "progress.db";
  testing::write_bytes(file, parts.file);
  if (parts.wal) testing::write_bytes(file.string() + "-wal", *parts.wal);
  if (parts.backup) testing::write_bytes(backup_path(file), *parts.backup);

  std::string problem;
  constexpr int kProbe = 424242;
  log::clear();
  {
    auto store = open_progress_store(file);
    if (store->path() != file) problem = "the store gave up its file for memory: " + store_detail::first_error();
    store->set_int("fuzz.probe", kProbe);
    if (store->get_int("fuzz.probe") != kProbe) problem = "a value just written does not read back";
  }
  if (problem.empty()) {
    if (std::string name = store_detail::changed_aside(dir, "progress.db.corrupt-", parts.file); !name.empty())
      problem = "the damaged store was changed on its way aside (" + name + ")";
    else if (parts.backup)
      if (std::string b = store_detail::changed_aside(dir, "progress.db.bak.corrupt-", *parts.backup); !b.empty())
        problem = "the damaged backup was changed on its way aside (" + b + ")";
  }
  if (problem.empty()) {
    log::clear();
    auto again = open_progress_store(file);
    if (again->get_int("fuzz.probe") != kProbe) problem = "the value written after opening is gone at the next start";
    else if (log::contains("damaged")) problem = "the next start found the store damaged: " + store_detail::first_error();
  }
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
  log::clear();
  return problem;
}

}  // namespace bl::fuzz
