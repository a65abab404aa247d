#pragma once
// The scenario runner: plays a scenario file through the real game, headless, and checks it.
// Exit codes: 0 every expectation held, 1 an expectation failed, 2 the scenario cannot run.
#include <filesystem>
#include <optional>

namespace bl::scenario {

struct Options {
  std::filesystem::path file;
  std::optional<std::filesystem::path> store;  // default: a fresh store in a new temporary file
  std::filesystem::path scenes_dir;
  bool trace = false;
};

int run(const Options& options);

}  // namespace bl::scenario
