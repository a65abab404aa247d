#pragma once
// The vehicle fixture scenes (tests/fixtures/scenes/Vehicle_*.json) on a real runtime with real
// physics, and the few measurements the driving tests share.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/physics/components.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/vehicle/vehicle_controller.h"
#include "vehicle/bus_drive.h"
#include "vehicle/bus_model.h"

namespace bl::vehicle::testing {

class VehicleScene : public ::testing::Test {
 protected:
  void load(const std::string& scene) {
    RuntimeOptions o;
    o.scenes_dir = std::string(BUSLANE_TEST_DIR) + "/fixtures/scenes";
    runtime_.reset();  // one runtime at a time: the old one must be gone before the new one starts
    runtime_ = std::make_unique<Runtime>(std::move(o));
    ASSERT_EQ(runtime_->load_scene_now(scene), "");
    use_bus("Bus");
  }
  void TearDown() override { runtime_.reset(); }

  // Makes the named bus the one in play: the others are put away.
  void use_bus(const std::string& name) {
    for (const char* other : {"Bus", "Coach", "Minibus"})
      if (SceneObject* o = find(other); o && other != name) o->set_active(false);
    bus_ = find(name);
    ASSERT_NE(bus_, nullptr) << name;
    bus_->set_active(true);
    controller_ = bus_->get_component<VehicleController>();
    body_ = bus_->get_component<physics::Body>();
    drive_ = bus_->get_component<BusDrive>();
    ASSERT_TRUE(controller_ && body_ && drive_);
  }

  SceneObject* find(const std::string& name) {
    SceneObject* found = nullptr;
    runtime_->walk_objects([&](SceneObject& o) { if (!found && o.name() == name) found = &o; });
    return found;
  }

  // Runs physics steps of 0.02 s (one frame each).
  void run(double seconds) {
    for (int i = 0, n = int(std::lround(seconds / 0.02)); i < n; ++i) runtime_->frame(0.02);
  }
  // Lets the bus drop onto its springs and come to rest, nothing pressed.
  void settle(double seconds = 2.0) {
    runtime_->input().drive = {};
    run(seconds);
  }

  Input::Drive& drive() { return runtime_->input().drive; }
  float speed() const { return glm::dot(body_->velocity(), bus_->forward()); }
  float speed_kmh() const { return speed() * 3.6f; }
  glm::vec3 position() const { return bus_->position(); }
  // The heading about the world's up, in degrees, positive turning right (towards +x).
  float heading_deg() const {
    const glm::vec3 f = bus_->forward();
    return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
  }
  const BusTuning& tuning() const { return drive_->model()->tuning(); }

  // Sets the bus moving straight ahead at `kmh` (as if it had got there by itself).
  void launch_at(float kmh) {
    body_->set_velocity(bus_->forward() * (kmh / 3.6f));
  }

  std::unique_ptr<Runtime> runtime_;
  SceneObject* bus_ = nullptr;
  VehicleController* controller_ = nullptr;
  physics::Body* body_ = nullptr;
  BusDrive* drive_ = nullptr;
};

}  // namespace bl::vehicle::testing
