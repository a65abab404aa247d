#pragma once
// A glTF model's node tree posed by its animations: each node's translation, rotation and scale
// sampled from a clip at a time, two poses blended, and the nodes' and a skin's joints' matrices.
// Pure math on the loaded model, in the game's axes.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

#include "render/model/gltf_model.h"

namespace bl::render {

struct NodePose {
  std::vector<glm::vec3> translation;
  std::vector<glm::quat> rotation;
  std::vector<glm::vec3> scale;
};

// Every node as the file stands it.
NodePose rest_pose(const GltfModel& model);
// Writes the clip's channels at `time` seconds (held at the first and last keys) over `pose`.
void sample_clip(const GltfAnimation& clip, float time, NodePose& pose);
// `into` moved towards `other` by `weight` (0 keeps it, 1 is `other`).
void blend_poses(NodePose& into, const NodePose& other, float weight);
// Each node's matrix in the model's frame (its roots' parents being the model).
void node_matrices(const GltfModel& model, const NodePose& pose, std::vector<glm::mat4>& out);
// The skin's joint matrices, `frame` times joint times inverse bind: a vertex at rest times its
// joint's matrix is where that joint carries it.
void joint_matrices(const GltfSkin& skin, const std::vector<glm::mat4>& nodes, const glm::mat4& frame,
                    std::vector<glm::mat4>& out);

}  // namespace bl::render
