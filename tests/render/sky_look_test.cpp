// How a sky material looks: what the materials files say of it (read with the materials), else
// what its name suggests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/graphics/graphics.h"
#include "platform/runtime/runtime.h"
#include "render/scene/sky_look.h"

namespace bl::render {
namespace {

TEST(SkyLook, ComesFromTheMaterialsFilesOrElseFromTheName) {
  auto dir = std::filesystem::temp_directory_path() / ("buslane-sky-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "materials.json") << R"({"Dusk": {"sky": {"top": [0.5, 0.2, 0.1], "sun": false}}})";
  std::ofstream(dir / "materials_scenes.json") << R"({"note": "tool output", "Sky_Menu_Night": {"sky": {"stars": false}}})";
  const char* old = std::getenv("BUSLANE_ASSETS");
  const std::string kept = old ? old : "";
  setenv("BUSLANE_ASSETS", dir.c_str(), 1);
  {
    Runtime runtime;
    SkyLook dusk = sky_look(material("Dusk"));
    EXPECT_EQ(dusk.top, glm::vec3(0.5f, 0.2f, 0.1f));
    EXPECT_FALSE(dusk.sun);
    EXPECT_EQ(dusk.horizon, day_sky().horizon);  // what it does not say stays as its name's look
    SkyLook menu_night = sky_look(material("Sky_Menu_Night"));
    EXPECT_FALSE(menu_night.stars);
    EXPECT_EQ(menu_night.top, night_sky().top);
    EXPECT_TRUE(sky_look(material("NightSky")).stars);
    EXPECT_FALSE(sky_look(material("rainMaterial")).sun);
    EXPECT_TRUE(sky_look(material("DayMaterial")).sun);
  }
  old ? setenv("BUSLANE_ASSETS", kept.c_str(), 1) : unsetenv("BUSLANE_ASSETS");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bl::render
