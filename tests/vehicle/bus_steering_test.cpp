// The road wheels' answer to the player's steering on the real bus, through its controller, at
// rest, at junction pace and at 50 km/h: a held key turns them in at a rate that slows with speed
// up to the lock the speed allows, a key let go brings them straight at once (quicker the faster
// the bus rolls, whatever the driver's hands are still doing), and an analogue input (the
// on-screen wheel, tilt) is an angle the wheels reach and hold.
#include "tests/vehicle/vehicle_fixture.h"

#include "vehicle/steering_geometry.h"

namespace bl::vehicle::testing {
namespace {

class BusSteering : public VehicleScene {
 protected:
  void SetUp() override {
    load("Vehicle_Fixture");
    settle();
  }

  // One 0.02 s step with the speed held near `kmh` by a gentle hand on the pedals.
  void step_at(float kmh) {
    const float off = kmh - speed_kmh();
    drive().throttle = kmh > 0.0f ? std::clamp(off * 0.3f, 0.0f, 1.0f) : 0.0f;
    drive().brake = kmh > 0.0f ? std::clamp(-off * 0.3f, 0.0f, 1.0f) : 0.0f;
    run(0.02);
  }
  // The road wheels' centre angle as a share of the lock at the speed the bus now has.
  float share_of_lock() const { return drive_->steer_angle_deg() / steer_lock_deg(tuning(), speed_kmh()); }
};

struct SpeedCase {
  float kmh;
  float turn_in_s;  // a held key, from straight to the lock
  float return_s;   // let go at the lock, back to straight
};

TEST_F(BusSteering, AHeldKeyTurnsInSlowerAndComesBackQuickerTheFasterTheBusGoes) {
  const SpeedCase cases[] = {{0.0f, 0.8f, 1.0f}, {20.0f, 1.31f, 0.9f}, {50.0f, 4.0f, 0.4f}};
  for (const SpeedCase& c : cases) {
    SCOPED_TRACE(c.kmh);
    load("Vehicle_Fixture");
    settle();
    if (c.kmh > 0.0f) launch_at(c.kmh);
    drive().steer = 1.0f;
    float at_half = 0.0f, reached = INFINITY;
    for (int i = 1; i <= int((c.turn_in_s + 0.5f) / 0.02f); ++i) {
      step_at(c.kmh);
      if (i == int(c.turn_in_s / 0.04f)) at_half = share_of_lock();
      if (reached == INFINITY && share_of_lock() > 0.99f) reached = float(i) * 0.02f;
    }
    EXPECT_NEAR(at_half, 0.5f, 0.08f) << "rate-limited: half way at half the time";
    EXPECT_NEAR(reached, c.turn_in_s, 0.1f + 0.05f * c.turn_in_s);
    EXPECT_NEAR(share_of_lock(), 1.0f, 0.01f) << "held at the lock the speed allows";
    if (c.kmh >= 50.0f) EXPECT_LT(drive_->steer_angle_deg(), 0.3f * tuning().steer_lock_deg);

    drive().steer = 0.0f;
    float straight = INFINITY;
    for (int i = 1; i <= int((c.return_s + 0.5f) / 0.02f) && straight == INFINITY; ++i) {
      step_at(c.kmh);
      if (drive_->steer_angle_deg() == 0.0f) straight = float(i) * 0.02f;
    }
    EXPECT_NEAR(straight, c.return_s, 0.04f + 0.05f * c.return_s);
  }
}

// At 50 km/h a tapped key's turning ends when the key does: the road wheels do not wait for the
// driver's hands to bring the steering wheel back, or each tap would swing the bus further than
// the player asked and holding a lane would become a growing weave.
TEST_F(BusSteering, AKeyLetGoAtSpeedStraightensTheWheelsBeforeTheHandsAreBack) {
  launch_at(50.0f);
  drive().steer = 1.0f;
  for (int i = 0; i < 50; ++i) step_at(50.0f);
  const float held = drive_->steer_angle_deg();
  EXPECT_GT(held, 0.0f);
  EXPECT_LT(share_of_lock(), 0.35f) << "a second of key at speed is a small angle";
  drive().steer = 0.0f;
  float turned_on = 0.0f;
  for (int i = 0; i < 10; ++i) {
    step_at(50.0f);
    turned_on = std::max(turned_on, drive_->steer_angle_deg());
  }
  EXPECT_LE(turned_on, held) << "no more turning in once the key is up";
  EXPECT_EQ(drive_->steer_angle_deg(), 0.0f);
  EXPECT_GT(controller_->steering_input(), 0.3f) << "the hands are still on their way back";
}

TEST_F(BusSteering, AnAnalogueInputIsAnAngleReachedAndHeld) {
  for (const float kmh : {0.0f, 20.0f, 50.0f}) {
    SCOPED_TRACE(kmh);
    load("Vehicle_Fixture");
    settle();
    if (kmh > 0.0f) launch_at(kmh);
    for (const float input : {0.3f, -0.12f}) {
      drive().steer = input;
      for (int i = 0; i < 100; ++i) step_at(kmh);
      EXPECT_NEAR(share_of_lock(), input, 0.01f);
    }
  }
}

}  // namespace
}  // namespace bl::vehicle::testing
