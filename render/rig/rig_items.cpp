/*
 * Turns a scene object and its animator into draw items for one frame. append_character takes one
 * of two routes: a skinned item when a person model is in detail range and can be found, otherwise
 * boxes and a sphere set on the joints that character_pose returns. Both routes read the
 * animator's flags, use the same per-object time offset and bring world-space IK goals into the
 * character's local frame through goals_in_local. The simple shapes are built in that local frame
 * and multiplied by the world matrix as they are added.
 */
#include "render/rig/rig_items.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/animation/animator.h"
#include "platform/graphics/graphics.h"
#include "platform/runtime/scene_object.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace bl::render {
namespace {

const glm::vec4 kSkin{0.93f, 0.76f, 0.62f, 1.0f};
const glm::vec4 kTrousers{0.22f, 0.24f, 0.3f, 1.0f};
const glm::vec4 kShoes{0.12f, 0.1f, 0.1f, 1.0f};
const glm::vec4 kShirt{0.2f, 0.45f, 0.8f, 1.0f};

// A box from joint a to joint b, `w` wide and `d` deep, its width along `side`.
glm::mat4 bone_box(glm::vec3 a, glm::vec3 b, float w, float d, glm::vec3 side) {
  // The matrix columns are the box's own axes: y runs along the bone, z is the depth and x the
  // width. For an upright bone with side (1,0,0), z is (0,0,1) and x comes out as (1,0,0) again.
  glm::vec3 y = b - a;
  float len = glm::length(y);
  y = len > 1e-5f ? y / len : glm::vec3(0, 1, 0);
  glm::vec3 z = glm::cross(side, y);
  // A bone that runs along `side` makes the cross product vanish, as an arm stretched out sideways
  // does. For y = (1,0,0) this picks z = (0,1,0) instead, so the normalize below never divides by
  // zero.
  if (glm::length(z) < 1e-4f) z = glm::cross(glm::vec3(0, 0, 1), y);
  if (glm::length(z) < 1e-4f) z = glm::vec3(0, 0, 1);
  z = glm::normalize(z);
  glm::vec3 x = glm::cross(y, z);
  glm::mat4 m(glm::vec4(x, 0), glm::vec4(y, 0), glm::vec4(z, 0), glm::vec4((a + b) * 0.5f, 1));
  // The floor of 0.01 keeps a box with some thickness, and a matrix that can be inverted, when two
  // joints coincide.
  return glm::scale(m, {w, std::max(len, 0.01f), d});
}

// The box's z follows `forward` and its y stays as close to up as that allows. A forward of
// (0,1,0) leaves no sideways axis, so x falls back to (1,0,0) and y becomes (0,0,-1).
glm::mat4 oriented_box(glm::vec3 center, glm::vec3 forward, glm::vec3 size) {
  glm::vec3 z = glm::length(forward) > 1e-5f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
  glm::vec3 x = glm::cross(glm::vec3(0, 1, 0), z);
  if (glm::length(x) < 1e-4f) x = glm::vec3(1, 0, 0);
  x = glm::normalize(x);
  glm::vec3 y = glm::cross(z, x);
  glm::mat4 m(glm::vec4(x, 0), glm::vec4(y, 0), glm::vec4(z, 0), glm::vec4(center, 1));
  return glm::scale(m, size);
}

// A goal that is not set keeps the values IkGoals starts with. Positions go through the whole
// matrix with w = 1, so translation and scale apply to them, while rotations are only turned back
// by the object's rotation.
IkGoals goals_in_local(const Animator& a, const glm::mat4& to_local, const glm::quat& inverse_rotation) {
  IkGoals g;
  for (int i = 0; i < 4; ++i) {
    IkGoal which = IkGoal(i);
    if (!a.ik_is_set(which)) continue;
    const IkTarget& t = a.ik(which);
    auto& out = g.goals[size_t(i)];
    out.position = glm::vec3(to_local * glm::vec4(t.position, 1.0f));
    out.rotation = inverse_rotation * t.rotation;
    out.position_weight = t.position_weight;
    out.rotation_weight = t.rotation_weight;
  }
  g.look_at = glm::vec3(to_local * glm::vec4(a.look_at_position(), 1.0f));
  g.look_weight = a.look_at_weight();
  return g;
}

}  // namespace

