#pragma once
// Skinned people: a person model ("models/person_<look>.glb", tools/models/people.py) is one mesh
// on an armature with the clips "idle", "walk", "sit" and "wave". Each frame a character plays the
// clip its state asks for (crossfading from the last one), then the rig's IK moves its limbs and
// head on the sampled skeleton; the skin's joint matrices go to the GPU.
#include <glm/glm.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/runtime/slot_registry.h"
#include "render/mesh/mesh_data.h"
#include "render/model/clip_sampling.h"
#include "render/model/gltf_model.h"
#include "render/model/model_library.h"
#include "render/rig/humanoid.h"

namespace bl::render {

enum class Clip { idle, walk, sit, wave, count };
inline constexpr std::array<const char*, int(Clip::count)> kClipNames = {"idle", "walk", "sit", "wave"};

// The skeleton's node at each rig joint; the rig's head joint is the head's centre, this far up
// the Head bone (at 1.8 m).
inline constexpr std::array<const char*, kJointCount> kRigNodes = {
    "Hips",       "Neck",      "Head",   "Head",   "UpperArm_L", "Forearm_L", "Hand_L", "UpperArm_R", "Forearm_R",
    "Hand_R",     "Thigh_L",   "Shin_L", "Foot_L", "Thigh_R",    "Shin_R",    "Foot_R"};
inline constexpr float kHeadCentreUp = 0.117f;

// The height the models are built for.
inline constexpr float kPersonModelHeight = 1.8f;
// The pace the walk clip is made for, in metres a second: a faster walker plays it faster.
inline constexpr float kWalkClipSpeed = 1.5f;
inline constexpr float kCrossfadeSeconds = 0.2f;
// The seats' cushions stand this high over a rider's place whatever the rider's height, so a
// smaller rider sits as high as the sit clip's 1.8 m one (its feet short of the floor).
inline constexpr float kSeatTop = 0.44f;

// One look, ready to pose: its skinned mesh and skeleton.
struct PersonLook {
  GltfModel model;  // nodes, skin and clips (the mesh is moved out into `mesh`)
  int skin = -1;
  MeshData mesh;    // the skinned mesh at rest, in the model's frame
  std::vector<glm::vec4> joints, weights;
  glm::vec4 color{1.0f};
  std::array<int, int(Clip::count)> clips{};  // animation by clip; a look without a wave waves idle
  std::array<int, kJointCount> rig_nodes{};
  std::vector<int> parent;  // each node's, -1 for a root
  glm::vec3 face_forward{0, 0, 1};  // the Head node's own direction that the face looks along
  NodePose rest;
  const GltfSkin& skin_of() const { return model.skins[size_t(skin)]; }
};

// Reads a look from a .glb's bytes: null with `error` set when it is not a person model.
std::optional<PersonLook> person_look(GltfModel model, std::string& error);

// The rig's joints where the skeleton's node matrices (in the character's frame) put them.
Pose skeleton_pose(const PersonLook& look, const std::vector<glm::mat4>& nodes);
// Moves the skeleton's limbs so that hands and feet reach their weighted goals (the rig's
// two-bone IK on the sampled joints), turns the hands to their goals' rotations and the head to
// the look-at. Bones keep their lengths.
void apply_ik(const PersonLook& look, std::vector<glm::mat4>& nodes, const IkGoals& goals);

// Is this a look the rig draws from a person model?
inline bool is_person_model(std::string_view mesh) { return mesh.starts_with("models/person_"); }

class PersonModels {
 public:
  explicit PersonModels(ModelLibrary& models) : models_(models) {}
  // Null when the file cannot be drawn (warned once; the character draws the rig's boxes).
  const PersonLook* find(const std::string& model);
  ModelLibrary& library() { return models_; }

  // One character's skin this frame: the clip `wanted` at game `time` (`offset` seconds into its
  // cycle, so neighbours do not move in step), crossfading from the clip it played before; the
  // walk's pace follows `local_position`'s speed. IK goals are in the character's frame. Appends
  // the skin's joint matrices (`world` included) to `palette`.
  void pose(const PersonLook& look, SlotId who, Clip wanted, double time, float offset, glm::vec3 local_position,
            const glm::mat4& world, float height, const IkGoals* goals, std::vector<glm::mat4>& palette);

  // Beyond `distance` from the frame's eye a person is a few pixels tall: it draws the rig's
  // boxes, which instance across every look.
  void set_eye(const glm::vec3& eye, float distance = kDetailDistance) {
    eye_ = eye;
    detail_distance_ = distance;
  }
  bool in_detail(const glm::vec3& at) const {
    return !eye_ || glm::dot(at - *eye_, at - *eye_) <= detail_distance_ * detail_distance_;
  }
  static constexpr float kDetailDistance = 25.0f;

 private:
  struct Playback {
    Clip clip = Clip::idle, from = Clip::idle;
    float phase = 0.0f, from_phase = 0.0f;  // seconds into each clip
    float fade = 1.0f;                      // 0 just switched .. 1 the new clip alone
    double last_time = 0.0;
    glm::vec3 last_position{0.0f};
    float speed = 0.0f;
  };
  void forget_stale(double time);

  ModelLibrary& models_;
  std::optional<glm::vec3> eye_;
  float detail_distance_ = kDetailDistance;
  std::unordered_map<std::string, std::optional<PersonLook>> looks_;
  std::unordered_map<uint64_t, Playback> playing_;
  double last_sweep_ = 0.0;
  NodePose scratch_a_, scratch_b_;
  std::vector<glm::mat4> nodes_, joints_;
};

}  // namespace bl::render
