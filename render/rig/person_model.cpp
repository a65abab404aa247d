/*
 * Turns a parsed glTF model into a posable look, then works out a character's skin matrices for a
 * frame. A look is built once per model name and cached, failures included, while playback state
 * is kept per character and dropped when it goes unused. Posing advances that state, samples and
 * crossfades clips, scales the skeleton to the character's height, bends it with IK and finally
 * applies the world transform. The IK step reduces the node matrices to rig joints, lets the rig
 * solve those points, and turns whole subtrees to match. The scratch buffers are shared between
 * characters, so calls to pose must not overlap.
 */
#include "render/rig/person_model.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "render/rig/two_bone_ik.h"

namespace bl::render {
namespace {

glm::vec3 origin(const glm::mat4& m) { return glm::vec3(m[3]); }

// The shortest turn taking direction a onto b.
glm::quat turn_between(glm::vec3 a, glm::vec3 b) {
  float la = glm::length(a), lb = glm::length(b);
  // A zero-length direction, such as two joints at one point, yields no turn instead of a division
  // by zero.
  if (la < 1e-6f || lb < 1e-6f) return glm::quat(1, 0, 0, 0);
  a /= la;
  b /= lb;
  // Rounding can push the dot product just past 1, where acos would return NaN.
  const float c = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
  glm::vec3 axis = glm::cross(a, b);
  // Parallel vectors have no cross product to normalize. The same direction needs no turn;
  // opposite ones need some perpendicular axis, taken from x unless a already lies close to x.
  if (glm::length(axis) < 1e-6f) {
    if (c > 0.0f) return glm::quat(1, 0, 0, 0);
    axis = glm::cross(a, std::abs(a.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0));  // opposite: any half turn
  }
  return glm::angleAxis(std::acos(c), glm::normalize(axis));
}

// Turns `node` and everything below it by `turn` about `pivot`.
void turn_subtree(const PersonLook& look, std::vector<glm::mat4>& nodes, int node, const glm::quat& turn,
                  glm::vec3 pivot) {
  // Read right to left: move the pivot to the origin, turn, move back. The matrices are in the
  // character's frame rather than relative to parents, so descendants have to be multiplied too.
  const glm::mat4 m = glm::translate(glm::mat4(1.0f), pivot) * glm::mat4_cast(turn) * glm::translate(glm::mat4(1.0f), -pivot);
  std::vector<int> stack{node};
  // In a tree the stack empties by itself; the guard ends the walk if child links form a loop.
  for (size_t guard = 0; !stack.empty() && guard <= look.model.nodes.size(); ++guard) {
    int n = stack.back();
    stack.pop_back();
    nodes[size_t(n)] = m * nodes[size_t(n)];
    for (int c : look.model.nodes[size_t(n)].children) stack.push_back(c);
  }
}

int rig_node(const PersonLook& look, Joint j) { return look.rig_nodes[size_t(j)]; }

}  // namespace

std::optional<PersonLook> person_look(GltfModel model, std::string& error) {
  PersonLook look;
  // The first node with both a mesh and a skin is taken as the body; later ones are ignored.
  int body = -1;
  for (size_t i = 0; i < model.nodes.size(); ++i)
    if (model.nodes[i].mesh >= 0 && model.nodes[i].skin >= 0) {
      body = int(i);
      break;
    }
  if (body < 0) return error = "no skinned mesh", std::nullopt;
  auto& prims = model.meshes[size_t(model.nodes[size_t(body)].mesh)];
  if (prims.size() != 1 || prims[0].joints.empty()) return error = "its skinned mesh is not one skinned primitive", std::nullopt;
  look.skin = model.nodes[size_t(body)].skin;
  look.mesh = std::move(prims[0].mesh);
  look.joints = std::move(prims[0].joints);
  look.weights = std::move(prims[0].weights);
  if (prims[0].material >= 0) look.color = model.materials[size_t(prims[0].material)].base_color;
  // prims refers into model, so everything needed from it is taken before model is moved into the
  // look below.
  prims.clear();
  for (int c = 0; c < int(Clip::count); ++c) {
    look.clips[size_t(c)] = -1;
    // There is no break, so if two animations share a name the later one wins.
    for (size_t a = 0; a < model.animations.size(); ++a)
      if (model.animations[a].name == kClipNames[size_t(c)]) look.clips[size_t(c)] = int(a);
  }
  // This has to come before the check for missing clips, or a model without a wave would be
  // rejected.
  if (look.clips[size_t(Clip::wave)] < 0) look.clips[size_t(Clip::wave)] = look.clips[size_t(Clip::idle)];
  for (int c = 0; c < int(Clip::count); ++c)
    if (look.clips[size_t(c)] < 0) return error = std::string("no clip named '") + kClipNames[size_t(c)] + "'", std::nullopt;
  for (int j = 0; j < kJointCount; ++j) {
    look.rig_nodes[size_t(j)] = model.find_node(kRigNodes[size_t(j)]);
    if (look.rig_nodes[size_t(j)] < 0) return error = std::string("no joint named '") + kRigNodes[size_t(j)] + "'", std::nullopt;
  }
  look.parent.assign(model.nodes.size(), -1);
  for (size_t i = 0; i < model.nodes.size(); ++i)
    for (int c : model.nodes[i].children) look.parent[size_t(c)] = int(i);
  look.model = std::move(model);
  look.rest = rest_pose(look.model);
  std::vector<glm::mat4> nodes;
  node_matrices(look.model, look.rest, nodes);
  // Stores the character's +z in the Head node's own axes at rest. Multiplying by the animated
  // head matrix later gives where the face points; at rest that is +z again.
  const glm::mat3 head(nodes[size_t(look.rig_nodes[size_t(Joint::head)])]);
  look.face_forward = glm::normalize(glm::inverse(head) * glm::vec3(0, 0, 1));
  return look;
}

Pose skeleton_pose(const PersonLook& look, const std::vector<glm::mat4>& nodes) {
  Pose p;
  for (int j = 0; j < kJointCount; ++j) p.joints[size_t(j)] = origin(nodes[size_t(look.rig_nodes[size_t(j)])]);
  const glm::mat4& head = nodes[size_t(rig_node(look, Joint::head))];
  const glm::vec3 up = glm::vec3(head * glm::vec4(0, 1, 0, 0));
  // The node table maps both neck and head to "Head", so this difference is zero and the node's
  // own y axis supplies the direction.
  const glm::vec3 neck_up = p[Joint::head] - p[Joint::neck];
  // The length of a matrix column is the node's scale, so at half scale the head's centre sits
  // 0.0585 above the node instead of 0.117.
  const float scale = glm::length(glm::vec3(head[0]));
  p[Joint::head] += (glm::length(neck_up) > 1e-6f ? glm::normalize(neck_up) : glm::normalize(up)) * kHeadCentreUp * scale;
  glm::vec3 fwd = glm::mat3(head) * look.face_forward;
  p.head_forward = glm::length(fwd) > 1e-6f ? glm::normalize(fwd) : glm::vec3(0, 0, 1);
  return p;
}

void apply_ik(const PersonLook& look, std::vector<glm::mat4>& nodes, const IkGoals& goals) {
  const Pose before = skeleton_pose(look, nodes);
  Pose after = before;
  render::apply_ik(after, goals);
  struct Limb {
    Joint root, mid, end;
  };
  const Limb limbs[4] = {{Joint::left_shoulder, Joint::left_elbow, Joint::left_hand},
                         {Joint::right_shoulder, Joint::right_elbow, Joint::right_hand},
                         {Joint::left_hip, Joint::left_knee, Joint::left_foot},
                         {Joint::right_hip, Joint::right_knee, Joint::right_foot}};
  for (int i = 0; i < 4; ++i) {
    const auto& goal = goals.goals[size_t(i)];
    const Limb& l = limbs[i];
    if (goal.position_weight > 0.0f) {
      // The upper bone onto the solved elbow (or knee), then the lower one onto the solved end.
      const glm::vec3 root = origin(nodes[size_t(rig_node(look, l.root))]);
      // Turning the upper bone carries the lower one along, so the middle and end positions must
      // be read again before the second turn. Only directions are matched, which keeps bone
      // lengths.
      turn_subtree(look, nodes, rig_node(look, l.root),
                   turn_between(origin(nodes[size_t(rig_node(look, l.mid))]) - root, after[l.mid] - root), root);
      const glm::vec3 mid = origin(nodes[size_t(rig_node(look, l.mid))]);
      turn_subtree(look, nodes, rig_node(look, l.mid),
                   turn_between(origin(nodes[size_t(rig_node(look, l.end))]) - mid, after[l.end] - mid), mid);
    }
    // Limbs 0 and 1 are the hands; rotation goals for feet are not applied to the skeleton.
    if (i < 2 && goal.rotation_weight > 0.0f)
      turn_subtree(look, nodes, rig_node(look, l.end), after.end_rotation[size_t(i)],
                   origin(nodes[size_t(rig_node(look, l.end))]));
  }
  if (goals.look_weight > 0.0f) {
    const int head = rig_node(look, Joint::head);
    turn_subtree(look, nodes, head, turn_between(before.head_forward, after.head_forward), origin(nodes[size_t(head)]));
  }
}

const PersonLook* PersonModels::find(const std::string& model) {
  auto it = looks_.find(model);
  if (it != looks_.end()) return it->second ? &*it->second : nullptr;
  // The empty slot goes in before loading, so a failed name is found next time and returns null
  // without another read or warning.
  std::optional<PersonLook>& slot = looks_[model];
  auto fail = [&](const std::string& why) -> const PersonLook* {
    log::warn("person model '{}': {}; drawing the rig's boxes instead", model, why);
    return nullptr;
  };
  // Names come from scene files: keep them inside the assets folder.
  if (model.find("..") != std::string::npos || !model.ends_with(".glb")) return fail("not a model in assets/models");
  GltfReadResult r = read_glb(models_.assets_dir() / model);
  if (!r.error.empty()) return fail(r.error);
  std::string error;
  slot = person_look(std::move(r.model), error);
  if (!slot) return fail(error);
  return &*slot;
}

void PersonModels::forget_stale(double time) {
  // Sweeps run at most once per second of game time; the absolute difference also lets one run
  // after the clock jumps back.
  if (std::abs(time - last_sweep_) < 1.0) return;
  last_sweep_ = time;
  // Two seconds exceeds the one-second gap after which pose restarts a character anyway, so
  // dropping the entry loses nothing.
  std::erase_if(playing_, [&](const auto& kv) { return std::abs(time - kv.second.last_time) > 2.0; });
}

void PersonModels::pose(const PersonLook& look, SlotId who, Clip wanted, double time, float offset,
                        glm::vec3 local_position, const glm::mat4& world, float height, const IkGoals* goals,
                        std::vector<glm::mat4>& palette) {
  forget_stale(time);
  auto [it, fresh] = playing_.try_emplace(who.packed());
  Playback& p = it->second;
  float dt = float(time - p.last_time);
  // A character seen for the first time (or again after a while, or in a new game) starts afresh.
  if (fresh || dt < 0.0f || dt > 1.0f) {
    p = Playback{};
    p.clip = p.from = wanted;
    p.phase = p.from_phase = offset;
    dt = 0.0f;
  } else if (dt > 0.0f) {
    float moved = glm::length(local_position - p.last_position) / dt;
    // Smooths the speed so the walk's pace does not jitter: with dt 0.05 the factor is 0.3, taking
    // 0 towards 1.5 as 0.45. A repeated call at the same time skips this, avoiding a division by
    // zero.
    p.speed += (moved - p.speed) * std::min(1.0f, dt * 6.0f);
  }
  p.last_time = time;
  p.last_position = local_position;
  if (wanted != p.clip) {
    // A switch in mid-fade fades from the clip that was coming in; the older one drops out at
    // once.
    p.from = p.clip;
    p.from_phase = p.phase;
    p.clip = wanted;
    p.phase = wanted == Clip::walk || wanted == Clip::wave ? 0.0f : offset;
    p.fade = 0.0f;
  }
  auto rate = [&](Clip c) {
    if (c != Clip::walk || p.speed < 0.1f) return 1.0f;
    // Shorter legs need quicker steps: at height 1.2 and speed 1.2 the rate is 1.2 * 1.5 / 1.5 =
    // 1.2.
    return std::clamp(p.speed * (kPersonModelHeight / std::max(height, 0.5f)) / kWalkClipSpeed, 0.6f, 1.8f);
  };
  p.phase += dt * rate(p.clip);
  p.from_phase += dt * rate(p.from);
  p.fade = std::min(1.0f, p.fade + dt / kCrossfadeSeconds);

  auto sample = [&](Clip c, float phase, NodePose& out) {
    const GltfAnimation& clip = look.model.animations[size_t(look.clips[size_t(c)])];
    // Starting from the rest pose gives nodes the clip does not animate a defined value.
    out = look.rest;
    sample_clip(clip, clip.duration > 0.0f ? std::fmod(std::max(phase, 0.0f), clip.duration) : 0.0f, out);
  };
  sample(p.clip, p.phase, scratch_a_);
  if (p.fade < 1.0f) {
    sample(p.from, p.from_phase, scratch_b_);
    // Smoothstep eases both ends of the fade: 0.25 becomes about 0.16.
    const float w = p.fade * p.fade * (3.0f - 2.0f * p.fade);
    blend_poses(scratch_b_, scratch_a_, w);
    // The blend was written into scratch_b_; swapping puts the final pose in scratch_a_, which is
    // read below either way.
    std::swap(scratch_a_, scratch_b_);
  }
  // The skeleton in the character's frame at its height; IK works there, then the world frame.
  const float k = height / kPersonModelHeight;
  float sitting = p.clip == Clip::sit ? 1.0f : 0.0f;
  // While fading into or out of sitting, the seat correction grows or shrinks with the fade, so
  // the body does not jump.
  if (p.fade < 1.0f && (p.clip == Clip::sit) != (p.from == Clip::sit)) sitting = p.clip == Clip::sit ? p.fade : 1.0f - p.fade;
  // Keeps the seat height fixed under scaling: at height 1.2, k is 2/3, so a point at 0.44 scales
  // to 0.293 and the lift of 0.147 restores it.
  const glm::mat4 scale =
      glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0, sitting * kSeatTop * (1.0f - k), 0)), glm::vec3(k));
  node_matrices(look.model, scratch_a_, nodes_);
  // Scaling comes before IK because the goals are given at the character's real size.
  for (glm::mat4& n : nodes_) n = scale * n;
  if (goals && (goals->look_weight > 0.0f || std::any_of(goals->goals.begin(), goals->goals.end(), [](const auto& g) {
                return g.position_weight > 0.0f || g.rotation_weight > 0.0f;
              })))
    apply_ik(look, nodes_, *goals);
  joint_matrices(look.skin_of(), nodes_, world, joints_);
  // Appends without clearing, so several characters can share one palette.
  palette.insert(palette.end(), joints_.begin(), joints_.end());
}

}  // namespace bl::render
