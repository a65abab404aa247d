// How a sky material looks: what the materials files say, else what its name suggests.
#include <gtest/gtest.h>

#include <fstream>

#include "render/scene/sky_look.h"

namespace bl::render {
namespace {

TEST(SkyLook, ComesFromTheMaterialsFilesOrElseFromTheName) {
  auto dir = std::filesystem::temp_directory_path() / ("buslane-sky-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "materials.json") << R"({"Dusk": {"sky": {"top": [0.5, 0.2, 0.1], "sun": false}}})";
  std::ofstream(dir / "materials_scenes.json") << R"({"note": "tool output", "Sky_Menu_Night": {"sky": {"stars": false}}})";
  SkyLook dusk = sky_look("Dusk", dir);
  EXPECT_EQ(dusk.top, glm::vec3(0.5f, 0.2f, 0.1f));
  EXPECT_FALSE(dusk.sun);
  EXPECT_EQ(dusk.horizon, day_sky().horizon);  // what it does not say stays as its name's look
  SkyLook menu_night = sky_look("Sky_Menu_Night", dir);
  EXPECT_FALSE(menu_night.stars);
  EXPECT_EQ(menu_night.top, night_sky().top);
  EXPECT_TRUE(sky_look("NightSky", dir).stars);
  EXPECT_FALSE(sky_look("rainMaterial", dir).sun);
  EXPECT_TRUE(sky_look("DayMaterial", dir).sun);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bl::render
