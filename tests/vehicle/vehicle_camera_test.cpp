// The vehicle camera: "next mode" cycles chase, cockpit and high rear view, each framing the bus
// as it should; it follows smoothly and a building between bus and camera pulls it in.
#include "tests/vehicle/vehicle_fixture.h"

#include "core/level_incidents.h"
#include "platform/graphics/graphics.h"
#include "platform/vehicle/vehicle_camera.h"
#include "vehicle/vehicle_camera_rig.h"

namespace bl::vehicle::testing {
namespace {

class CameraTest : public VehicleScene {
 protected:
  void SetUp() override {
    load("Vehicle_Fixture");
    settle();
    camera_ = VehicleCamera::instance.get();
    ASSERT_NE(camera_, nullptr);
    rig_ = camera_->object().get_component<VehicleCameraRig>();
    ASSERT_NE(rig_, nullptr);
  }
  // The camera's position in the bus's own space.
  glm::vec3 camera_on_bus() const {
    return glm::inverse(bus_->rotation()) * (camera_->object().position() - bus_->position());
  }
  VehicleCamera* camera_ = nullptr;
  VehicleCameraRig* rig_ = nullptr;
};

TEST_F(CameraTest, NextModeCyclesChaseCockpitHighRearAndFramesEach) {
  EXPECT_EQ(camera_->mode, VehicleCamera::chase);
  run(0.1);
  const glm::vec3 chase = camera_on_bus();
  EXPECT_LT(chase.z, -6.0f) << "behind the bus";
  EXPECT_GT(chase.y, 2.9f) << "above its roof";

  camera_->next_mode();
  run(0.1);
  EXPECT_EQ(camera_->mode, VehicleCamera::cockpit);
  const glm::vec3 cockpit = camera_on_bus();
  EXPECT_LT(std::abs(cockpit.x), 1.25f);
  EXPECT_GT(cockpit.z, 3.0f) << "in the driver's seat";
  EXPECT_LT(cockpit.z, 6.0f);

  camera_->next_mode();
  run(0.1);
  EXPECT_EQ(camera_->mode, VehicleCamera::high_rear);
  const glm::vec3 high = camera_on_bus();
  EXPECT_GT(high.y, chase.y + 2.0f);
  EXPECT_LT(high.z, chase.z);

  camera_->next_mode();
  EXPECT_EQ(camera_->mode, VehicleCamera::chase) << "round to the first again";
  // It looks at the bus: the bus lies ahead of the camera.
  run(0.1);
  const glm::vec3 to_bus = bus_->position() - camera_->object().position();
  EXPECT_GT(glm::dot(glm::normalize(to_bus), camera_->object().forward()), 0.8f);
}

TEST_F(CameraTest, FollowsTheMovingBusSmoothlyWithoutFallingBehind) {
  run(0.1);
  const float rest_distance = glm::length(camera_->object().position() - bus_->position());
  launch_at(60.0f);
  drive().throttle = 1.0f;
  float largest_jump = 0.0f, farthest = 0.0f;
  glm::vec3 last = camera_->object().position();
  for (int i = 0; i < 150; ++i) {
    runtime_->frame(1.0 / 60.0);
    const glm::vec3 now = camera_->object().position();
    largest_jump = std::max(largest_jump, glm::length(now - last));
    farthest = std::max(farthest, glm::length(now - bus_->position()));
    last = now;
  }
  EXPECT_LT(largest_jump, 0.6f) << "no cuts while following at 60 km/h (0.28 m a frame)";
  EXPECT_LT(farthest, rest_distance + 5.0f) << "it keeps up";
}

// Speed and hits are felt in the picture alone: the camera object and its lens, which game rules
// read (traffic keeps out of the player's sight), stay where the rig put them.
TEST_F(CameraTest, SpeedWidensThePictureAndShakesItALittle) {
  Camera* lens = &camera_->object().add_component<Camera>();
  const float scene_fov = lens->fov;
  run(0.5);
  EXPECT_EQ(camera_->feel_widen, 0.0f) << "at rest, the camera's own lens";
  EXPECT_EQ(glm::length(camera_->feel_offset), 0.0f);

  launch_at(80.0f);
  drive().throttle = 1.0f;
  float widest = 0.0f, tremble = 0.0f;
  for (int i = 0; i < 60; ++i) {
    runtime_->frame(1.0 / 60.0);
    widest = std::max(widest, camera_->feel_widen);
    tremble = std::max(tremble, glm::length(camera_->feel_offset));
  }
  EXPECT_GT(widest, 0.8f * rig_->speedWiden) << "the open road widens the picture by most of speedWiden";
  EXPECT_LE(widest, rig_->speedWiden + 1e-3f);
  EXPECT_GT(tremble, 0.2f * rig_->speedShake) << "the picture trembles at speed";
  EXPECT_LE(tremble, 1.5f * rig_->speedShake) << "a tremble, not a jolt";
  EXPECT_EQ(lens->fov, scene_fov) << "the camera's own lens is untouched";

  // Braked to a stop, the picture comes back to the camera's own lens.
  drive().throttle = 0.0f;
  launch_at(0.0f);
  run(0.2);
  EXPECT_NEAR(camera_->feel_widen, 0.0f, 0.05f);
}

TEST_F(CameraTest, AHitJoltsThePictureBriefly) {
  run(1.0);
  const glm::vec3 settled = camera_on_bus();
  level_incidents().count_collision(rt().time(), VehicleCameraRig::kFullJoltImpulse);
  float jolt = 0.0f;
  for (int i = 0; i < 12; ++i) {
    runtime_->frame(1.0 / 60.0);
    jolt = std::max(jolt, glm::length(camera_->feel_offset));
  }
  EXPECT_GT(jolt, 0.3f * rig_->hitJolt);
  EXPECT_LE(jolt, 1.5f * rig_->hitJolt);
  EXPECT_LT(glm::length(camera_on_bus() - settled), 0.01f) << "the camera object does not jolt";
  run(1.0);
  EXPECT_EQ(glm::length(camera_->feel_offset), 0.0f) << "and the picture settles again";
}

TEST_F(CameraTest, ABuildingBehindTheBusPullsTheCameraInFrontOfIt) {
  run(0.1);
  SceneObject* building = find("Building");  // 4 m deep, 10 m high, 20 m wide
  building->set_position(bus_->position() + glm::vec3(0.0f, 5.0f, -9.0f));
  run(0.1);
  EXPECT_TRUE(rig_->blocked());
  const glm::vec3 cam = camera_->object().position();
  const float building_face = building->position().z + 2.0f;
  EXPECT_GT(cam.z, building_face) << "the camera is inside or behind the building";
  EXPECT_LT(cam.z, bus_->position().z - 5.0f) << "still behind the bus";

  building->set_position({-150.0f, 5.0f, 0.0f});
  run(0.05);
  const float just_after = camera_on_bus().z;
  EXPECT_GT(just_after, -10.0f) << "it eases back out rather than jumping";
  run(3.0);
  EXPECT_NEAR(camera_on_bus().z, rig_->chase.offset.z, 0.2f);
}

}  // namespace
}  // namespace bl::vehicle::testing
