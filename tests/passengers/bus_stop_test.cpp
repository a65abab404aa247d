// Bus stops with the real fixture scene: a bus that drives in at speed is parked dead still,
// exactly on the stop's pose; the volume is gone afterwards.
#include <gtest/gtest.h>

#include "core/game_manger.h"
#include "fixture_scene.h"
#include "platform/physics/components.h"
#include "platform/vehicle/vehicle_controller.h"

namespace bl::testing {
namespace {

class BusStopTest : public FixtureSceneTest {};

TEST_F(BusStopTest, ABusEnteringAtSpeedStandsStillExactlyOnThePose) {
  start("Passengers_Fixture", {{"Bus", 0}});
  GameManger::Instance->Controller_On();
  SceneObject& bus = object("Bus0");
  auto& body = component<physics::Body>("Bus0");
  ASSERT_FALSE(body.is_kinematic());
  body.set_velocity({0, 0, 15});
  body.set_angular_velocity({0, 0.4f, 0});
  bus.set_position({0.3f, 1.5f, 12.5f});
  bus.set_rotation(euler_to_quat({0, 8, 0}));
  frames(1);
  ASSERT_GT(glm::length(body.velocity()), 10.0f);

  physics::deliver_enter(bus, object("Stop1"));
  EXPECT_EQ(body.velocity(), glm::vec3(0.0f));
  EXPECT_EQ(body.angular_velocity(), glm::vec3(0.0f));
  EXPECT_EQ(bus.position(), object("Stop1Pose").position());
  EXPECT_EQ(bus.rotation(), object("Stop1Pose").rotation());
  EXPECT_FALSE(component<VehicleController>("Bus0").player_control());
  EXPECT_TRUE(component<physics::BoxTrigger>("Stop1").is_removed());
}

TEST_F(BusStopTest, OnlyTheBusStartsBoarding) {
  start("Passengers_Fixture", {{"Bus", 0}});
  physics::deliver_enter(object("Rider"), object("Stop1"));
  EXPECT_FALSE(component<physics::BoxTrigger>("Stop1").is_removed());
  EXPECT_EQ(object("Stop1").children().size(), 1u);
  EXPECT_EQ(runtime_->running_sequences(), 0u);
}

}  // namespace
}  // namespace bl::testing
