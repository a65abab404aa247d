#include "vehicle/bus_model.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/road_conditions.h"
#include "platform/runtime/scene_object.h"
#include "vehicle/steering_geometry.h"
#include "vehicle/steering_response.h"

namespace bl::vehicle {
namespace {
constexpr float kAtRest = 0.3f;          // m/s: the bus counts as standing
constexpr float kShiftableSpeed = 1.0f;  // m/s: the reverse control acts below this
constexpr float kPedalDown = 0.5f, kPedalUp = 0.1f;
constexpr float kDriving = 0.02f;        // drive pedal beyond this: the driven wheels are not held
constexpr float kRefusedShown = 2.0f;    // s a refused reverse control is shown
const std::vector<WheelState> kNoWheels;

// What the wheels need of the tuning.
physics::ChassisLayout chassis_spec(const BusTuning& t) {
  physics::ChassisLayout s;
  for (const WheelSpec& w : t.wheels) s.wheels.push_back({w.position, w.driven});
  s.wheel_radius = t.wheel_radius;
  s.suspension_stiffness = t.suspension_stiffness;
  s.suspension_damping = t.suspension_damping;
  s.suspension_travel = t.suspension_travel;
  s.max_suspension_force = t.max_suspension_force;
  s.tyre_grip = t.tyre_grip;
  s.rolling_resistance = t.rolling_resistance;
  s.drag_area = t.drag_area;
  s.com_height = t.com_height;
  s.abs = t.abs;
  return s;
}
}  // namespace

// The drivetrain seen from the wheels.
class ChassisDrive : public physics::DriveSource {
 public:
  explicit ChassisDrive(const Drivetrain& d) : drivetrain_(d) {}
  physics::DriveForce drive(float wheel_speed) const override {
    const WheelDrive d = drivetrain_.drive(wheel_speed);
    return {d.force, d.resist};
  }

