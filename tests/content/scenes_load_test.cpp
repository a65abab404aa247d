// Every scene of the game loads, starts and runs a few seconds with no error and no warning.
#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "tests/content/game_scenes.h"

namespace bl {
namespace {

class GameScene : public ::testing::TestWithParam<std::string> {};

TEST_P(GameScene, LoadsAndRunsCleanly) {
  log::clear();
  auto game = runtime_on_game_scenes();
  Runtime& runtime = *game;
  // Each mode once, so the driving scenes set a level up as they do in play.
  runtime.store().set_int("citymod", GetParam() == "Bus_Offroad" ? 0 : 1);
  runtime.store().set_int("ofroadrmod", GetParam() == "Bus_Offroad" ? 1 : 0);
  ASSERT_EQ(runtime.load_scene_now(GetParam()), "");
  for (int i = 0; i < 180; ++i) runtime.frame(1.0 / 60.0);
  for (const log::Line& l : log::lines())
    EXPECT_LT(l.level, log::Level::warning) << GetParam() << ": " << log::level_name(l.level) << ": " << l.text;
}

INSTANTIATE_TEST_SUITE_P(Scenes, GameScene,
                         ::testing::Values("Splash", "MainMenu", "Bus_City_Day", "Bus_Offroad", "Manu", "Complete"));

}  // namespace
}  // namespace bl
