// The seated driver's inverse kinematics: the look target following the steering, and the
// goals each IK pass hands the animator.
#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/vehicle/vehicle_controller.h"
#include "presentation/ik_racer.h"

namespace bl::testing {
namespace {

// A bus with a seat holding the driver; the targets sit on the bus's wheel and pedals.
struct Cab {
  Runtime r;
  SceneObject* bus = nullptr;
  SceneObject* driver = nullptr;
  SceneObject* look = nullptr;
  IKRacer* ik = nullptr;
  Animator* rig = nullptr;
  VehicleController* wheel = nullptr;
  std::map<std::string, SceneObject*> targets;

  // The bus stays inactive while its parts are attached and is activated last, so the IK component
  // already has its targets and its steer when the hierarchy comes alive. Fields set after that
  // point, as some tests do, act on a running component instead.
  explicit Cab(bool with_bus = true, float scene_steer = 0.0f, bool ik_pass = true) {
    bus = &r.create_object("Bus");
    bus->set_active(false);
    if (with_bus) wheel = &bus->add_component<VehicleController>();
    SceneObject& seat = bus->create_child("Seat");
    seat.set_local_position({-0.6f, 1.2f, 3.0f});
    driver = &seat.create_child("Driver");
    rig = &driver->add_component<Animator>();
    rig->ik_pass = ik_pass;
    ik = &driver->add_component<IKRacer>();
    int k = 0;
    for (const char* name : {"RightHand", "LeftHand", "LeftFoot", "RightFoot"}) {
      SceneObject& t = bus->create_child(name);
      // The increment here also feeds the rotation below: the right hand gets x 0.1 and 10
      // degrees, the right foot x 0.4 and 40 degrees. With four different poses, a goal wired to
      // the wrong target fails the pin check.
      t.set_local_position({0.1f * ++k, 1.0f, 4.0f});
      t.set_local_rotation(euler_to_quat({10.0f * k, 20.0f, 0}));
      targets[name] = &t;
    }
    look = &bus->create_child("LookAt");
    // Starting x is 0.5 rather than 0, so the tests can tell steering added to the starting x from
    // steering used as the x itself.
    look->set_local_position({0.5f, 1.6f, 8.0f});
    ik->rightHandTarget = targets["RightHand"]->ref();
    ik->leftHandTarget = targets["LeftHand"]->ref();
    ik->leftFootTarget = targets["LeftFoot"]->ref();
    ik->rightFootTarget = targets["RightFoot"]->ref();
    ik->driverLookTarget = look->ref();
    ik->steer = scene_steer;
    bus->set_active(true);
  }
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) r.frame(dt);
  }
  float look_x() const { return look->local_position().x; }
};

// The ASSERT leaves only this helper, not the calling test; it keeps the goal from being read when
// the last pass did not set it. The comparison uses position() and rotation(), not the local
// values given in Cab, so the bus hierarchy is taken into account.
void expect_pinned(const Animator& rig, IkGoal goal, const SceneObject& target) {
  ASSERT_TRUE(rig.ik_is_set(goal));
  const IkTarget& t = rig.ik(goal);
  EXPECT_EQ(t.position_weight, 1.0f);
  EXPECT_EQ(t.rotation_weight, 1.0f);
  EXPECT_LT(glm::distance(t.position, target.position()), 1e-5f);
  EXPECT_TRUE(glm::all(glm::equal(t.rotation, target.rotation(), 1e-5f)));
}

// No frame is run: the links and the starting x must be in place once the bus is activated. The
// controller sits two levels above the driver, past the seat.
TEST(DriverIk, FindsItsAnimatorAndTheBusAtTheRootOfItsHierarchy) {
  Cab cab;
  EXPECT_EQ(cab.ik->animator.get(), cab.rig);
  EXPECT_EQ(cab.ik->vehicle(), cab.wheel);
  EXPECT_FLOAT_EQ(cab.ik->initialDriverLookX, 0.5f);
}

// Full steering puts the goal at 0.5 + 1.0 = 1.5. One frame of 1/60 s covers 5% of that gap,
// giving 0.55, and ten seconds of frames bring x to the goal within the tolerance.
TEST(DriverIk, LookTargetCoversFivePercentInOneSixtiethOfASecond) {
  Cab cab;
  cab.wheel->override_steering(1.0f);
  cab.frames(1);
  EXPECT_EQ(cab.ik->steer, 1.0f);
  EXPECT_NEAR(cab.look_x(), 0.5f + 0.05f * 1.0f, 1e-5);
  EXPECT_NEAR(cab.look->local_position().y, 1.6f, 1e-6);  // only x moves
  EXPECT_NEAR(cab.look->local_position().z, 8.0f, 1e-6);
  cab.frames(600);
  EXPECT_NEAR(cab.look_x(), 1.5f, 1e-4);
  cab.wheel->override_steering(0.0f);  // centred again: back where it began
  cab.frames(600);
  EXPECT_NEAR(cab.look_x(), 0.5f, 1e-4);
}

