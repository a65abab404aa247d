#pragma once
// The vehicle controller on each bus: engine on and off, whether the player may drive, and
// the steering input it reports. The driving model behind it (vehicle/) plugs in through
// `VehicleModel`; without one the controller still keeps its state (headless tests).
#include <memory>
#include <optional>

#include "platform/runtime/component.h"
#include "platform/runtime/reflect.h"

namespace bl {

// What the controller lets through to the driving model for one physics step.
struct VehicleInputs {
  float throttle = 0.0f;   // 0..1, zero unless the engine runs and the player may drive
  float brake = 0.0f;      // 0..1, zero unless the player may drive
  float steer = 0.0f;      // -1..1, the player's steering (or the override), before the hands' rate limit
  bool handbrake = false;  // the player's handbrake (the model parks by itself when nobody drives)
  bool engine_on = false;
  bool driver = false;     // the player may drive; without a driver the bus brakes itself to rest
};

// What a driving model needs from the controller each physics step, and gives back.
class VehicleModel {
 public:
  virtual ~VehicleModel() = default;
  virtual void step(float dt, const VehicleInputs& in) = 0;
  virtual float speed_kmh() const = 0;  // along the bus's heading, negative when reversing
  virtual int gear() const = 0;         // -1 reverse, 0 neutral, 1.. forward
  virtual float rpm() const = 0;
  // The player's "reverse" control: toggles between forward and reverse when nearly at rest.
  virtual void toggle_reverse() {}
};

class VehicleController : public Component {
  BL_COMPONENT(VehicleController)
 public:
  static void describe(auto& c) {
    c.field("maxSteer", &VehicleController::max_steer_rate)
        // Whether the player may drive it from the start; a vehicle that something else hands
        // over later (a cut-scene's) starts with false.
        .field("canControl", &VehicleController::control_)
        .property("engine", [](const VehicleController& v) { return v.engine_running(); }).on_object()
        .property("control", [](const VehicleController& v) { return v.player_control(); }).on_object()
        .property("steering", [](const VehicleController& v) { return double(v.steering_input()); }).on_object()
        .property("speedKmh", [](const VehicleController& v) { return double(v.speed_kmh()); })
        .property("gear", [](const VehicleController& v) { return v.gear(); })
        .property("rpm", [](const VehicleController& v) { return double(v.rpm()); })
        .method("StartEngine", &VehicleController::start_engine)
        .method("KillEngine", &VehicleController::kill_engine)
        .method("AllowControl", &VehicleController::allow_control)
        .method("DenyControl", &VehicleController::deny_control)
        .method("ToggleReverse", &VehicleController::toggle_reverse);
  }

  // How fast the steering wheel in the driver's hands turns, full lock per second: what the
  // controller reports (the driver's hands, the indicators' self-cancelling). The road wheels
  // follow the player's input at the model's own rate.
  float max_steer_rate = 2.5f;

  void start_engine() { engine_ = true; }
  void kill_engine() { engine_ = false; }
  bool engine_running() const { return engine_; }
  void set_player_control(bool allowed) { control_ = allowed; }
  bool player_control() const { return control_; }
  void allow_control() { control_ = true; }
  void deny_control() { control_ = false; }
  // The player's reverse control; ignored while the player may not drive.
  void toggle_reverse() {
    if (control_ && model_) model_->toggle_reverse();
  }

  // The current steering in [-1, 1]: what the wheel is turned to, or the override.
  float steering_input() const { return steer_override_ ? *steer_override_ : steering_; }
  // Makes the controller report this steering input (scenarios, autopilot tests); nullopt ends it.
  void override_steering(std::optional<float> s) { steer_override_ = s; }

  void set_model(std::unique_ptr<VehicleModel> m) { model_ = std::move(m); }
  VehicleModel* model() const { return model_.get(); }

  // HUD figures from the model (zero without one).
  float speed_kmh() const { return model_ ? model_->speed_kmh() : 0.0f; }
  int gear() const { return model_ ? model_->gear() : 0; }
  float rpm() const { return model_ ? model_->rpm() : 0.0f; }

  void fixed_update() override;

  // The bus in play (what the player's controls, the `steer` step, the HUD and the vehicle camera
  // act on): the first vehicle controller, in scene order, on an active object tagged "Player",
  // the tag the player's buses carry. Other vehicles with a controller (a cut-scene's tractor)
  // are scenery. A scene with no "Player" vehicle falls back to the first active controller.
  static VehicleController* in_play();

 private:
  bool engine_ = true;
  bool control_ = true;
  float steering_ = 0.0f;
  std::optional<float> steer_override_;
  std::unique_ptr<VehicleModel> model_;
};

}  // namespace bl
