// The fuzz targets' checks on every input the fuzzers ever crashed with (fuzz/regressions/) and on
// their seeds, in every build: a fixed bug stays fixed without a fuzz build.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fuzz/checks/scenario_text.h"
#include "fuzz/checks/scene_text.h"
#include "fuzz/checks/settings_text.h"
#include "fuzz/checks/store_bytes.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "tests/reliability/quiet_log.h"
#include "tests/reliability/store_files.h"

namespace {
namespace fs = std::filesystem;

// The parent of the tests folder, so seed paths in the table below are written relative to it.
const fs::path kSource = fs::path(BUSLANE_TEST_DIR).parent_path();

// The name does three jobs: it picks the folder under fuzz/regressions, labels the parameter in
// failure output and becomes the test's suffix. A check returns an empty string when all is well,
// otherwise text that shows up in the failure.
struct Target {
  const char* name;
  std::vector<std::string> seeds;  // files, folders (every file) or folder/*.json (recursive)
  std::function<std::string(const std::string& bytes, const fs::path& scratch)> check;
};
void PrintTo(const Target& t, std::ostream* out) { *out << t.name; }

std::vector<fs::path> inputs_of(const Target& t) {
  std::vector<fs::path> files;
  auto add_dir = [&files](const fs::path& dir, const std::string& extension) {
    // A target without a regressions folder adds nothing here; iterating a folder that does not
    // exist would throw. A mistyped seed path is passed over just as silently.
    if (!fs::is_directory(dir)) return;
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_regular_file() && (extension.empty() || e.path().extension() == extension)) files.push_back(e.path());
  };
  add_dir(kSource / "fuzz" / "regressions" / t.name, "");
  for (const std::string& seed : t.seeds) {
    const bool json_only = seed.ends_with("/*.json");
    const fs::path path = kSource / (json_only ? seed.substr(0, seed.size() - 7) : seed);
    if (fs::is_regular_file(path))
      files.push_back(path);
    else
      add_dir(path, json_only ? ".json" : "");
  }
  return files;
}

const Target kTargets[] = {
    {"scene_loader", {"tests/fixtures/scenes/*.json"},
     [](const std::string& bytes, const fs::path&) { return bl::fuzz::check_scene_text(bytes); }},
    {"scenario_parser", {"tests/scenarios/*.json"},
     [](const std::string& bytes, const fs::path&) { return bl::fuzz::check_scenario_text(bytes); }},
    {"settings", {"fuzz/corpus/settings", "assets/settings.json"},
     [](const std::string& bytes, const fs::path&) { return bl::fuzz::check_settings_text(bytes); }},
    {"store_open", {"fuzz/corpus/store_open"},
     [](const std::string& bytes, const fs::path& scratch) { return bl::fuzz::check_store_bytes(bytes, scratch); }},
};

class FuzzInputs : public testing::TestWithParam<Target> {};

TEST_P(FuzzInputs, EveryRegressionAndSeedKeepsThePromises) {
  bl::Runtime runtime;
  bl::testing::QuietLog quiet;  // the inputs are broken on purpose
  bl::testing::TempDir scratch("buslane-fuzz-regression");
  std::vector<fs::path> files = inputs_of(GetParam());
  // Without this, a target whose folders are all missing or empty would pass without checking
  // anything.
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    // QuietLog silences only the printer, so the record keeps filling; clearing it gives each
    // input a record free of the previous one's errors.
    bl::log::clear();
    // EXPECT rather than ASSERT, so one bad input does not hide the others; the file's path names
    // the culprit.
    EXPECT_EQ(GetParam().check(bl::testing::read_bytes(file), scratch.path), "") << file;
  }
}

// GoogleTest allows only letters, digits and underscores in these suffixes, and they must be
// unique, which limits what a target may be called.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