// A frame of 0.4 s is 24 sixtieths, and 24 times 5% would be 120% of the gap. The expected x is
// -0.25, the goal itself, so a long frame must not overshoot.
TEST(DriverIk, LongFrameMovesTheLookTargetAllTheWay) {
  Cab cab;
  cab.wheel->override_steering(-0.75f);
  cab.frames(1, 0.4);
  EXPECT_NEAR(cab.look_x(), 0.5f - 0.75f, 1e-6);
}

TEST(DriverIk, WithoutAVehicleControllerTheScenesSteerStays) {
  Cab cab(false, 0.4f);
  EXPECT_EQ(cab.ik->vehicle(), nullptr);
  cab.frames(600);
  EXPECT_EQ(cab.ik->steer, 0.4f);
  EXPECT_NEAR(cab.look_x(), 0.5f + 0.4f, 1e-4);
}

TEST(DriverIk, PassPinsHandsAndFeetAndAimsTheHead) {
  Cab cab;
  cab.frames(1);
  expect_pinned(*cab.rig, IkGoal::right_hand, *cab.targets["RightHand"]);
  expect_pinned(*cab.rig, IkGoal::left_hand, *cab.targets["LeftHand"]);
  expect_pinned(*cab.rig, IkGoal::left_foot, *cab.targets["LeftFoot"]);
  expect_pinned(*cab.rig, IkGoal::right_foot, *cab.targets["RightFoot"]);
  EXPECT_TRUE(cab.rig->look_at_is_set());
  EXPECT_EQ(cab.rig->look_at_weight(), 1.0f);
  // Where the look target is after this frame's head movement.
  EXPECT_LT(glm::distance(cab.rig->look_at_position(), cab.look->position()), 1e-5f);
}

// The right hand's target is still assigned, yet neither hand is set: the hands are pinned as a
// pair. The feet and the head do not depend on them.
TEST(DriverIk, OneHandTargetUnsetPinsNeitherHand) {
  Cab cab;
  cab.ik->leftHandTarget = ObjectRef();
  cab.frames(1);
  EXPECT_FALSE(cab.rig->ik_is_set(IkGoal::right_hand));
  EXPECT_FALSE(cab.rig->ik_is_set(IkGoal::left_hand));
  expect_pinned(*cab.rig, IkGoal::left_foot, *cab.targets["LeftFoot"]);
  expect_pinned(*cab.rig, IkGoal::right_foot, *cab.targets["RightFoot"]);
  EXPECT_EQ(cab.rig->look_at_weight(), 1.0f);
}

TEST(DriverIk, IkOffReleasesTheRightHandAndTheHeadOnly) {
  Cab cab;
  cab.frames(1);  // pinned as usual
  cab.ik->enableIK = false;
  cab.frames(1);
  // Released is not the same as unset: the pass does set this goal, with both weights at zero.
  ASSERT_TRUE(cab.rig->ik_is_set(IkGoal::right_hand));
  EXPECT_EQ(cab.rig->ik(IkGoal::right_hand).position_weight, 0.0f);
  EXPECT_EQ(cab.rig->ik(IkGoal::right_hand).rotation_weight, 0.0f);
  EXPECT_TRUE(cab.rig->look_at_is_set());
  EXPECT_EQ(cab.rig->look_at_weight(), 0.0f);
  // The other goals get nothing in that pass; they keep what they had.
  EXPECT_FALSE(cab.rig->ik_is_set(IkGoal::left_hand));
  EXPECT_FALSE(cab.rig->ik_is_set(IkGoal::left_foot));
  EXPECT_FALSE(cab.rig->ik_is_set(IkGoal::right_foot));
  // The set flag tells of the latest pass only, while the values outlive it: the weight of 1 is
  // left from the first frame.
  EXPECT_EQ(cab.rig->ik(IkGoal::left_hand).position_weight, 1.0f);
}

// Every target is assigned as usual; only the animator's ik_pass is off, and that alone must keep
// all goals and the look-at unset.
TEST(DriverIk, NoPassWhenTheAnimatorRunsNone) {
  Cab cab(true, 0.0f, false);
  cab.frames(2);
  for (IkGoal g : {IkGoal::left_hand, IkGoal::right_hand, IkGoal::left_foot, IkGoal::right_foot})
    EXPECT_FALSE(cab.rig->ik_is_set(g));
  EXPECT_FALSE(cab.rig->look_at_is_set());
}

TEST(DriverIk, AnimatorRecordsTheGoalsForScenarios) {
  Cab cab;
  cab.frames(1);
  json ik = cab.rig->ik_json();
  EXPECT_EQ(ik["rightHand"]["set"], true);
  EXPECT_EQ(ik["rightHand"]["positionWeight"], 1.0);
  EXPECT_EQ(ik["lookAt"]["weight"], 1.0);
  EXPECT_NEAR(ik["leftFoot"]["position"][2].get<double>(), cab.targets["LeftFoot"]->position().z, 1e-5);
}

}  // namespace
}  // namespace bl::testing