 private:
  const Drivetrain& drivetrain_;
};

BusModel::BusModel(physics::World& world, Handle<physics::Body> body, BusTuning tuning)
    : world_(world),
      body_(body),
      tuning_(std::move(tuning)),
      drivetrain_(tuning_),
      drive_source_(std::make_unique<ChassisDrive>(drivetrain_)) {
  bind();
}

BusModel::~BusModel() = default;

// The Body makes a new Bullet body each time its object is activated; follow it.
void BusModel::bind() {
  physics::Body* body = body_.get();
  physics::BodyId id = body ? body->id() : physics::BodyId{};
  if (chassis_ && chassis_->chassis().value == id.value) return;
  chassis_.reset();
  if (!id) return;
  chassis_ = std::make_unique<physics::RaycastChassis>(world_, id, body->center, chassis_spec(tuning_), *drive_source_);
  world_.set_surface(id, tuning_.body_friction, tuning_.impact_restitution);
}

const std::vector<WheelState>& BusModel::wheels() const { return chassis_ ? chassis_->wheels() : kNoWheels; }
int BusModel::wheels_on_ground() const { return chassis_ ? chassis_->wheels_on_ground() : 0; }

float BusModel::tyre_grip_now() const { return chassis_ ? chassis_->tyre_grip() : tuning_.tyre_grip; }

int BusModel::wheels_sliding() const {
  int n = 0;
  for (const WheelState& w : wheels()) n += w.contact && w.sliding;
  return n;
}

void BusModel::step(float dt, const VehicleInputs& in) {
  bind();
  physics::Body* body = body_.get();
  if (!body || !chassis_) return;
  chassis_->begin_step();
  chassis_->set_tyre_grip(tuning_.tyre_grip * road_conditions().grip);
  speed_ = glm::dot(body->velocity(), body->object().forward());
  const bool at_rest = std::abs(speed_) < kAtRest;
  choose_direction(dt, in, at_rest);

  const bool reverse = drivetrain_.selector() == Selector::reverse;
  // The pedal pointing the way the bus is to go drives it; the other one brakes.
  float drive_pedal = reverse ? (in.engine_on ? in.brake : 0.0f) : in.throttle;
  float brake_pedal = reverse ? in.throttle : in.brake;
  const float top = (reverse ? tuning_.reverse_top_speed_kmh : tuning_.top_speed_kmh) / 3.6f;
  const float onward = reverse ? -speed_ : speed_;
  // The governor eases off over the last few km/h instead of cutting the fuel at the limit.
  drive_pedal *= std::clamp((top - onward) / (0.015f * top + 0.2f), 0.0f, 1.0f);
  if (!in.driver) brake_pedal = std::max(brake_pedal, tuning_.driverless_brake);
  // Standing with nobody to drive it (control taken away, or the engine off): it parks itself,
  // service brakes and parking brake, so a parked bus never creeps or rolls away.
  const bool park = at_rest && (!in.driver || !in.engine_on);
  if (park) brake_pedal = 1.0f;
  steer_input_ = follow_steering(SteeringRates{}, steer_input_, in.steer, speed_, dt);
  brake_pedal_ = brake_pedal;
  command_wheels(in, drive_pedal, brake_pedal, park);

  const float wheel_speed = chassis_->wheels_on_ground() > 0 ? chassis_->driven_wheel_speed() : speed_;
  drivetrain_.update(dt, wheel_speed, drive_pedal, in.engine_on);
}

// Reverse is chosen by the reverse control, or by pressing the brake afresh at rest and holding it
// (touch controls have no reverse button). A brake held through a stop never reverses: braking
// to a stop must not back the bus into what is behind it. Forward is what the accelerator asks for:
// in reverse it brakes the bus and, once the bus stands, drives it forwards at once, whether
// pressed afresh or held through the stop. An automatic without its engine stays in drive.
void BusModel::choose_direction(float dt, const VehicleInputs& in, bool at_rest) {
  const bool reverse = drivetrain_.selector() == Selector::reverse;
  const bool requested = std::exchange(reverse_requested_, false);
  if (!in.engine_on) {
    drivetrain_.set_selector(Selector::drive);
    fresh_press_ = false;
    press_held_ = 0.0f;
    note_gear_wait(dt, in, false);
    return;
  }
  const bool shiftable = std::abs(speed_) < kShiftableSpeed;
  bool swap = requested && in.driver && shiftable;
  if (!in.driver || !at_rest) {
    fresh_press_ = false;
    press_held_ = 0.0f;
  } else if (reverse) {
    if (in.throttle > kPedalUp) swap = true;
  } else if (in.brake < kPedalUp) {
    fresh_press_ = true;
    press_held_ = 0.0f;
  } else if (fresh_press_ && in.brake > kPedalDown) {
    press_held_ += dt;
    if (press_held_ >= tuning_.reverse_hold_time) swap = true;
  }
  note_gear_wait(dt, in, requested && in.driver && !shiftable);
  if (!swap) return;
  drivetrain_.set_selector(reverse ? Selector::drive : Selector::reverse, at_rest);
  fresh_press_ = false;  // the held brake now drives backwards; it must be let go before it swaps again
  press_held_ = 0.0f;
  gear_wait_ = GearWait::none;
  refused_left_ = 0.0f;
}

// What the driver is waiting for: the accelerator held in reverse while the bus still moves, or
// for a moment after the reverse control was refused, the direction it asked for.
void BusModel::note_gear_wait(float dt, const VehicleInputs& in, bool refused) {
  const bool reverse = drivetrain_.selector() == Selector::reverse;
  refused_left_ = refused ? kRefusedShown : std::max(0.0f, refused_left_ - dt);
  const bool asking = in.engine_on && in.driver;
  if (asking && reverse && (in.throttle > kPedalUp || refused_left_ > 0.0f)) gear_wait_ = GearWait::stop_for_drive;
  else if (asking && !reverse && refused_left_ > 0.0f) gear_wait_ = GearWait::stop_for_reverse;
  else gear_wait_ = GearWait::none;
}

void BusModel::command_wheels(const VehicleInputs& in, float drive_pedal, float brake_pedal, bool park) {
  steer_deg_ = steer_input_ * steer_lock_deg(tuning_, speed_ * 3.6f);
  ackermann_angles(tuning_.wheels, steer_deg_ * 3.14159265f / 180.0f, steer_angles_);
  const float service = brake_pedal * tuning_.brake_torque / tuning_.wheel_radius;
  const float parking = tuning_.handbrake_torque / tuning_.wheel_radius;
  std::vector<WheelCommand>& commands = chassis_->commands();
  for (size_t i = 0; i < commands.size(); ++i) {
    const WheelSpec& def = tuning_.wheels[i];
    WheelCommand& c = commands[i];
    c.steer = steer_angles_[i];
    c.brake_force = service + ((in.handbrake || park) && def.handbrake ? parking : 0.0f);
    c.hold = c.brake_force > 0.0f && !(def.driven && drive_pedal > kDriving);
  }
}

}  // namespace bl::vehicle
