#pragma once
// Modelled people on the rig: a person model ("models/person_<look>.glb") holds one rigid node
// per body segment, each modelled for a 1.8 m person round its proximal joint (tools/models/
// people.py). The rig places every segment by the joints it spans and scales it by height / 1.8.
#include <glm/glm.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "render/model/model_library.h"
#include "render/rig/humanoid.h"

namespace bl::render {

enum class Segment {
  pelvis, torso, neck, head,
  upper_arm_l, upper_arm_r, forearm_l, forearm_r, hand_l, hand_r,
  thigh_l, thigh_r, shin_l, shin_r, foot_l, foot_r,
  count
};
constexpr int kSegmentCount = int(Segment::count);

// The node each segment is drawn from; _L is the character's left (-x).
inline constexpr std::array<const char*, kSegmentCount> kSegmentNodes = {
    "Pelvis", "Torso", "Neck", "Head",
    "UpperArm_L", "UpperArm_R", "Forearm_L", "Forearm_R", "Hand_L", "Hand_R",
    "Thigh_L", "Thigh_R", "Shin_L", "Shin_R", "Foot_L", "Foot_R"};

// The height the models are built for.
inline constexpr float kPersonModelHeight = 1.8f;

// A segment's frame in the character's local frame, scale included: its origin at the segment's
// joint, its rest direction (-y for limbs, +y for pelvis, torso and neck) along the bone, its +z
// as near the body's forward as the bone allows; the head faces the look-at, hands and feet
// turn with their IK rotations.
glm::mat4 segment_frame(const Pose& pose, Segment segment, float height);

// Is this a look the rig draws from a person model?
inline bool is_person_model(std::string_view mesh) { return mesh.starts_with("models/person_"); }

// The parts of each segment of a person model, looked up once per file.
class PersonModels {
 public:
  using Parts = std::array<const std::vector<ModelPart>*, kSegmentCount>;
  explicit PersonModels(ModelLibrary& models) : models_(models) {}
  // Null when the file or one of its segments cannot be drawn (the rig falls back to boxes).
  const Parts* find(const std::string& model);
  ModelLibrary& library() { return models_; }

  // Beyond `distance` from the frame's eye a person is a few pixels tall: it draws the rig's
  // boxes, which instance across every look (the models cost ten draws a look).
  void set_eye(const glm::vec3& eye, float distance = kDetailDistance) {
    eye_ = eye;
    detail_distance_ = distance;
  }
  bool in_detail(const glm::vec3& at) const {
    return !eye_ || glm::dot(at - *eye_, at - *eye_) <= detail_distance_ * detail_distance_;
  }
  static constexpr float kDetailDistance = 25.0f;

 private:
  ModelLibrary& models_;
  std::optional<glm::vec3> eye_;
  float detail_distance_ = kDetailDistance;
  std::unordered_map<std::string, std::optional<Parts>> looks_;
};

}  // namespace bl::render
