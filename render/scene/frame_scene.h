#pragma once
// What one frame draws, gathered from the scene: mesh instances (with the characters' bones),
// lights, the sky and the rain. Plain data, so the gathering can be tested without a window.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "platform/runtime/handle.h"

namespace bl {
class Runtime;
}

namespace bl::render {

class PersonModels;
struct PersonLook;

// A skinned person: its joints' world matrices at `first_joint` in the frame's joint palette.
struct SkinnedItem {
  const PersonLook* look = nullptr;
  size_t first_joint = 0;
  glm::vec3 center{0.0f};  // a sphere round the whole body, for culling
  float radius = 1.0f;
  SlotId source;
  bool cast_shadows = true;
};

struct DrawItem {
  std::string mesh;      // a name the mesh library knows
  glm::mat4 model{1.0f};
  glm::vec4 color{1.0f};  // the tint times the material's colour
  std::string material;  // empty: plain colour
  bool cast_shadows = true;
  bool is_static = false;
  SlotId source;         // the MeshRenderer (or Animator) it came from
  glm::vec4 tint{1.0f};  // the renderer's own colour, before its material's
  float draw_distance = 0.0f;  // metres; beyond it not drawn (0: always). Static ones are not batched.
};

enum class LightType { directional, point, spot };

struct LightItem {
  LightType type = LightType::directional;
  glm::vec3 position{0.0f};
  glm::vec3 direction{0, 0, 1};  // the way the light travels
  glm::vec3 color{1.0f};         // colour x intensity
  float range = 10.0f;
  bool shadows = false;
};

struct FrameScene {
  std::vector<DrawItem> items;
  std::vector<LightItem> lights;
  std::vector<SkinnedItem> skinned;
  std::vector<glm::mat4> joint_palette;
  bool rain = false;  // an active MeshRenderer with the mesh "rain" is the rain effect
  int characters = 0;
};

// Gathers every active MeshRenderer, Light and character of the running scene. Characters (an
// Animator, drawn by the rig unless the object has a MeshRenderer with another mesh) are posed
// from their animation flags at game time and their IK goals, which are consumed. A character
// whose look is a person model draws it from `people`; without it, or without the model, boxes.
FrameScene gather_scene(Runtime& runtime, PersonModels* people = nullptr);

// The sun: the brightest active directional light, or none (night and rain skies switch it off).
const LightItem* find_sun(const FrameScene& scene);

}  // namespace bl::render
