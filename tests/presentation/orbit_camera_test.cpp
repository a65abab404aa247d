// The orbit camera: automatic turning, drags and their momentum, pitch limits, zoom, the
// obstacle pull-in, and pointer input on a selected UI element.
#include <gtest/gtest.h>

#include "platform/physics/components.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "presentation/drag_mouse_orbit_automated.h"

namespace bl::testing {
namespace {

constexpr double kStep = 0.02;  // one physics step per frame

struct Orbit {
  Runtime r;
  SceneObject* target = nullptr;
  SceneObject* camera = nullptr;
  DragMouseOrbitAutomated* orbit = nullptr;

  explicit Orbit(bool with_target = true, glm::vec3 start_euler = {10, 0, 0}) {
    target = &r.create_object("Target");
    target->set_position({5, 1, 5});
    camera = &r.create_object("OrbitCamera");
    camera->set_active(false);
    camera->set_rotation(euler_to_quat(start_euler));
    camera->set_position({0, 3, -4});
    orbit = &camera->add_component<DragMouseOrbitAutomated>();
    if (with_target) orbit->target = target->ref();
    camera->set_active(true);
    r.frame(0.0);  // starts it
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) r.frame(kStep);
  }
  Input& in() { return r.input(); }
  float to_target() const { return glm::distance(camera->position(), target->position()); }
};

TEST(OrbitCamera, DefaultsAsShipped) {
  Orbit o;
  const DragMouseOrbitAutomated& c = *o.orbit;
  EXPECT_EQ(c.dragSpeed, 5.0f);
  EXPECT_EQ(c.AudtoRotateSpeed, 20.0f);
  EXPECT_EQ(c.yMinLimit, 1.0f);
  EXPECT_EQ(c.yMaxLimit, 20.0f);
  EXPECT_EQ(c.distanceMin, 5.0f);
  EXPECT_EQ(c.distanceMax, 10.0f);
  EXPECT_EQ(c.smoothTime, 10.0f);
  EXPECT_TRUE(c.isAuomated);
  EXPECT_TRUE(c.turns_clockwise());
  EXPECT_NEAR(c.pitch(), 10.0f, 1e-3);  // taken from the camera at the start
}

TEST(OrbitCamera, TurnsByItselfAtASteadyThreeAndAHalfDegreesPerSecond) {
  Orbit o;
  o.steps(200);  // velocity settles where adding 0.014 and damping by 0.8 balance
  const float before = o.orbit->yaw();
  o.steps(50);   // one second
  EXPECT_NEAR(o.orbit->yaw() - before, 3.5f, 1e-3);
  EXPECT_NEAR(o.orbit->yaw_velocity(), 0.056f, 1e-5);  // 0.07 per step, then damped
  EXPECT_NEAR(o.to_target(), 7.0f, 1e-4);
  // The camera stands on its orbit, looking along its rotation at the target.
  glm::vec3 expected = o.target->position() + euler_to_quat({o.orbit->pitch(), o.orbit->yaw(), 0}) * glm::vec3(0, 0, -7);
  EXPECT_LT(glm::distance(o.camera->position(), expected), 1e-4f);
}

TEST(OrbitCamera, ADragSwingsTheYawAndSetsTheAutomaticDirection) {
  Orbit o;
  o.orbit->isAuomated = false;
  o.in().set_pointer(PointerState::down);
  o.steps(1);
  EXPECT_TRUE(o.orbit->is_dragging());
  o.in().set_axis("Mouse X", -0.5f);
  const float before = o.orbit->yaw();
  o.steps(5);
  EXPECT_LT(o.orbit->yaw(), before);  // dragged to the left
  EXPECT_FALSE(o.orbit->turns_clockwise());
  o.in().set_axis("Mouse X", 0.0f);
  o.in().set_pointer(PointerState::up);
  o.steps(1);
  EXPECT_FALSE(o.orbit->is_dragging());
  o.orbit->isAuomated = true;
  o.steps(300);  // momentum gone, the automatic turning carries on the drag's way
  EXPECT_NEAR(o.orbit->yaw_velocity(), -0.056f, 1e-5);
}

TEST(OrbitCamera, ADragEndingAtZeroVelocityTurnsCounterClockwise) {
  Orbit o;
  o.orbit->isAuomated = false;  // nothing moves before the drag
  o.in().set_pointer(PointerState::down);
  o.steps(1);
  o.in().set_axis("Mouse X", 0.0f);
  o.steps(2);  // held, not moving: velocity exactly 0
  EXPECT_EQ(o.orbit->yaw_velocity(), 0.0f);
  EXPECT_FALSE(o.orbit->turns_clockwise());
}

TEST(OrbitCamera, PitchStaysWithinItsLimitsWhateverTheDrag) {
  for (float pull : {-50.0f, 50.0f}) {
    Orbit o;
    o.in().set_pointer(PointerState::down);
    o.steps(1);
    o.in().set_axis("Mouse Y", pull);
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 100; ++i) {
      o.steps(1);
      lowest = std::min(lowest, o.orbit->pitch());
      highest = std::max(highest, o.orbit->pitch());
    }
    EXPECT_GE(lowest, 1.0f);
    EXPECT_LE(highest, 20.0f);
    EXPECT_EQ(o.orbit->pitch(), pull > 0 ? 1.0f : 20.0f);  // the pitch velocity is subtracted
  }
}

