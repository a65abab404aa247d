// The soak monkey (tools/reliability/monkey.h) on small scenes of its own: it taps only buttons a
// player could tap, calls the game methods it is given when they exist, repeats itself from a
// seed, and catches each broken invariant of the progress store.
#include <gtest/gtest.h>

#include <string>

#include "core/progress_keys.h"
#include "platform/runtime/probe.h"
#include "tests/platform/runtime_fixture.h"
#include "tools/reliability/monkey.h"

namespace bl {
namespace {

// Three buttons that ping three probes: one a player can tap, one on an inactive panel, one
// switched off; and a fourth probe no button reaches.
constexpr const char* kButtons = R"({"objects": [
  {"name": "Reachable", "id": "a", "components": [{"type": "LifecycleProbe", "label": "a"}]},
  {"name": "Hidden", "id": "b", "components": [{"type": "LifecycleProbe", "label": "b"}]},
  {"name": "Disabled", "id": "c", "components": [{"type": "LifecycleProbe", "label": "c"}]},
  {"name": "Untouched", "id": "d", "components": [{"type": "LifecycleProbe", "label": "d"}]},
  {"name": "PlayButton", "components": [{"type": "Button", "text": "Play",
    "onClick": [{"target": "a", "component": "LifecycleProbe", "method": "Ping"}]}]},
  {"name": "Panel", "active": false, "children": [
    {"name": "HiddenButton", "components": [{"type": "Button", "text": "Hidden",
      "onClick": [{"target": "b", "component": "LifecycleProbe", "method": "Ping"}]}]}]},
  {"name": "OffButton", "components": [{"type": "Button", "text": "Off", "interactable": false,
    "onClick": [{"target": "c", "component": "LifecycleProbe", "method": "Ping"}]}]}
]})";

class MonkeyTest : public testing::RuntimeTest {
 protected:
  // Each test gets a new runtime with the button scene loaded, so ping counts start afresh.
  void SetUp() override {
    make_runtime({{"Buttons", kButtons}});
    load("Buttons");
  }
  int pings(const std::string& object) { return probe(object)->calls; }
};

TEST_F(MonkeyTest, TapsOnlyButtonsAPlayerCouldTap) {
  reliability::Monkey monkey(*runtime_, {.seed = 3, .max_frames_per_step = 2, .game_calls = {}});
  // The message is built only when the step fails, so violations()[0] is not read while the list
  // is empty.
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(monkey.step()) << monkey.violations()[0];
  EXPECT_GT(pings("Reachable"), 0);
  // Equality is the stricter check: a tap counted by the monkey that landed on any other button,
  // or on none, would make the two numbers differ.
  EXPECT_EQ(pings("Reachable"), monkey.counts().at("tap"));
  EXPECT_EQ(pings("Hidden"), 0) << "a button on an inactive panel was tapped";
  EXPECT_EQ(pings("Disabled"), 0) << "a button that takes no taps was tapped";
  EXPECT_GT(monkey.counts().at("drive"), 0);
  EXPECT_GT(monkey.counts().at("network"), 0);
}

TEST_F(MonkeyTest, CallsTheGameMethodsItIsGivenWhenTheirClassIsThere) {
  // All weights but the game calls are zero, so each of the 40 steps has to be a call and the
  // counts below can be exact.
  reliability::MonkeyOptions options{.seed = 5, .max_frames_per_step = 1, .tap_weight = 0, .drive_weight = 0,
                                     .game_call_weight = 1, .network_weight = 0, .wait_weight = 0};
  // The missing method and the missing class must be passed over without using up a step: all 40
  // counted calls arrive as pings, spread over the four probes.
  options.game_calls = {{"LifecycleProbe", {"Ping", "NoSuchMethod"}}, {"NoSuchClass", {"Pause"}}};
  reliability::Monkey monkey(*runtime_, options);
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(monkey.step()) << monkey.violations()[0];
  EXPECT_EQ(monkey.counts().at("call"), 40);
  EXPECT_EQ(pings("Reachable") + pings("Hidden") + pings("Disabled") + pings("Untouched"), 40);
  EXPECT_GT(pings("Untouched"), 0) << "any active component of the class is a candidate";
}

TEST_F(MonkeyTest, TheSameSeedRepeatsTheSameRun) {
  std::vector<std::string> first;
  {
    reliability::Monkey monkey(*runtime_, {.seed = 11});
    for (int i = 0; i < 50; ++i) monkey.step();
    first = monkey.history();
  }
  // The first run may have changed the scene and left the network off. Both are put back, because
  // the same seed gives the same history only from the same starting state.
  load("Buttons");
  runtime_->app().set_network_reachable(true);
  reliability::Monkey again(*runtime_, {.seed = 11});
  for (int i = 0; i < 50; ++i) again.step();
  EXPECT_EQ(again.history(), first);
}

// The break is a plain function pointer, so the lambdas in the table cannot capture anything. The
// report is matched as a part of the violation's text, not as the whole.
struct BrokenInvariant {
  const char* name;
  void (*break_it)(ProgressStore& store);
  const char* report;
};
void PrintTo(const BrokenInvariant& b, std::ostream* out) { *out << b.name; }

// Each breaks one invariant of the state the test starts from: city mode, day, 300 coins, city
// levels unlocked up to 5.
const BrokenInvariant kBroken[] = {
    {"TwoModeFlags", [](ProgressStore& s) { s.set_int(keys::freemod, 1); },
     "more than one mode flag is set: citymod, freemod"},
    {"TwoWeatherFlags", [](ProgressStore& s) { s.set_int(keys::night, 1); },
     "more than one weather flag is set: day, night"},
    {"NegativeCoins", [](ProgressStore& s) { s.set_int(keys::mony, -10); }, "mony is -10"},
    {"UnlockFalls", [](ProgressStore& s) { s.set_int(keys::cityunlck_lvl, 2); }, "cityunlck_lvl fell from 5 to 2"},
};

// MonkeyTest is already a GoogleTest fixture, so only the parameter interface is mixed in;
// TestWithParam would bring in a second Test base.
class MonkeyInvariants : public MonkeyTest, public ::testing::WithParamInterface<BrokenInvariant> {};

TEST_P(MonkeyInvariants, AreReportedAtTheStepThatBrokeThem) {
  ProgressStore& store = runtime_->store();
  store.set_int(keys::citymod, 1);
  store.set_int(keys::day, 1);
  store.set_int(keys::mony, 300);
  // The unlock level has to start above the 2 that the UnlockFalls case writes, or there would be
  // no fall to report.
  store.set_int(keys::cityunlck_lvl, 5);
  store.set_int(keys::freemod, 2);  // only exactly 1 counts as set
  reliability::Monkey monkey(*runtime_, {.seed = 2});
  // Five clean steps show that the starting state breaks nothing, freemod at 2 included, and let
  // the monkey see the unlock level at 5 before it drops.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(monkey.step()) << monkey.violations()[0];

  GetParam().break_it(store);
  // The store is broken between steps five and six, so the sixth step must return false and its
  // number must appear in the report.
  EXPECT_FALSE(monkey.step());
  // Exactly one violation: a single break must not set off other reports. ASSERT also guards the
  // reads of the first entry below.
  ASSERT_EQ(monkey.violations().size(), 1u);
  EXPECT_NE(monkey.violations()[0].find("step 6"), std::string::npos) << monkey.violations()[0];
  EXPECT_NE(monkey.violations()[0].find(GetParam().report), std::string::npos) << monkey.violations()[0];
}

INSTANTIATE_TEST_SUITE_P(Broken, MonkeyInvariants, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bl
