// The humanoid rig: two-bone IK, the head's look-at, the procedural poses, and the IK pass the
// renderer runs on an Animator's goals.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/animation/animator.h"
#include "render/rig/humanoid.h"
#include "render/rig/two_bone_ik.h"
#include "render/scene/frame_scene.h"
#include "tests/platform/runtime_fixture.h"

namespace bl::render {
namespace {

// Checks the character rig from its smallest part up: the two-bone solver on a bare arm, the
// look-at turn, the poses of three gaits, then goals applied to a whole pose. The last test goes
// through a loaded scene instead, where gather_scene turns Animators into draw items and uses up
// their goals. The solver tests share this arm, two bones of length 1 hanging straight down, so
// its full reach is 2.
const TwoBoneChain kArm{{0, 0, 0}, {0, -1, 0}, {0, -2, 0}};

void expect_lengths_kept(const TwoBoneChain& c) {
  EXPECT_NEAR(glm::length(c.mid - c.root), 1.0f, 1e-4f);
  EXPECT_NEAR(glm::length(c.end - c.mid), 1.0f, 1e-4f);
}

// The target is sqrt(2) = 1.41 from the shoulder, so the elbow sits 0.71 along that line and
// sqrt(1 - 0.5) = 0.71 off it. The pole is square to the line, which puts all of that offset into
// z: +0.71 for one pole, -0.71 for the other.
TEST(TwoBoneIk, ReachesATargetInReachAndBendsTowardsThePole) {
  glm::vec3 target(1.0f, -1.0f, 0.0f);
  TwoBoneChain c = solve_two_bone(kArm, target, glm::vec3(0, 0, 5));
  expect_lengths_kept(c);
  EXPECT_NEAR(glm::length(c.end - target), 0.0f, 1e-3f);
  EXPECT_GT(c.mid.z, 0.5f);  // the elbow went the pole's way
  TwoBoneChain back = solve_two_bone(kArm, target, glm::vec3(0, 0, -5));
  EXPECT_LT(back.mid.z, -0.5f);
}

TEST(TwoBoneIk, StretchesStraightTowardsATargetOutOfReach) {
  glm::vec3 target(0.0f, 0.0f, 10.0f);
  TwoBoneChain c = solve_two_bone(kArm, target, glm::vec3(0, 1, 0));
  expect_lengths_kept(c);
  EXPECT_NEAR(glm::length(c.end - c.root), 2.0f, 1e-3f);
  EXPECT_GT(glm::dot(glm::normalize(c.end - c.root), glm::vec3(0, 0, 1)), 0.999f);
  // A target at the shoulder itself folds the arm but never collapses it.
  TwoBoneChain folded = solve_two_bone(kArm, kArm.root, glm::vec3(0, 0, 1));
  expect_lengths_kept(folded);
}

TEST(LookAt, TurnsByItsWeightAndNoFurtherThanItsLimit) {
  glm::vec3 fwd(0, 0, 1);
  EXPECT_EQ(look_direction(fwd, {1, 0, 0}, 0.0f, 75.0f), fwd);
  glm::vec3 half = look_direction(fwd, {1, 0, 0}, 0.5f, 90.0f);
  EXPECT_NEAR(glm::degrees(std::acos(glm::dot(half, fwd))), 45.0f, 0.1f);
  // Forward and target are exactly opposite here, so their cross product is zero and gives no axis
  // to turn about; the turn must still come out at 75 degrees.
  glm::vec3 limited = look_direction(fwd, {0, 0, -1}, 1.0f, 75.0f);  // straight behind
  EXPECT_NEAR(glm::degrees(std::acos(glm::dot(limited, fwd))), 75.0f, 0.1f);
  glm::vec3 full = look_direction(fwd, {0, 1, 1}, 1.0f, 75.0f);
  EXPECT_NEAR(glm::dot(full, glm::normalize(glm::vec3(0, 1, 1))), 1.0f, 1e-4f);
}

TEST(HumanoidPoses, StandWalkAndSitOnTheGround) {
  RigMeasures m;
  Pose idle = pose_for(Gait::idle, 0.0f, m);
  Pose sit = pose_for(Gait::sit, 0.0f, m);
  for (const Pose* p : {&idle, &sit}) {
    EXPECT_NEAR((*p)[Joint::left_foot].y, 0.0f, 0.02f);
    EXPECT_NEAR((*p)[Joint::right_foot].y, 0.0f, 0.02f);
  }
  EXPECT_NEAR(idle[Joint::head].y, 0.93f * m.height, 0.1f * m.height);
  EXPECT_LT(sit[Joint::hips].y, idle[Joint::hips].y - 0.3f);  // down on a seat
  EXPECT_GT(sit[Joint::left_knee].z, 0.3f);                   // thighs forward
  // Walking, the feet take turns in front.
  Pose a = pose_for(Gait::walk, 0.25f / 0.9f, m), b = pose_for(Gait::walk, 0.75f / 0.9f, m);
  // The samples are at 0.28 s and 0.83 s, a quarter and three quarters of a cycle at 0.9 cycles a
  // second, so the leading foot must have changed over between them.
  EXPECT_GT(a[Joint::left_foot].z, a[Joint::right_foot].z + 0.2f);
  EXPECT_LT(b[Joint::left_foot].z, b[Joint::right_foot].z - 0.2f);
}

TEST(HumanoidPoses, IkPutsHandsOnTheWheelAndFeetOnThePedals) {
  RigMeasures m;
  Pose p = pose_for(Gait::sit, 0.0f, m);
  const float upper = glm::length(p[Joint::left_elbow] - p[Joint::left_shoulder]);
  IkGoals g;
  glm::vec3 wheel_left(-0.2f, 1.1f, 0.45f), pedal(0.15f, 0.05f, 0.75f);
  g.goals[0] = {wheel_left, {}, 1.0f, 0.0f};
  g.goals[3] = {pedal, {}, 1.0f, 0.0f};
  g.look_at = {0.0f, 1.3f, 5.0f};
  g.look_weight = 1.0f;
  // apply_ik changes the pose in place, so the hand without a goal is copied first, as the upper
  // arm's length was.
  glm::vec3 right_hand = p[Joint::right_hand];
  apply_ik(p, g);
  EXPECT_LT(glm::length(p[Joint::left_hand] - wheel_left), 0.01f);
  EXPECT_LT(glm::length(p[Joint::right_foot] - pedal), 0.01f);
  EXPECT_NEAR(glm::length(p[Joint::left_elbow] - p[Joint::left_shoulder]), upper, 1e-4f);
  EXPECT_EQ(p[Joint::right_hand], right_hand);  // no goal, no change
  EXPECT_GT(p.head_forward.z, 0.9f);
}

class CharacterScene : public bl::testing::RuntimeTest {};

TEST_F(CharacterScene, TheRendererPosesCharactersAndConsumesTheirIkGoals) {
  make_runtime({{"Drive", R"({"objects": [
    {"name": "Driver", "position": [10, 0, 0], "components": [{"type": "Animator", "flags": ["sit"], "ikPass": true}]},
    {"name": "Walker", "components": [{"type": "Animator", "flags": ["walk"]},
                                      {"type": "MeshRenderer", "mesh": "humanoid", "size": [1, 1.5, 1]}]},
    {"name": "Statue", "components": [{"type": "Animator"}, {"type": "MeshRenderer", "mesh": "statue.mesh"}]}
  ]})"}});
  load("Drive");
  Animator* a = find("Driver")->get_component<Animator>();
  IkTarget t;
  t.position = {9.8f, 1.1f, 0.45f};
  t.position_weight = 1.0f;
  a->set_ik(IkGoal::left_hand, t);
  FrameScene scene = gather_scene(*runtime_);
  EXPECT_EQ(scene.characters, 2);  // the statue draws its own mesh
  // Gathering clears the goal it used, so a goal has to be set again before each gather that
  // should see it.
  EXPECT_FALSE(a->ik_is_set(IkGoal::left_hand));
  // The driver's body parts stand around its object, the walker's are 1.5 m tall at most.
  float walker_top = 0.0f;
  int driver_parts = 0;
  for (const DrawItem& d : scene.items) {
    glm::vec3 at(d.model[3]);
    // Only the driver was placed away from the origin, at x = 10, so x = 5 tells its parts from
    // the rest.
    if (at.x > 5.0f) ++driver_parts;
    else walker_top = std::max(walker_top, at.y);
  }
  EXPECT_GE(driver_parts, 10);
  EXPECT_LT(walker_top, 1.5f);
  EXPECT_GT(walker_top, 1.2f);
}

}  // namespace
}  // namespace bl::render
