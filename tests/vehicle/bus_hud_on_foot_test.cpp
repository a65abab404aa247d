// The HUD knows when the player steers the walking driver rather than the bus, so the touch
// controls (which walk the driver too) are on screen then: through a city level's opening, out on
// foot once the opening hands over, back to the bus's own controls once aboard.
#include <gtest/gtest.h>

#include "core/game_handler.h"
#include "core/game_manger.h"
#include "platform/runtime/asset_paths.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "vehicle/bus_hud.h"

namespace bl::vehicle {
namespace {

TEST(BusHudOnFoot, FollowsTheWalkingDriverThroughTheOpening) {
  RuntimeOptions o;
  o.scenes_dir = default_scenes_dir();
  Runtime runtime(std::move(o));
  runtime.store().set_int("citymod", 1);
  ASSERT_EQ(runtime.load_scene_now("Bus_City_Day"), "");
  runtime.frame(1.0 / 60.0);
  EXPECT_FALSE(bus_hud().on_foot) << "the driver waits for the opening";

  SceneObject* driver = Game_Handler::instance->Driver.get();
  ASSERT_NE(driver, nullptr);
  int frames = 0;
  while (!driver->active_in_hierarchy() && frames++ < 60 * 30) runtime.frame(1.0 / 60.0);
  ASSERT_TRUE(driver->active_in_hierarchy()) << "the opening shows the walking driver";
  BusHud hud = bus_hud();
  EXPECT_TRUE(hud.on_foot);
  EXPECT_FALSE(hud.player_control);

  // Aboard: the game hides the driver and hands the bus over.
  driver->set_active(false);
  GameManger::Instance->Controller_On();
  runtime.frame(1.0 / 60.0);
  hud = bus_hud();
  EXPECT_FALSE(hud.on_foot);
  EXPECT_TRUE(hud.player_control);
}

}  // namespace
}  // namespace bl::vehicle
