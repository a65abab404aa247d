#pragma once
// The scenario runner: plays a scenario file through the real game, headless or in the window,
// and checks it. Exit codes: 0 every expectation held, 1 an expectation failed, 2 the scenario
// cannot run.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bl {
class Runtime;
}

namespace bl::scenario {

class WindowDriver;

// One step of a scenario file, checked but not yet run.
struct Step {
  std::size_t number = 0;  // 1-based place in the file, for messages
  std::string kind;        // the step's keyword ("load", "expect", ...); empty for a comment
  nlohmann::json body;     // the whole step object ("args" sits beside "call")
};

struct ParsedSteps {
  std::vector<Step> steps;
  std::string error;  // why the text cannot run (the runner's exit 2); empty when it can
};

// Checks a scenario's text without running anything: well-formed JSON, a list of step objects,
// one known step keyword each. `label` (the file) starts the messages about the text as a whole.
// Without a window (`headless`), a step or path that needs one makes the text unable to run.
ParsedSteps parse_steps(const std::string& text, const std::string& label = "scenario", bool headless = true);

// Opens the game's window for a scenario's runtime (render/ provides it); returns the driver, or
// sets `error` (the scenario cannot run).
using WindowFactory = std::function<std::unique_ptr<WindowDriver>(Runtime&, std::string& error)>;

struct Options {
  std::filesystem::path file;
  std::optional<std::filesystem::path> store;  // default: a fresh store in a new temporary file
  std::filesystem::path scenes_dir;
  bool trace = false;
  WindowFactory window;  // empty: headless
};

int run(const Options& options);

}  // namespace bl::scenario
