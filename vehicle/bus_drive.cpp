/*
 * Connects the bus's scene data to its driving model. created() builds a BusModel from the tuning
 * fields and hands it to the VehicleController, which owns it from then on. The readouts look the
 * model up through the controller on each call and fall back to neutral values when there is none.
 * update() only poses the wheel meshes from the wheel states the model reports.
 */
#include "vehicle/bus_drive.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/physics/components.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/vehicle/vehicle_controller.h"
#include "vehicle/bus_model.h"

namespace bl::vehicle {

BL_REGISTER(BusDrive)

void BusDrive::created() {
  auto* controller = object().get_component<VehicleController>();
  auto* body = object().get_component<physics::Body>();
  if (!controller || !body) {
    log::error("BusDrive on {}: needs a Body and a VehicleController on the same object; the bus cannot drive",
               object().name());
    return;
  }
  // Takes just the BusTuning part of this component. The model keeps its own copy, so fields
  // changed after this point do not reach it.
  const BusTuning& figures = *this;
  controller->set_model(std::make_unique<BusModel>(rt().physics(), Handle<physics::Body>(body),
                                                   checked(figures, object().name())));
}

BusModel* BusDrive::model() const {
  auto* controller = object().get_component<VehicleController>();
  // The cast gives null when the controller holds no model or one of another type, so callers must
  // test the result.
  return controller ? dynamic_cast<BusModel*>(controller->model()) : nullptr;
}

float BusDrive::speed_kmh() const { return model() ? model()->speed_kmh() : 0.0f; }
int BusDrive::gear() const { return model() ? model()->gear() : 0; }
float BusDrive::rpm() const { return model() ? model()->rpm() : 0.0f; }
bool BusDrive::reversing() const { return model() && model()->reversing(); }

std::string BusDrive::gear_wait() const {
  switch (model() ? model()->gear_wait() : GearWait::none) {
    case GearWait::stop_for_drive: return "D";
    case GearWait::stop_for_reverse: return "R";
    case GearWait::none: break;
  }
  return "";
}
float BusDrive::steer_angle_deg() const { return model() ? model()->steer_angle_deg() : 0.0f; }
int BusDrive::wheels_on_ground() const { return model() ? model()->wheels_on_ground() : 0; }

// Without a model this reports the tuned grip rather than 0, which would read as a road with no
// hold at all.
float BusDrive::road_grip() const { return model() ? model()->tyre_grip_now() : tyre_grip; }

int BusDrive::wheels_held() const {
  if (!model()) return 0;
  const auto& w = model()->wheels();
  return int(std::count_if(w.begin(), w.end(), [](const WheelState& s) { return s.anchored; }));
}

std::string gear_label(int gear) { return gear < 0 ? "R" : gear == 0 ? "N" : "D" + std::to_string(gear); }

std::string BusDrive::gear_name() const { return gear_label(gear()); }


void BusDrive::update() { place_wheel_meshes(); }

void BusDrive::place_wheel_meshes() {
  BusModel* m = model();
  if (!m || WheelObjects.empty()) return;
  const auto& states = m->wheels();
  const auto& defs = m->tuning().wheels;
  // The shortest of the three lists sets the bound. While the model has no chassis its wheel list
  // is empty, so the meshes keep their last pose.
  for (size_t i = 0; i < WheelObjects.size() && i < states.size() && i < defs.size(); ++i) {
    SceneObject* mesh = WheelObjects[i].get();
    if (!mesh) continue;
    const WheelState& w = states[i];
    // Compression lifts the wheel towards the body: a wheel defined at height 0.5 and compressed
    // by 0.1 sits at 0.6.
    mesh->set_local_position(defs[i].position + glm::vec3(0.0f, w.compression, 0.0f));
    const glm::quat steer = glm::angleAxis(w.steer, glm::vec3(0, 1, 0));
    const glm::quat spin = glm::angleAxis(w.spin, glm::vec3(1, 0, 0));
    // Spin applies first, about the axle, and steer then swings the spinning wheel about the
    // vertical. In the other order the steering axis would tumble as the wheel rolls.
    mesh->set_local_rotation(steer * spin);
  }
}

}  // namespace bl::vehicle
