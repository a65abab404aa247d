// What the game's own driving scenes put on screen for each weather: falling rain only in the rain,
// and lamps (street lamps, headlights) among the lights the renderer gathers. The weather keys choose
// it when the scene starts, as the menu leaves them.
#include <gtest/gtest.h>

#include "render/scene/frame_scene.h"
#include "tests/content/game_scenes.h"

namespace bl::render {
namespace {

struct WeatherCase {
  const char* scene;
  const char* mode_key;
  const char* weather_key;
  bool rain;
};

class DrivingSceneWeather : public ::testing::TestWithParam<WeatherCase> {};

TEST_P(DrivingSceneWeather, ShowsItsRainAndLamps) {
  const WeatherCase& c = GetParam();
  auto game = runtime_on_game_scenes();
  game->store().set_int(c.mode_key, 1);
  game->store().set_int(c.weather_key, 1);
  ASSERT_EQ(game->load_scene_now(c.scene), "");
  for (int i = 0; i < 30; ++i) game->frame(1.0 / 60.0);
  FrameScene f = gather_scene(*game);
  EXPECT_EQ(f.rain, c.rain) << c.scene << " with \"" << c.weather_key << "\"";
  int lamps = 0;
  for (const LightItem& l : f.lights) lamps += l.type != LightType::directional;
  EXPECT_GE(lamps, 1) << "the bus's headlights at least";
}

INSTANTIATE_TEST_SUITE_P(Weathers, DrivingSceneWeather,
                         ::testing::Values(WeatherCase{"Bus_City_Day", "citymod", "rain", true},
                                           WeatherCase{"Bus_City_Day", "citymod", "night", false},
                                           WeatherCase{"Bus_City_Day", "citymod", "day", false},
                                           WeatherCase{"Bus_Offroad", "ofroadrmod", "rain", true},
                                           WeatherCase{"Bus_Offroad", "ofroadrmod", "day", false}));

}  // namespace
}  // namespace bl::render
