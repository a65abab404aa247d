// The stop-and-show trigger with a bus that is really moving: it stands still at once and can
// drive off in the same instant.
#include <gtest/gtest.h>

#include "../passengers/fixture_scene.h"
#include "core/game_manger.h"
#include "platform/physics/components.h"
#include "platform/vehicle/vehicle_controller.h"

namespace bl::testing {
namespace {

class TriggerAnimationTest : public FixtureSceneTest {};

TEST_F(TriggerAnimationTest, StopsAMovingBusDeadAndHandsItBack) {
  start("Triggers_Fixture", {{"Bus", 0}});
  GameManger::Instance->Controller_On();
  auto& body = component<physics::Body>("Bus0");
  body.set_velocity({0, 0, 12});
  body.set_angular_velocity({0, 0.3f, 0});
  physics::deliver_enter(object("Bus0"), object("StopAndShow"));
  EXPECT_EQ(body.velocity(), glm::vec3(0.0f));
  EXPECT_EQ(body.angular_velocity(), glm::vec3(0.0f));
  auto& vehicle = component<VehicleController>("Bus0");
  EXPECT_TRUE(vehicle.engine_running());
  EXPECT_TRUE(vehicle.player_control());
  EXPECT_TRUE(object("ShownPassengers").active_self());
  EXPECT_FALSE(object("StopAndShow").active_self());
}

}  // namespace
}  // namespace bl::testing
