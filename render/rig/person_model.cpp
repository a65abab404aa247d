#include "render/rig/person_model.h"

#include <glm/gtc/quaternion.hpp>

namespace bl::render {
namespace {

// A frame whose y axis is `y` (unit), its x as close to the body's right as the bone allows.
glm::mat3 frame_along(glm::vec3 y) {
  const glm::vec3 right(1, 0, 0);
  glm::vec3 x = right - glm::dot(right, y) * y;
  // A bone pointing sideways keeps the body's forward as its front instead.
  if (glm::length(x) < 1e-3f) x = glm::cross(y, glm::vec3(0, 0, 1));
  x = glm::normalize(x);
  return glm::mat3(x, y, glm::cross(x, y));
}

glm::vec3 direction(glm::vec3 from, glm::vec3 to, glm::vec3 otherwise) {
  glm::vec3 d = to - from;
  float len = glm::length(d);
  return len > 1e-5f ? d / len : otherwise;
}

glm::mat3 head_frame(const Pose& p) {
  glm::vec3 z = glm::length(p.head_forward) > 1e-5f ? glm::normalize(p.head_forward) : glm::vec3(0, 0, 1);
  glm::vec3 up = direction(p[Joint::neck], p[Joint::head], {0, 1, 0});
  glm::vec3 y = up - glm::dot(up, z) * z;
  if (glm::length(y) < 1e-3f) y = glm::vec3(0, 1, 0) - z.y * z;  // looking straight along the neck
  y = glm::normalize(y);
  return glm::mat3(glm::cross(y, z), y, z);
}

}  // namespace

glm::mat4 segment_frame(const Pose& p, Segment s, float height) {
  glm::vec3 origin;
  glm::mat3 r(1.0f);
  auto hanging = [&](Joint a, Joint b) {
    origin = p[a];
    r = frame_along(-direction(p[a], p[b], {0, -1, 0}));
  };
  switch (s) {
    case Segment::pelvis:
    case Segment::torso:
      origin = p[Joint::hips];
      r = frame_along(direction(p[Joint::hips], p[Joint::chest], {0, 1, 0}));
      break;
    case Segment::neck:
      origin = p[Joint::chest];
      r = frame_along(direction(p[Joint::chest], p[Joint::neck], {0, 1, 0}));
      break;
    case Segment::head:
      origin = p[Joint::head];
      r = head_frame(p);
      break;
    case Segment::upper_arm_l: hanging(Joint::left_shoulder, Joint::left_elbow); break;
    case Segment::upper_arm_r: hanging(Joint::right_shoulder, Joint::right_elbow); break;
    case Segment::forearm_l: hanging(Joint::left_elbow, Joint::left_hand); break;
    case Segment::forearm_r: hanging(Joint::right_elbow, Joint::right_hand); break;
    case Segment::hand_l:
    case Segment::hand_r: {
      bool left = s == Segment::hand_l;
      hanging(left ? Joint::left_elbow : Joint::right_elbow, left ? Joint::left_hand : Joint::right_hand);
      origin = p[left ? Joint::left_hand : Joint::right_hand];
      r = glm::mat3_cast(p.end_rotation[left ? 0 : 1]) * r;
      break;
    }
    case Segment::thigh_l: hanging(Joint::left_hip, Joint::left_knee); break;
    case Segment::thigh_r: hanging(Joint::right_hip, Joint::right_knee); break;
    case Segment::shin_l: hanging(Joint::left_knee, Joint::left_foot); break;
    case Segment::shin_r: hanging(Joint::right_knee, Joint::right_foot); break;
    case Segment::foot_l:
    case Segment::foot_r: {
      bool left = s == Segment::foot_l;
      origin = p[left ? Joint::left_foot : Joint::right_foot];
      r = glm::mat3_cast(p.end_rotation[left ? 2 : 3]);
      break;
    }
    case Segment::count: break;
  }
  float k = height / kPersonModelHeight;
  return glm::mat4(glm::vec4(r[0] * k, 0), glm::vec4(r[1] * k, 0), glm::vec4(r[2] * k, 0), glm::vec4(origin, 1));
}

const PersonModels::Parts* PersonModels::find(const std::string& model) {
  auto it = looks_.find(model);
  if (it != looks_.end()) return it->second ? &*it->second : nullptr;
  std::optional<Parts>& slot = looks_[model];
  Parts parts{};
  for (int i = 0; i < kSegmentCount; ++i) {
    parts[size_t(i)] = models_.parts(model + "#" + kSegmentNodes[size_t(i)]);
    if (!parts[size_t(i)]) return nullptr;  // the library has warned
  }
  slot = parts;
  return &*slot;
}

}  // namespace bl::render