// Characters side by side should not move in step.
float character_offset(const SceneObject& object) { return float(object.id().index % 17) * 0.37f; }

// Only sit and walk are read here, with sit winning, so a figure made of boxes does not show the
// wave flag. Without an animator it idles and no IK runs.
Pose character_pose(const SceneObject& object, const Animator* animator, const RigMeasures& m, double time) {
  Gait gait = Gait::idle;
  if (animator && animator->get_bool("sit")) gait = Gait::sit;
  else if (animator && animator->get_bool("walk")) gait = Gait::walk;
  Pose pose = pose_for(gait, float(time) + character_offset(object), m);
  if (animator) {
    glm::mat4 to_local = glm::inverse(object.world_matrix());
    apply_ik(pose, goals_in_local(*animator, to_local, glm::inverse(object.rotation())));
  }
  return pose;
}

// Without an animator the answer is idle before the occasional wave is considered, so only
// characters that have one wave now and then.
Clip character_clip(const Animator* animator, float offset, double time) {
  if (!animator) return Clip::idle;
  if (animator->get_bool("sit")) return Clip::sit;
  if (animator->get_bool("walk")) return Clip::walk;
  if (animator->get_bool("wave")) return Clip::wave;
  // One person in three waves for a moment every quarter of a minute: a crowd at a stop is not a
  // row of statues.
  constexpr double kEvery = 15.0, kFor = 2.0;
  // Dividing by 0.37 recovers the whole number behind the offset, and the added 0.5 rounds away
  // float error. Offset 1.11 gives 3, which divides by 3, so that character waves whenever (time +
  // 2.22) mod 15 is below 2, first from about 12.78 to 14.78 seconds.
  if (int(offset / 0.37f + 0.5f) % 3 == 0 && std::fmod(time + double(offset) * 2.0, kEvery) < kFor) return Clip::wave;
  return Clip::idle;
}

