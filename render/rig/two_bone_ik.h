#pragma once
// Analytic two-bone inverse kinematics (thigh and shin, upper arm and forearm) and a head
// look-at with a turn limit. Pure math, in any one coordinate frame.
#include <glm/glm.hpp>

namespace bl::render {

struct TwoBoneChain {
  glm::vec3 root, mid, end;
};

// Places mid and end so that the chain keeps its bone lengths, the end reaches `target` (or
// points at it from as far as the chain reaches) and the middle joint bends towards `pole`.
TwoBoneChain solve_two_bone(const TwoBoneChain& chain, glm::vec3 target, glm::vec3 pole);

// `forward` turned towards `to_target` by `weight` (0..1), never more than `max_degrees` away
// from `forward`. Both are directions; the result is a unit vector.
glm::vec3 look_direction(glm::vec3 forward, glm::vec3 to_target, float weight, float max_degrees);

}  // namespace bl::render
