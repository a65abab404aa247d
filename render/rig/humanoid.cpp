#include "render/rig/humanoid.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

#include "render/rig/two_bone_ik.h"

namespace bl::render {
namespace {

// A point `length` away from `from`, swung forward by `pitch` radians from straight down (and
// out sideways by `splay` radians, positive to the right).
glm::vec3 swing_down(glm::vec3 from, float length, float pitch, float splay = 0.0f) {
  glm::vec3 dir(std::sin(splay), -std::cos(pitch) * std::cos(splay), std::sin(pitch) * std::cos(splay));
  return from + glm::normalize(dir) * length;
}

struct LimbAngles {
  float hip = 0, knee = 0;          // thigh forward of straight down; knee bend (shin back from thigh)
  float shoulder = 0, elbow = 0;    // upper arm forward of straight down; elbow bend (forearm forward)
};

void build(Pose& p, const RigMeasures& m, float hips_y, float lean, const LimbAngles& left, const LimbAngles& right,
           float arm_splay) {
  p[Joint::hips] = {0, hips_y, 0};
  glm::vec3 up(0, std::cos(lean), std::sin(lean));
  p[Joint::chest] = p[Joint::hips] + up * m.spine();
  p[Joint::neck] = p[Joint::chest] + up * m.neck();
  p[Joint::head] = p[Joint::neck] + up * m.head_radius();
  auto leg = [&](Joint hip, Joint knee, Joint foot, float side, const LimbAngles& a) {
    p[hip] = p[Joint::hips] + glm::vec3(side * m.hip_half_width(), -0.02f * m.height, 0);
    p[knee] = swing_down(p[hip], m.thigh(), a.hip);
    p[foot] = swing_down(p[knee], m.shin(), a.hip - a.knee);
  };
  auto arm = [&](Joint shoulder, Joint elbow, Joint hand, float side, const LimbAngles& a) {
    p[shoulder] = p[Joint::chest] + glm::vec3(side * m.shoulder_half_width(), -0.02f * m.height, 0);
    p[elbow] = swing_down(p[shoulder], m.upper_arm(), a.shoulder, side * arm_splay);
    p[hand] = swing_down(p[elbow], m.forearm(), a.shoulder + a.elbow, side * arm_splay * 0.5f);
  };
  leg(Joint::left_hip, Joint::left_knee, Joint::left_foot, -1.0f, left);
  leg(Joint::right_hip, Joint::right_knee, Joint::right_foot, 1.0f, right);
  arm(Joint::left_shoulder, Joint::left_elbow, Joint::left_hand, -1.0f, left);
  arm(Joint::right_shoulder, Joint::right_elbow, Joint::right_hand, 1.0f, right);
  p.head_forward = glm::vec3(0, 0, 1);
  for (auto& q : p.end_rotation) q = glm::quat(1, 0, 0, 0);
}

}  // namespace

Pose pose_for(Gait gait, float time, const RigMeasures& m) {
  Pose p;
  const float pi = glm::pi<float>();
  LimbAngles l, r;
  switch (gait) {
    case Gait::idle: {
      float breath = std::sin(time * 2.0f * pi * 0.25f);
      l.shoulder = r.shoulder = 0.05f + 0.02f * breath;
      l.elbow = r.elbow = 0.15f;
      build(p, m, m.hip_height(), 0.0f, l, r, 0.12f);
      p[Joint::chest].y += 0.004f * m.height * breath;
      break;
    }
    case Gait::walk: {
      float phase = time * 2.0f * pi * 0.9f;  // strides per second
      float s = std::sin(phase);
      l.hip = 0.45f * s;
      r.hip = -0.45f * s;
      // The knee bends while its leg swings forward through the stride.
      l.knee = 0.6f * std::max(0.0f, std::sin(phase + 0.5f * pi));
      r.knee = 0.6f * std::max(0.0f, std::sin(phase - 0.5f * pi));
      l.shoulder = -0.4f * s;
      r.shoulder = 0.4f * s;
      l.elbow = r.elbow = 0.3f;
      float bob = 0.015f * m.height * std::abs(std::cos(phase));
      build(p, m, m.hip_height() - 0.02f * m.height + bob, 0.05f, l, r, 0.08f);
      break;
    }
    case Gait::sit: {
      l.hip = r.hip = 0.5f * pi;   // thighs level
      l.knee = r.knee = 0.5f * pi;  // shins straight down
      l.shoulder = r.shoulder = 0.35f;
      l.elbow = r.elbow = 0.9f;
      // The seat is at knee height: the hips sit one shin above the ground.
      build(p, m, m.shin() + 0.02f * m.height, -0.05f, l, r, 0.1f);
      break;
    }
  }
  return p;
}

void apply_ik(Pose& pose, const IkGoals& g) {
  struct Limb {
    Joint root, mid, end;
    glm::vec3 pole_dir;  // where the middle joint bends towards
  };
  // Knees bend forward, elbows back and a little outwards.
  const Limb limbs[4] = {
      {Joint::left_shoulder, Joint::left_elbow, Joint::left_hand, {-0.5f, -0.3f, -1.0f}},
      {Joint::right_shoulder, Joint::right_elbow, Joint::right_hand, {0.5f, -0.3f, -1.0f}},
      {Joint::left_hip, Joint::left_knee, Joint::left_foot, {0.0f, 0.0f, 1.0f}},
      {Joint::right_hip, Joint::right_knee, Joint::right_foot, {0.0f, 0.0f, 1.0f}},
  };
  for (int i = 0; i < 4; ++i) {
    const auto& goal = g.goals[size_t(i)];
    const Limb& limb = limbs[i];
    if (goal.position_weight > 0.0f) {
      TwoBoneChain chain{pose[limb.root], pose[limb.mid], pose[limb.end]};
      glm::vec3 target = glm::mix(chain.end, goal.position, std::min(goal.position_weight, 1.0f));
      TwoBoneChain solved = solve_two_bone(chain, target, chain.mid + limb.pole_dir);
      pose[limb.mid] = solved.mid;
      pose[limb.end] = solved.end;
    }
    if (goal.rotation_weight > 0.0f)
      pose.end_rotation[size_t(i)] =
          glm::slerp(pose.end_rotation[size_t(i)], goal.rotation, std::min(goal.rotation_weight, 1.0f));
  }
  if (g.look_weight > 0.0f)
    pose.head_forward = look_direction(pose.head_forward, g.look_at - pose[Joint::head], g.look_weight, 75.0f);
}

}  // namespace bl::render