TEST(OrbitCamera, ClampAngleWrapsOnceThenClamps) {
  struct { float angle, min, max, result; } cases[] = {
      {-370, -20, 20, -10}, {370, -20, 20, 10}, {725, 0, 400, 365}, {-725, -400, 0, -365},
      {15, 1, 20, 15}, {0.5f, 1, 20, 1}, {25, 1, 20, 20}, {350, 1, 20, 20}};
  for (auto& c : cases)
    EXPECT_FLOAT_EQ(DragMouseOrbitAutomated::ClampAngle(c.angle, c.min, c.max), c.result) << c.angle;
}

TEST(OrbitCamera, ScrollWheelZoomsFiveUnitsAStepWithinLimits) {
  Orbit o;
  o.orbit->distanceMin = 1.0f;
  o.orbit->distanceMax = 30.0f;
  o.orbit->distance = 12.0f;
  o.in().set_axis("Mouse ScrollWheel", 1.0f);
  o.steps(1);
  EXPECT_NEAR(o.to_target(), 7.0f, 1e-4);
  o.in().set_axis("Mouse ScrollWheel", -1.0f);
  o.steps(1);
  EXPECT_NEAR(o.to_target(), 12.0f, 1e-4);
  o.orbit->distanceMin = 5.0f;
  o.orbit->distanceMax = 10.0f;
  o.steps(1);
  EXPECT_NEAR(o.to_target(), 10.0f, 1e-4);  // no farther than the far limit
  o.in().set_axis("Mouse ScrollWheel", 3.0f);
  o.steps(1);
  EXPECT_NEAR(o.to_target(), 5.0f, 1e-4);  // no nearer than the near limit
}

TEST(OrbitCamera, ObstacleOnTheLinePullsTheCameraInToThree) {
  Orbit o;
  o.orbit->isAuomated = false;
  o.orbit->distance = 5.0f;
  o.orbit->Layermask = 1 << 5;
  // A wall across the line from the target to the camera, its near face 2 units from the target.
  const glm::quat view = euler_to_quat({o.orbit->pitch(), o.orbit->yaw(), 0});
  o.camera->set_position(o.target->position() + view * glm::vec3(0, 0, -5));
  SceneObject& wall = o.r.create_object("Wall");
  wall.set_active(false);
  wall.set_layer(5);
  wall.set_rotation(view);
  wall.set_position(o.target->position() + view * glm::vec3(0, 0, -2.1f));
  wall.add_component<physics::BoxCollider>().size = {20, 20, 0.2f};
  wall.set_active(true);
  SceneObject& elsewhere = o.r.create_object("OtherLayer");  // on a layer the mask leaves out
  elsewhere.add_component<physics::BoxCollider>().size = {20, 20, 20};
  elsewhere.set_position(o.target->position());
  o.steps(1);
  EXPECT_NEAR(o.to_target(), 3.0f, 1e-3);
  o.steps(20);  // clamped back to 5, then pulled in by 2 again, each step
  EXPECT_NEAR(o.to_target(), 3.0f, 1e-3);
  EXPECT_NEAR(o.orbit->distance, 3.0f, 1e-3);
}

