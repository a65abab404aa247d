// The reward dispatch: every raised flag granted in the fixed order through its screen, only
// flags equal to 1, and flags whose screen is not loaded skipped and left raised.
#include <algorithm>

#include "ads/ads_manager.h"
#include "core/progress_keys.h"
#include "menus/bus_selection.h"
#include "platform/runtime/scene_object.h"
#include "tests/ads/ads_test_support.h"

namespace bl::testing {
namespace {

// The seven flags in the order the dispatch tests them.
const std::vector<std::string> kDispatchOrder = {"2k", "watchad_lvl", "watchad_lv", "2x", "unlocbus", "sky", "skip"};

// Every screen that owns a flag, wired just enough to grant.
std::string all_screens() {
  return scene_of({ads_manager_object("Ads", false),
                   R"({"name": "Menu", "components": [{"type": "MainMenu"}]})",
                   R"({"id": "bus0", "name": "Bus0"})",
                   R"({"id": "bus1", "name": "Bus1"})",
                   R"({"name": "Garage", "components": [{"type": "BusSelection", "BUS": ["bus0", "bus1"],
                        "GUI_BUS": [{"Name": "", "Price": 0}, {"Name": "bus_one", "Price": 5000}]}]})",
                   R"({"name": "City", "components": [{"type": "CityLevelSelection"}]})",
                   R"({"name": "Offroad", "components": [{"type": "Offroad_BusLvSelection"}]})",
                   R"({"name": "Complete", "components": [{"type": "Level_complete"}]})",
                   R"({"name": "Weather", "components": [{"type": "Weather_Handler"}]})"});
}

class RewardDispatchTest : public AdsTest {
 protected:
  void start(const std::string& scene) {
    make_runtime({{"Screens", scene}});
    runtime_->set_store(std::make_unique<RecordingStore>(writes_));
    load("Screens");
    frames(1);
    writes_.clear();
  }
  void set(const std::string& key, int v) { runtime_->store().set_int(key, v); }
  int get(const std::string& key) { return runtime_->store().get_int(key, 0); }
  // Where in the recorded writes `entry` first appears (writes_.size() when absent).
  size_t position(const std::string& entry) {
    return size_t(std::find(writes_.begin(), writes_.end(), entry) - writes_.begin());
  }
  std::vector<std::string> writes_;
};

TEST_F(RewardDispatchTest, EveryRaisedFlagIsGrantedInTheFixedOrder) {
  start(all_screens());
  for (const auto& flag : kDispatchOrder) set(flag, 1);
  writes_.clear();
  AdsManager::Instance->GrantReward();
  std::vector<std::string> lowered;
  for (const auto& w : writes_)
    for (const auto& flag : kDispatchOrder)
      if (w == flag + "=0") lowered.push_back(flag);
  EXPECT_EQ(lowered, kDispatchOrder);
}

TEST_F(RewardDispatchTest, CoinsComeBeforeTheBusWhenBothAreRaisedAndOneRewardEarnsBoth) {
  start(all_screens());
  set("mony", 100);
  find("Garage")->get_component<BusSelection>()->Bus_Index = 1;  // the locked bus is on display
  set("2k", 1);        // left raised by an offer that found no ad
  set("unlocbus", 1);  // the offer that now earns the reward
  advance(2.6);
  writes_.clear();
  AdsManager::Instance->ShowRewardedInterstitialAd();
  ASSERT_TRUE(net().showing());
  net().earn();
  net().close();
  net().deliver_due();
  EXPECT_EQ(get("mony"), 2100);
  EXPECT_EQ(get("bus_one"), 1);
  EXPECT_EQ(get("2k"), 0);
  EXPECT_EQ(get("unlocbus"), 0);
  EXPECT_LT(position("mony=2100"), position("bus_one=1"));
  EXPECT_LT(position("2k=0"), position("unlocbus=0"));
}

TEST_F(RewardDispatchTest, OnlyAFlagHoldingExactlyOneIsGranted) {
  for (int value : {2, -1, 0}) {
    start(all_screens());
    for (const auto& flag : kDispatchOrder) set(flag, value);
    writes_.clear();
    AdsManager::Instance->GrantReward();
    for (const auto& flag : kDispatchOrder) EXPECT_EQ(get(flag), value) << flag << " holding " << value;
    EXPECT_TRUE(writes_.empty()) << "value " << value;
    TearDown();
  }
}

TEST_F(RewardDispatchTest, AFlagWhoseScreenIsNotLoadedIsSkippedAndStaysRaised) {
  start(scene_of({ads_manager_object("Ads", false), R"({"name": "Menu", "components": [{"type": "MainMenu"}]})"}));
  set("mony", 0);
  for (const auto& flag : kDispatchOrder) set(flag, 1);
  AdsManager::Instance->GrantReward();
  EXPECT_EQ(get("2k"), 0);
  EXPECT_EQ(get("mony"), 2000);
  for (const auto& flag : kDispatchOrder) {
    if (flag == "2k") continue;
    EXPECT_EQ(get(flag), 1) << flag;
  }
}

TEST_F(RewardDispatchTest, AScreenDestroyedAfterItRegisteredIsSkippedAndItsFlagStaysRaised) {
  start(all_screens());
  set("2x", 1);
  set("unlocbus", 1);
  runtime_->destroy(*find("Complete"));
  frames(1);
  AdsManager::Instance->GrantReward();
  EXPECT_EQ(get("2x"), 1) << "the level-complete screen is gone";
  EXPECT_EQ(get("unlocbus"), 0) << "the garage is still there";
}

TEST_F(RewardDispatchTest, ClosingBeforeTheEndGrantsNothing) {
  start(all_screens());
  set("2x", 1);
  advance(2.6);
  AdsManager::Instance->ShowRewardedAd();
  ASSERT_TRUE(net().showing());
  net().watch(1.0);  // a rewarded ad must be watched to the end before it pays
  net().close();
  net().deliver_due();
  EXPECT_EQ(get("2x"), 1);
}

}  // namespace
}  // namespace bl::testing
