#pragma once
// A low-poly humanoid rig: hips, spine, head, two-bone arms and legs. Poses are procedural
// (idle, walk, sit) and the inverse-kinematics pass moves hands and feet onto goals and turns
// the head towards a look-at point. Everything is in the character's local frame: origin on
// the ground between the feet, +y up, +z forward, +x to the right.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>

namespace bl::render {

enum class Joint {
  hips, chest, neck, head,
  left_shoulder, left_elbow, left_hand,
  right_shoulder, right_elbow, right_hand,
  left_hip, left_knee, left_foot,
  right_hip, right_knee, right_foot,
  count
};
constexpr int kJointCount = int(Joint::count);

enum class Gait { idle, walk, sit };

// Body measures in metres for a character of `height`.
struct RigMeasures {
  float height = 1.8f;
  float hip_height() const { return 0.51f * height; }  // legs plus the hip joint's drop: ankles on the ground
  float thigh() const { return 0.245f * height; }
  float shin() const { return 0.245f * height; }
  float upper_arm() const { return 0.17f * height; }
  float forearm() const { return 0.16f * height; }
  float spine() const { return 0.28f * height; }   // hips to the shoulder line
  float neck() const { return 0.05f * height; }
  float head_radius() const { return 0.065f * height; }
  float shoulder_half_width() const { return 0.11f * height; }
  float hip_half_width() const { return 0.055f * height; }
};

struct Pose {
  std::array<glm::vec3, kJointCount> joints{};
  glm::vec3 head_forward{0, 0, 1};
  std::array<glm::quat, 4> end_rotation{};  // hands and feet, by IkGoal order: lh, rh, lf, rf
  glm::vec3& operator[](Joint j) { return joints[size_t(j)]; }
  const glm::vec3& operator[](Joint j) const { return joints[size_t(j)]; }
};

// The procedural pose at `time` seconds (walk and idle cycle with time).
Pose pose_for(Gait gait, float time, const RigMeasures& m);

// One frame's IK goals in the character's local frame, by IkGoal order (lh, rh, lf, rf).
struct IkGoals {
  struct Goal {
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    float position_weight = 0.0f;
    float rotation_weight = 0.0f;
  };
  std::array<Goal, 4> goals{};
  glm::vec3 look_at{0.0f};
  float look_weight = 0.0f;
};

// Moves the limbs towards their weighted goals (knees bend forward, elbows back and out) and
// turns the head; bone lengths never change.
void apply_ik(Pose& pose, const IkGoals& goals);

}  // namespace bl::render