TEST(OrbitCamera, PressOnASelectedUiElementStartsNoDrag) {
  Orbit o;
  o.in().set_ui_selected(true);
  o.in().set_pointer(PointerState::down);
  o.in().set_axis("Mouse X", 1.0f);
  o.steps(3);
  EXPECT_FALSE(o.orbit->is_dragging());
  EXPECT_TRUE(o.orbit->turns_clockwise());
  const float yaw = o.orbit->yaw();
  {
    Orbit untouched;  // the pointer and its drag are ignored: it turned exactly as if left alone
    untouched.steps(3);
    EXPECT_FLOAT_EQ(yaw, untouched.orbit->yaw());
  }
  // The same press with nothing selected starts one; a release on a selected element does not end it.
  o.in().set_ui_selected(false);
  o.in().set_pointer(PointerState::down);
  o.steps(1);
  EXPECT_TRUE(o.orbit->is_dragging());
  o.in().set_ui_selected(true);
  o.in().set_pointer(PointerState::up);
  o.steps(2);
  EXPECT_TRUE(o.orbit->is_dragging());
}

TEST(OrbitCamera, PressInAFrameWithoutAPhysicsStepIsNotLost) {
  Orbit o;
  o.in().set_pointer(PointerState::down);
  o.r.frame(0.01);  // too short for a physics step: the press waits for the next one
  EXPECT_FALSE(o.orbit->is_dragging());
  EXPECT_EQ(o.in().pointer(), PointerState::held);
  o.r.frame(0.01);
  EXPECT_TRUE(o.orbit->is_dragging());
  // A press and a release in quick frames without steps count in their order.
  o.in().set_pointer(PointerState::up);
  o.r.frame(0.001);
  o.in().set_pointer(PointerState::down);
  o.r.frame(0.001);
  o.r.frame(0.03);  // one step: the release
  EXPECT_FALSE(o.orbit->is_dragging());
  o.r.frame(0.02);  // the next: the press
  EXPECT_TRUE(o.orbit->is_dragging());
}

TEST(OrbitCamera, WithoutATargetNothingMovesAndInputIsIgnored) {
  Orbit o(false);
  const glm::vec3 at = o.camera->position();
  const glm::quat turn = o.camera->rotation();
  o.in().set_pointer(PointerState::down);
  o.in().set_axis("Mouse X", 1.0f);
  o.in().set_axis("Mouse ScrollWheel", 1.0f);
  o.steps(20);
  EXPECT_EQ(o.camera->position(), at);
  EXPECT_EQ(o.camera->rotation(), turn);
  EXPECT_FALSE(o.orbit->is_dragging());
  EXPECT_EQ(o.orbit->distance, 7.0f);
}

TEST(OrbitCamera, FreezesTheRotationOfItsBody) {
  Runtime r;
  SceneObject& cam = r.create_object("Cam");
  cam.set_active(false);
  auto& body = cam.add_component<physics::Body>();
  body.kinematic_at_load = true;
  cam.add_component<DragMouseOrbitAutomated>();
  cam.set_active(true);
  r.frame(0.0);
  EXPECT_TRUE(body.freeze_rotation);
}

}  // namespace
}  // namespace bl::testing
