/*
 * Poses a model's node tree and turns the pose into matrices. A pose starts at rest_pose, which
 * gives it one entry per node; sample_clip then overwrites just the nodes its channels name, and
 * blend_poses can mix in a second pose. node_matrices walks the tree from the roots, and
 * joint_matrices reads that result, so it has to run last.
 */
#include "render/model/clip_sampling.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace bl::render {
namespace {

// glTF keys hold x, y, z, w, while this constructor takes w first.
glm::quat as_quat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }

// Rotations by the shorter way round, so a key and its negated twin do not spin the joint.
glm::quat nlerp(glm::quat a, glm::quat b, float t) {
  if (glm::dot(a, b) < 0.0f) b = -b;
  return glm::normalize(glm::slerp(a, b, t));
}

// Scale acts first, then rotation, then translation. out[n] is written before the recursion
// because the children take it as their parent.
void place(const GltfModel& m, const NodePose& p, int node, const glm::mat4& parent, std::vector<glm::mat4>& out,
           int depth) {
  if (depth > int(m.nodes.size())) return;  // the loader refuses cycles; never loop regardless
  const size_t n = size_t(node);
  glm::mat4 local = glm::translate(glm::mat4(1.0f), p.translation[n]) * glm::mat4_cast(p.rotation[n]);
  local = glm::scale(local, p.scale[n]);
  out[n] = parent * local;
  for (int c : m.nodes[n].children) place(m, p, c, out[n], out, depth + 1);
}

}  // namespace

NodePose rest_pose(const GltfModel& model) {
  NodePose p;
  for (const GltfNode& n : model.nodes) {
    p.translation.push_back(n.translation);
    p.rotation.push_back(n.rotation);
    p.scale.push_back(n.scale);
  }
  return p;
}

void sample_clip(const GltfAnimation& clip, float time, NodePose& pose) {
  for (const GltfChannel& c : clip.channels) {
    // A negative node turns into a huge size_t, so this one comparison skips it too.
    if (c.times.empty() || size_t(c.node) >= pose.rotation.size()) continue;
    // The key at or before `time`, and how far towards the next one.
    auto after = std::upper_bound(c.times.begin(), c.times.end(), time);
    // With keys at 0, 1 and 3, time 2 gives a = 1, b = 2 and t = 0.5. Before the first key or from
    // the last one on, a equals b and t stays 0.
    size_t b = size_t(std::min<ptrdiff_t>(after - c.times.begin(), ptrdiff_t(c.times.size()) - 1));
    size_t a = after == c.times.begin() ? 0 : size_t(after - c.times.begin()) - 1;
    float t = 0.0f;
    // A step channel keeps t at 0 and so holds key a until the next key.
    if (b > a && c.interpolation == GltfChannel::Interpolation::linear)
      t = std::clamp((time - c.times[a]) / std::max(c.times[b] - c.times[a], 1e-6f), 0.0f, 1.0f);
    const glm::vec4 &va = c.values[a], &vb = c.values[b];
    const size_t n = size_t(c.node);
    switch (c.path) {
      case GltfChannel::Path::translation: pose.translation[n] = glm::mix(glm::vec3(va), glm::vec3(vb), t); break;
      case GltfChannel::Path::scale: pose.scale[n] = glm::mix(glm::vec3(va), glm::vec3(vb), t); break;
      case GltfChannel::Path::rotation: pose.rotation[n] = nlerp(as_quat(va), as_quat(vb), t); break;
    }
  }
}

void blend_poses(NodePose& into, const NodePose& other, float w) {
  // Poses of different sizes blend over the nodes they share.
  const size_t n = std::min(into.rotation.size(), other.rotation.size());
  for (size_t i = 0; i < n; ++i) {
    into.translation[i] = glm::mix(into.translation[i], other.translation[i], w);
    into.rotation[i] = nlerp(into.rotation[i], other.rotation[i], w);
    into.scale[i] = glm::mix(into.scale[i], other.scale[i], w);
  }
}

void node_matrices(const GltfModel& model, const NodePose& pose, std::vector<glm::mat4>& out) {
  out.assign(model.nodes.size(), glm::mat4(1.0f));
  // A pose with too few entries leaves the identity matrices, as does a node the roots do not
  // reach.
  if (pose.rotation.size() < model.nodes.size()) return;
  for (int r : model.roots) place(model, pose, r, glm::mat4(1.0f), out, 0);
}

void joint_matrices(const GltfSkin& skin, const std::vector<glm::mat4>& nodes, const glm::mat4& frame,
                    std::vector<glm::mat4>& out) {
  out.resize(skin.joints.size());
  for (size_t j = 0; j < skin.joints.size(); ++j)
    out[j] = frame * nodes[size_t(skin.joints[j])] * skin.inverse_bind[j];
}

}  // namespace bl::render
