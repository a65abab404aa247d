#pragma once
// The vehicle controller on each bus: engine on and off, whether the player may drive, and
// the steering input it reports. The driving model behind it (vehicle/) plugs in through
// `VehicleModel`; without one the controller still keeps its state (headless tests).
#include <memory>
#include <optional>

#include "platform/runtime/component.h"
#include "platform/runtime/reflect.h"

namespace bl {

// What a driving model needs from the controller each physics step, and gives back.
class VehicleModel {
 public:
  virtual ~VehicleModel() = default;
  // One physics step with the inputs the controller allows (all zero when the engine is off
  // or the player may not drive, apart from the parking brake the model applies by itself).
  virtual void step(float dt, float throttle, float brake, float steer, bool handbrake, bool engine_on) = 0;
  virtual float speed_kmh() const = 0;
  virtual int gear() const = 0;  // -1 reverse, 0 neutral, 1.. forward
  virtual float rpm() const = 0;
};

class VehicleController : public Component {
  BL_COMPONENT(VehicleController)
 public:
  static void describe(auto& c) {
    c.field("maxSteer", &VehicleController::max_steer_rate)
        .property("engine", [](const VehicleController& v) { return v.engine_running(); }).on_object()
        .property("control", [](const VehicleController& v) { return v.player_control(); }).on_object()
        .property("steering", [](const VehicleController& v) { return double(v.steering_input()); }).on_object()
        .method("StartEngine", &VehicleController::start_engine)
        .method("KillEngine", &VehicleController::kill_engine);
  }

  float max_steer_rate = 2.5f;  // how fast the wheel turns, full lock per second

  void start_engine() { engine_ = true; }
  void kill_engine() { engine_ = false; }
  bool engine_running() const { return engine_; }
  void set_player_control(bool allowed) { control_ = allowed; }
  bool player_control() const { return control_; }

  // The current steering in [-1, 1]: what the wheel is turned to, or the override.
  float steering_input() const { return steer_override_ ? *steer_override_ : steering_; }
  // Makes the controller report this steering input (scenarios, autopilot tests); nullopt ends it.
  void override_steering(std::optional<float> s) { steer_override_ = s; }

  void set_model(std::unique_ptr<VehicleModel> m) { model_ = std::move(m); }
  VehicleModel* model() const { return model_.get(); }

  void fixed_update() override;

 private:
  bool engine_ = true;
  bool control_ = true;
  float steering_ = 0.0f;
  std::optional<float> steer_override_;
  std::unique_ptr<VehicleModel> model_;
};

}  // namespace bl
