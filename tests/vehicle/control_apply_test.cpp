// One frame of the player's controls handed to the game: drive input, horn, indicators and
// reverse for the bus in play while the player may drive it, and the camera step.
#include "tests/vehicle/vehicle_fixture.h"

#include "platform/vehicle/vehicle_camera.h"
#include "vehicle/bus_signals.h"
#include "vehicle/control_mapper.h"

namespace bl::vehicle::testing {
namespace {

class ApplyControls : public VehicleScene {
 protected:
  void SetUp() override {
    load("Vehicle_Fixture");
    settle();
    signals_ = bus_->get_component<BusSignals>();
  }
  // A frame in which these keys are held, through the mapping, as the windowed game runs it.
  void frame_with(std::set<std::string> keys) {
    RawControls raw;
    raw.keys = std::move(keys);
    apply_controls(mapper_.update(raw, control_scheme(), 0.02f));
    runtime_->frame(0.02);
  }
  ControlMapper mapper_;
  BusSignals* signals_ = nullptr;
};

TEST_F(ApplyControls, TheKeysDriveTheBusInPlay) {
  for (int i = 0; i < 150; ++i) frame_with({"Up", "Right"});
  EXPECT_GT(speed_kmh(), 10.0f);
  EXPECT_FLOAT_EQ(controller_->steering_input(), 1.0f);
  EXPECT_GT(heading_deg(), 5.0f);
}

TEST_F(ApplyControls, HornIndicatorsAndReverseReachTheBusOnlyWhileThePlayerDrives) {
  frame_with({"H", "Q"});
  EXPECT_TRUE(signals_->horn());
  EXPECT_EQ(signals_->signals().signal(), Signal::left);
  frame_with({});
  EXPECT_FALSE(signals_->horn());

  controller_->set_player_control(false);
  frame_with({"H", "E", "R"});
  EXPECT_FALSE(signals_->horn());
  EXPECT_EQ(signals_->signals().signal(), Signal::left) << "the stalk is not the player's now";
  EXPECT_GT(drive_->gear(), 0);

  controller_->set_player_control(true);
  frame_with({});
  frame_with({"R"});
  frame_with({});
  EXPECT_EQ(drive_->gear(), -1);
}

TEST_F(ApplyControls, TheCameraKeyStepsTheVehicleCameraOncePerPress) {
  VehicleCamera* camera = VehicleCamera::instance.get();
  ASSERT_NE(camera, nullptr);
  frame_with({"C"});
  frame_with({"C"});
  EXPECT_EQ(camera->mode, VehicleCamera::cockpit);
  frame_with({});
  frame_with({"C"});
  EXPECT_EQ(camera->mode, VehicleCamera::high_rear);
}

}  // namespace
}  // namespace bl::vehicle::testing
