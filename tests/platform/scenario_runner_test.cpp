// The scenario runner's contract, through the real binary: exit codes, messages, and a store
// that carries over between two runs.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/scenario/extensions.h"
#include "platform/scenario/runner.h"

namespace {

// What a finished run leaves to check: its exit code, and stdout and stderr as one text.
struct RunResult {
  int code;
  std::string output;
};

// One folder per test process. It is the same on each call, which lets a store written by one run
// be found by the next.
std::filesystem::path temp_dir() {
  auto d = std::filesystem::temp_directory_path() / ("buslane-runner-" + std::to_string(::getpid()));
  std::filesystem::create_directories(d);
  return d;
}

// Each call overwrites the same scenario.json, so runs must follow one another. `extra` goes into
// the shell command as it stands.
RunResult run_scenario(const std::string& text, const std::string& extra = "") {
  auto file = temp_dir() / "scenario.json";
  // The unnamed stream is closed at the end of this statement, so the file is complete before the
  // binary reads it.
  std::ofstream(file) << text;
  // popen() hands over stdout only; 2>&1 adds stderr, so a message is found whichever stream it
  // was written to.
  std::string cmd = std::string(BUSLANE_BINARY) + " --headless --scenario " + file.string() + " --scenes " +
                    BUSLANE_TEST_DIR + "/fixtures/scenes " + extra + " 2>&1";
  RunResult r{0, {}};
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf;
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
  int status = pclose(p);
  // A run ended by a signal has no exit code. It gets -1, which matches none of the expected
  // codes.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// `code` is 0 when all expectations held, 1 when one failed, and 2 when the scenario itself cannot
// be carried out. The parts in `output` must all appear, in no set order.
struct Case {
  const char* what;
  const char* scenario;
  int code;
  std::vector<std::string> output;
};

class ScenarioExit : public ::testing::TestWithParam<Case> {};

TEST_P(ScenarioExit, CodeAndMessage) {
  const Case& c = GetParam();
  RunResult r = run_scenario(c.scenario);
  EXPECT_EQ(r.code, c.code) << r.output;
  for (auto& part : c.output) EXPECT_NE(r.output.find(part), std::string::npos) << "missing '" << part << "' in:\n" << r.output;
}

// The totals count single expectations, not steps: "pass" has one expect step with two paths and
// reports 2 passed, while loads and notes add nothing. A run stops at its first failure: in
// "failed_expectation" step 4 would fail too, yet only 1 failure is reported. Steps are numbered
// from 1. In "window_path_headless" the window path sits inside `not` and `same`, so the check has
// to look into nested forms as well.
INSTANTIATE_TEST_SUITE_P(
    Runner, ScenarioExit,
    ::testing::Values(
        Case{"pass", R"([{"load": "Probe_A"}, {"expect": {"scene": "Probe_A", "LifecycleProbe.calls": 0}}])", 0,
             {"2 passed, 0 failed"}},
        Case{"comment_only", R"([{"note": "nothing to do"}])", 0, {"0 passed, 0 failed"}},
        Case{"failed_expectation",
             R"([{"load": "Probe_A"}, {"expect": {"scene": "Probe_A"}}, {"expect": {"LifecycleProbe.calls": 3}}, {"expect": {"scene": "x"}}])", 1,
             {"step 3", "LifecycleProbe.calls", "expected 3", "got 0", "1 passed, 1 failed"}},
        Case{"failed_log", R"([{"expectLog": "never written"}])", 1, {"step 1", "never written", "0 passed, 1 failed"}},
        Case{"malformed_json", R"([{"load": "Probe_A"},)", 2, {"malformed JSON"}},
        Case{"not_a_list", R"({"load": "Probe_A"})", 2, {"a JSON array of steps"}},
        Case{"unknown_step", R"([{"load": "Probe_A"}, {"jump": 3}])", 2, {"step 2", "unknown step 'jump'"}},
        Case{"two_steps_in_one", R"([{"load": "Probe_A", "frames": 2}])", 2, {"step 1", "one step per object"}},
        Case{"unknown_class", R"([{"load": "Probe_A"}, {"expect": {"NoSuchThing.x": 1}}])", 2,
             {"step 2", "'NoSuchThing' names no class, object or value"}},
        Case{"unknown_field", R"([{"load": "Probe_A"}, {"expect": {"LifecycleProbe.nothing": 1}}])", 2,
             {"step 2", "has no property 'nothing'"}},
        Case{"unknown_object", R"([{"load": "Probe_A"}, {"expect": {"object:Nobody.active": true}}])", 2,
             {"no object named 'Nobody'"}},
        Case{"missing_scene", R"([{"load": "Atlantis"}])", 2, {"step 1", "no scene named 'Atlantis'"}},
        Case{"bad_build_index", R"([{"load": 42}])", 2, {"no scene with build index 42"}},
        Case{"malformed_scene_file", R"([{"load": "Broken"}])", 2,
             {"Broken.json", "object 'Bus' (id 'bus')", "field 'target'", "no object with id 'nowhere'"}},
        Case{"unknown_method", R"([{"load": "Probe_A"}, {"call": "LifecycleProbe.Fly"}])", 2, {"has no method 'Fly'"}},
        Case{"wrong_arguments", R"([{"load": "Probe_A"}, {"call": "LifecycleProbe.Count", "args": ["x"]}])", 2,
             {"takes (int)"}},
        // Headless, the window's steps and paths refuse to run before anything has run.
        Case{"window_step_headless", R"([{"load": "Probe_A"}, {"tap": [10, 10]}])", 2,
             {"step 2", "'tap' needs the window", "0 passed, 0 failed"}},
        Case{"window_path_headless", R"([{"load": "Probe_A"}, {"expect": {"scene": {"not": {"same": "ui.drawn"}}}}])", 2,
             {"step 2", "'ui.drawn' needs the window"}},
        Case{"window_print_headless", R"([{"print": ["view.camera"]}])", 2, {"step 1", "'view.camera' needs the window"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ScenarioStore, ValuesWrittenInOneRunAreReadInTheNext) {
  auto store = temp_dir() / "carried.db";
  // Starts without the file, so the values read below can only come from the first run.
  std::filesystem::remove(store);
  RunResult write = run_scenario(R"([{"set": {"mony": 1234, "Bus": 3}}, {"setFloat": {"SoundVolume": 0.5}}])",
                           "--store " + store.string());
  ASSERT_EQ(write.code, 0) << write.output;
  // `day` was never set: a missing key reads as null, not as zero.
  RunResult read = run_scenario(R"([{"expect": {"prefs.mony": 1234, "prefs.Bus": 3, "prefs.SoundVolume": 0.5, "prefs.day": null}}])",
                          "--store " + store.string());
  EXPECT_EQ(read.code, 0) << read.output;
  RunResult fresh = run_scenario(R"([{"expect": {"prefs.mony": null}}])");
  EXPECT_EQ(fresh.code, 0) << fresh.output;  // without --store every run starts from a fresh install
}

// A consent service keeps the player's decision: a run on the same store starts with it and puts
// no form up; a run on a fresh store asks again.
TEST(ScenarioStore, AConsentDecisionCarriesOverToTheNextRun) {
  // `answer` is what the player does with the form, `choice` the value that the service must
  // report afterwards.
  struct Case {
    const char* answer;
    const char* choice;
  };
  for (Case c : {Case{"decline", "declined"}, Case{"complete", "agreed"}}) {
    auto store = temp_dir() / (std::string("consent-") + c.answer + ".db");
    // The store's companion files go as well, so that no earlier decision can come back through
    // them.
    for (const char* suffix : {"", "-wal", "-shm", ".bak"}) std::filesystem::remove(store.string() + suffix);
    // The form is up after two frames, with no choice yet. Once it is answered the status turns to
    // obtained, and the count of forms stays at 1.
    std::string decide = std::string(R"([{"consent": {"status": "required", "form": true}}, {"load": "Consent_Fixture"},
        {"frames": 2}, {"expect": {"consent.formShown": 1, "consent.choice": null}},
        {"consentForm": ")") + c.answer + R"("}, {"frames": 2},
        {"expect": {"consent.status": "obtained", "consent.choice": ")" + c.choice + R"(", "consent.formShown": 1}}])";
    RunResult first = run_scenario(decide, "--store " + store.string());
    ASSERT_EQ(first.code, 0) << c.answer << "\n" << first.output;
    // The decision is checked before the scene loads, so it must come from the store. The scene
    // then gets four frames, twice what the first run needed to put its form up.
    std::string again = std::string(R"([{"expect": {"consent.status": "obtained", "consent.choice": ")") + c.choice +
                        R"("}}, {"load": "Consent_Fixture"}, {"frames": 4}, {"expect": {"consent.formShown": 0}}])";
    RunResult second = run_scenario(again, "--store " + store.string());
    EXPECT_EQ(second.code, 0) << c.answer << "\n" << second.output;
    // No consent step here: "required" and no choice are what a run without a stored decision
    // starts with.
    RunResult fresh = run_scenario(R"([{"expect": {"consent.status": "required", "consent.choice": null}}])");
    EXPECT_EQ(fresh.code, 0) << c.answer << "\n" << fresh.output;
  }
}

}  // namespace

