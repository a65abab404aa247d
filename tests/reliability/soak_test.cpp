// The soak: the monkey plays the game's own scenes for ten minutes of game time from each driving
// scene: it taps whatever buttons are on screen (and so wanders through pause, restart, home, the
// menus, the garage and back), drives at random, pauses and goes home through the in-game
// controller, switches the network off and on, and watches or refuses every full-screen ad that
// comes up (rewarded ones included). After every step: no broken invariant of the
// progress store. The CI runs it under AddressSanitizer too, so any memory fault fails it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/progress_keys.h"
#include "platform/runtime/asset_paths.h"
#include "platform/runtime/runtime.h"
#include "platform/sim/local_ad_network.h"
#include "tools/reliability/monkey.h"

namespace bl {
namespace {

struct SoakCase {
  const char* scene;
  const char* mode_flag;
};

class Soak : public ::testing::TestWithParam<SoakCase> {};

TEST_P(Soak, TenMinutesOfPlayBreakNothing) {
  RuntimeOptions o;
  o.scenes_dir = default_scenes_dir();
  Runtime runtime(std::move(o));
  runtime.store().set_int(GetParam().mode_flag, 1);
  runtime.store().set_int(keys::day, 1);
  // The ad service starts in the splash scene and stays for the whole run, as in the game.
  ASSERT_EQ(runtime.load_scene_now("Splash"), "");
  for (int i = 0; i < 180; ++i) runtime.frame(1.0 / 60.0);
  ASSERT_EQ(runtime.load_scene_now(GetParam().scene), "");
  reliability::MonkeyOptions options;
  options.seed = 11;
  options.game_calls = {{"Game_Handler", {"Pause", "Resume_", "Restart_City", "Restart_Offroad", "Homebtn",
                                          "Next_Song", "Fade_on"}},
                        {"GameManger", {"Controller_On"}}};
  reliability::Monkey monkey(runtime, options);
  // Ten minutes in CI; BUSLANE_SOAK_SECONDS=36000 soaks for ten hours on request.
  const char* env = std::getenv("BUSLANE_SOAK_SECONDS");
  const double seconds = env ? std::atof(env) : 600.0;
  int earned = 0, refused = 0;
  while (runtime.unscaled_time() < seconds) {
    ASSERT_TRUE(monkey.step()) << monkey.violations()[0];
    // A full-screen ad on screen: watch it to the end or close it early, by turns.
    ads::LocalAdNetwork& network = ads::LocalAdNetwork::current();
    if (network.showing()) {
      if ((earned + refused) % 2 == 0) {
        network.earn();
        ++earned;
      } else {
        ++refused;
      }
      network.close();
      network.deliver_due();
    }
  }
  // Nothing piles up: the scene the monkey ends in holds no more than a scene can.
  size_t objects_at_end = 0;
  runtime.walk_objects([&](SceneObject&) { ++objects_at_end; });
  EXPECT_LT(objects_at_end, 20000u);
  EXPECT_GT(monkey.counts().at("tap"), 0);
  EXPECT_GT(earned, 0) << "no full-screen ad came up in ten minutes";
  EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(DrivingScenes, Soak,
                         ::testing::Values(SoakCase{"Bus_City_Day", "citymod"}, SoakCase{"Bus_Offroad", "ofroadrmod"}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace bl