void append_character(FrameScene& scene, const SceneObject& object, const Animator* animator,
                      const MeshRenderer* look, double time, PersonModels* people) {
  std::vector<DrawItem>& out = scene.items;
  RigMeasures m;
  // A look without a usable height keeps the default measures.
  if (look && look->size.y > 0.3f) m.height = look->size.y;
  const glm::mat4 world = object.world_matrix();
  if (look && is_person_model(look->mesh)) {
    const bool near = people && people->in_detail(glm::vec3(world[3]));
    const PersonLook* skinned = near ? people->find(look->mesh) : nullptr;
    SlotId source = animator ? animator->component_id() : look->component_id();
    // A person model that is too far away, or that `people` does not find, falls through to the
    // boxes below.
    if (skinned) {
      const float offset = character_offset(object);
      std::optional<IkGoals> goals;
      if (animator) goals = goals_in_local(*animator, glm::inverse(world), glm::inverse(object.rotation()));
      SkinnedItem item;
      item.look = skinned;
      // Read before people->pose receives the palette, so it marks where this character's joints
      // begin.
      item.first_joint = scene.joint_palette.size();
      item.center = glm::vec3(world * glm::vec4(0, 0.5f * m.height, 0, 1));
      // The column lengths are the object's scale on each axis, and the largest one keeps the
      // sphere big enough under uneven scaling. Height 1.8 with scales 1, 2 and 1 gives a radius
      // of 2.7.
      item.radius = 0.75f * m.height * std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                                                 glm::length(glm::vec3(world[2]))});
      item.source = source;
      item.cast_shadows = look->cast_shadows;
      people->pose(*skinned, source, character_clip(animator, offset, time), time, offset, object.local_position(),
                   world, m.height, goals ? &*goals : nullptr, scene.joint_palette);
      scene.skinned.push_back(item);
      return;  // its body casts its own shadow
    }
  }
  Pose p = character_pose(object, animator, m, time);
  glm::vec4 shirt = kShirt;
  std::string material;
  bool shadows = true;
  // A person model drawn as boxes keeps the default shirt. The look's colour and material apply
  // only when its mesh is something else.
  if (look && !is_person_model(look->mesh)) {
    shirt = look->color;
    if (look->material) {
      material = look->material.name;
      shirt *= look->material.get()->color;
    }
  }
  if (look) shadows = look->cast_shadows;
  // The animator and the look may each be null, but not both: the id that marks every piece comes
  // from one of them.
  SlotId source = animator ? animator->component_id() : look->component_id();
  auto add = [&](const std::string& mesh, const glm::mat4& local, glm::vec4 color, const std::string& mat = "") {
    out.push_back({mesh, world * local, color, mat, shadows, false, source});
  };
  const float h = m.height;
  const glm::vec3 right(1, 0, 0);
  // Body.
  add("box", bone_box(p[Joint::hips] - glm::vec3(0, 0.04f * h, 0), p[Joint::chest] + glm::vec3(0, 0.02f * h, 0),
                      2.0f * m.shoulder_half_width(), 0.11f * h, right),
      shirt, material);
  // The trousers reach 0.02h above the hips while the shirt starts 0.04h below them, so the two
  // overlap and no gap opens when the body bends.
  add("box", bone_box(p[Joint::hips] - glm::vec3(0, 0.06f * h, 0), p[Joint::hips] + glm::vec3(0, 0.02f * h, 0),
                      2.0f * m.hip_half_width() + 0.05f * h, 0.1f * h, right),
      kTrousers);
  add("box", bone_box(p[Joint::chest], p[Joint::neck], 0.04f * h, 0.04f * h, right), kSkin);
  // Head, with a nose to show where it looks.
  glm::vec3 head = p[Joint::head];
  float hr = m.head_radius();
  add("sphere", glm::scale(glm::translate(glm::mat4(1.0f), head), glm::vec3(2.0f * hr, 2.3f * hr, 2.1f * hr)), kSkin);
  // The nose is centred one head radius forward and is half a radius long, so with a unit
  // head_forward it ends at 1.25 radii, beyond the sphere's 1.05.
  add("box", oriented_box(head + p.head_forward * hr, p.head_forward, glm::vec3(0.25f * hr, 0.3f * hr, 0.5f * hr)),
      kSkin);
  // Limbs: arms in the shirt's colour with bare hands, legs in trousers with shoes.
  const float arm_w = 0.045f * h, leg_w = 0.065f * h;
  auto arm = [&](Joint s, Joint e, Joint hand, int goal) {
    add("box", bone_box(p[s], p[e], arm_w, arm_w, right), shirt, material);
    add("box", bone_box(p[e], p[hand], arm_w * 0.85f, arm_w * 0.85f, right), kSkin);
    // An unrotated hand continues the line of the forearm, and end_rotation turns it from there.
    // `goal` is the index into end_rotation: 0 and 1 for the hands, 2 and 3 for the feet.
    glm::vec3 fwd = p.end_rotation[size_t(goal)] * (p[hand] - p[e]);
    add("box", oriented_box(p[hand] + glm::normalize(p[hand] - p[e]) * 0.03f * h, fwd, glm::vec3(0.03f * h, 0.025f * h, 0.06f * h)),
        kSkin);
  };
  auto leg = [&](Joint hip, Joint knee, Joint foot, int goal) {
    add("box", bone_box(p[hip], p[knee], leg_w, leg_w, right), kTrousers);
    add("box", bone_box(p[knee], p[foot], leg_w * 0.85f, leg_w * 0.85f, right), kTrousers);
    glm::vec3 fwd = p.end_rotation[size_t(goal)] * glm::vec3(0, 0, 1);
    // Lifting by half the shoe's height puts a level sole at the foot joint. The 0.04h push
    // forward makes the shoe reach from 0.03h behind the joint to 0.11h in front.
    add("box", oriented_box(p[foot] + glm::vec3(0, 0.02f * h, 0) + fwd * 0.04f * h, fwd,
                            glm::vec3(0.06f * h, 0.04f * h, 0.14f * h)),
        kShoes);
  };
  arm(Joint::left_shoulder, Joint::left_elbow, Joint::left_hand, 0);
  arm(Joint::right_shoulder, Joint::right_elbow, Joint::right_hand, 1);
  leg(Joint::left_hip, Joint::left_knee, Joint::left_foot, 2);
  leg(Joint::right_hip, Joint::right_knee, Joint::right_foot, 3);
}

}  // namespace bl::render