namespace bl::scenario {
namespace {

// Validation reads the one step table: a step a subsystem registers is known from then on, and
// the runner's own steps are in the same table as the subsystems'.
TEST(ScenarioStepTable, ValidationKnowsWhatIsRegistered) {
  const std::string text = R"([{"note": "x"}, {"set": {"a": 1}}, {"click": "B"}, {"tableProbeStep": 1}])";
  ParsedSteps before = parse_steps(text);
  EXPECT_NE(before.error.find("unknown step 'tableProbeStep'"), std::string::npos) << before.error;
  // The handler can be empty because this test only parses. Nothing here takes the step out again,
  // so its name must be one that no other test expects to be unknown.
  add_step("tableProbeStep", [](const json&, const PathEvaluator&) {});
  ParsedSteps after = parse_steps(text);
  EXPECT_EQ(after.error, "");
  // The note is kept as a step like the others, which puts the new one at index 3. The ASSERT
  // guards that access.
  ASSERT_EQ(after.steps.size(), 4u);
  EXPECT_EQ(after.steps[3].kind, "tableProbeStep");
  for (const char* core : {"set", "load", "advance", "call", "expect", "keep"})
    EXPECT_NE(find_step(core), nullptr) << core;
}

}  // namespace
}  // namespace bl::scenario
