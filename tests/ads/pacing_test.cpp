// Pacing and the two countdowns under frozen game time, and with no ad service in the scene.
#include "ads/ad_countdowns.h"
#include "ads/ads_strategy.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/ui.h"
#include "tests/ads/ads_test_support.h"

namespace bl::testing {
namespace {

// Pacing, both countdowns and the placements, without an ad service.
const char* kNoService = R"({"objects": [
  {"name": "Pacing", "components": [{"type": "AdsStrategy", "Loading": "countdown"}]},
  {"id": "countdown", "name": "Countdown", "active": false, "components": [
    {"type": "OnEnableAds_interstitial", "TextHere": "countdown", "Loading": "break_spot"}, {"type": "Label"}]},
  {"id": "break_spot", "name": "BreakSpot", "active": false, "components": [{"type": "Interstitial"}]},
  {"id": "sky", "name": "SkyCountdown", "active": false, "components": [{"type": "OnEnableAds", "TextHere": "sky"}, {"type": "Label"}]},
  {"name": "Spots", "components": [{"type": "Banner"}, {"type": "Reac_Banner"}, {"type": "App_open"}]}
]})";

class PacingTest : public AdsTest {
 protected:
  // One frame runs before the test body, so the components have started before their timers are
  // read.
  void SetUp() override {
    make_runtime({{"Play", kNoService}});
    load("Play");
    frames(1);
  }
  AdsStrategy& pacing() { return *find("Pacing")->get_component<AdsStrategy>(); }
  // Reads the label on the same object as the countdown, which names that object in TextHere.
  std::string text(const std::string& object) { return find(object)->get_component<Label>()->text; }
};

TEST_F(PacingTest, FrozenGameTimeHoldsThePacingCountAndBothCountdowns) {
  // Lets the pacing count move off zero first, so that a freeze which reset the count would fail
  // as well as one that let it run.
  advance(1.0);
  float before = pacing().timer;
  // Both countdowns are switched on before time stops, so they are running, at 6 s and 4 s, when
  // the freeze begins.
  find("Countdown")->set_active(true);
  find("SkyCountdown")->set_active(true);
  runtime_->set_time_scale(0.0f);
  // 30 s would be more than enough to run out both countdowns if they followed real time.
  advance(30.0);
  EXPECT_FLOAT_EQ(pacing().timer, before);
  EXPECT_FLOAT_EQ(find("Countdown")->get_component<OnEnableAds_interstitial>()->timer, 6.0f);
  EXPECT_FLOAT_EQ(find("SkyCountdown")->get_component<OnEnableAds>()->timer, 4.0f);
  EXPECT_EQ(text("Countdown"), "Ad is loading... 6");
  EXPECT_EQ(text("SkyCountdown"), "Ad is loading... 4");
  EXPECT_TRUE(find("Countdown")->active_self());
  // The sky flag is raised only when its countdown ends, so 0 shows that the end was never
  // reached.
  EXPECT_EQ(runtime_->store().get_int("sky", 0), 0);
}

TEST_F(PacingTest, WithoutAnAdServiceTheCountCyclesAndTheCountdownsStillRunOut) {
  // The count goes past 95 s and starts over, leaving about half a second on it. With no ad
  // available the countdown object is not switched on.
  advance(95.5);
  EXPECT_LT(pacing().timer, 1.0f);  // past 95 s with nothing available: back to 0
  EXPECT_FALSE(find("Countdown")->active_self());
  find("SkyCountdown")->set_active(true);
  // Just over the 4 s of this countdown, so it has run out once.
  advance(4.1);
  EXPECT_EQ(runtime_->store().get_int("sky", 0), 1);  // raised; nothing to show it with
  EXPECT_TRUE(find("SkyCountdown")->get_component<OnEnableAds>()->isone);
  find("Countdown")->set_active(true);
  // 6 s of countdown and 2 s of placement make 8 s, with half a second to spare. The countdown
  // object has then switched itself off and BreakSpot is on.
  advance(8.5);  // countdown, then the interstitial placement's 2 s
  EXPECT_FALSE(find("Countdown")->active_self());
  EXPECT_TRUE(find("BreakSpot")->active_self());
}

// Rounding down would differ below zero: -0.02 would give -1 and -1.5 would give -2, where the
// text must read 0 and -1. Above zero the fraction is dropped, so 5.98 already reads 5.
TEST(AdLoadingText, TruncatesTowardZero) {
  const std::pair<float, const char*> cases[] = {
      {6.0f, "Ad is loading... 6"}, {5.98f, "Ad is loading... 5"}, {0.5f, "Ad is loading... 0"},
      {-0.02f, "Ad is loading... 0"}, {-1.5f, "Ad is loading... -1"}};
  for (const auto& [t, expected] : cases) EXPECT_EQ(ad_loading_text(t), expected) << t;
}

}  // namespace
}  // namespace bl::testing
