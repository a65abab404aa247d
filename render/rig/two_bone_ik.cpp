#include "render/rig/two_bone_ik.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace bl::render {
namespace {

glm::vec3 any_perpendicular(glm::vec3 u) {
  glm::vec3 a = std::abs(u.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  return glm::normalize(glm::cross(u, a));
}

}  // namespace

TwoBoneChain solve_two_bone(const TwoBoneChain& chain, glm::vec3 target, glm::vec3 pole) {
  const float l1 = glm::length(chain.mid - chain.root), l2 = glm::length(chain.end - chain.mid);
  glm::vec3 to_target = target - chain.root;
  float dist = glm::length(to_target);
  if (l1 < 1e-6f || l2 < 1e-6f) return chain;
  glm::vec3 u = dist > 1e-6f ? to_target / dist : glm::normalize(chain.end - chain.root);
  // Within reach but not folded flat: both keep the triangle inequality.
  const float reach = std::clamp(dist, std::abs(l1 - l2) + 1e-4f, l1 + l2 - 1e-5f);
  float cos_root = std::clamp((l1 * l1 + reach * reach - l2 * l2) / (2.0f * l1 * reach), -1.0f, 1.0f);
  float sin_root = std::sqrt(std::max(0.0f, 1.0f - cos_root * cos_root));
  // The bend plane holds the target direction and the pole; a pole on that line falls back to
  // the chain's current bend, then to any perpendicular.
  glm::vec3 bend = pole - chain.root;
  bend -= u * glm::dot(bend, u);
  if (glm::length(bend) < 1e-5f) {
    bend = chain.mid - chain.root;
    bend -= u * glm::dot(bend, u);
  }
  bend = glm::length(bend) < 1e-5f ? any_perpendicular(u) : glm::normalize(bend);
  TwoBoneChain out;
  out.root = chain.root;
  out.mid = chain.root + l1 * (u * cos_root + bend * sin_root);
  glm::vec3 end_dir = chain.root + u * reach - out.mid;
  out.end = out.mid + glm::normalize(end_dir) * l2;
  return out;
}

glm::vec3 look_direction(glm::vec3 forward, glm::vec3 to_target, float weight, float max_degrees) {
  glm::vec3 f = glm::normalize(forward);
  if (weight <= 0.0f || glm::length(to_target) < 1e-6f) return f;
  glm::vec3 t = glm::normalize(to_target);
  float angle = std::acos(std::clamp(glm::dot(f, t), -1.0f, 1.0f));
  float limit = glm::radians(max_degrees);
  float turn = std::min(angle, limit) * std::clamp(weight, 0.0f, 1.0f);
  if (angle < 1e-5f) return f;
  glm::vec3 axis = glm::cross(f, t);
  if (glm::length(axis) < 1e-6f) axis = any_perpendicular(f);  // straight behind: turn about any side
  return glm::normalize(glm::angleAxis(turn, glm::normalize(axis)) * f);
}

}  // namespace bl::render
