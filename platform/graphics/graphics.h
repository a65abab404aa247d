#pragma once
// What the renderer draws, as scene data: materials (shared by name, like paints on a bus),
// mesh renderers, cameras, lights, and the scene-wide sky and fog. Game components change these;
// the renderer in render/ reads them. Headless, they are plain state that scenarios can read.
#include <glm/glm.hpp>

#include <map>
#include <optional>
#include <string>

#include "platform/runtime/component.h"
#include "platform/runtime/reflect.h"

namespace bl {

// What a sky material says of its look ({"sky": {"top": [r,g,b], "horizon": .., "ground": ..,
// "sun": true, "stars": false}}); the renderer takes what it leaves out from the material's name.
struct SkyParts {
  std::optional<glm::vec3> top, horizon, ground;
  std::optional<bool> sun, stars;
};

// A material: a tint, and textures with offsets by property name ("_MainTex").
struct Material {
  std::string name;
  glm::vec4 color{1.0f};
  std::map<std::string, std::string> textures;     // property -> texture name
  std::map<std::string, glm::vec2> offsets;        // property -> texture offset [u, v]
  bool emissive = false;                           // lit windows, lamps: drawn without shading
  std::optional<glm::vec3> emission;               // the colour it glows in (a model's); none: its own
  std::optional<SkyParts> sky;                     // only sky materials have one
};

// Every material of the running game by name. Materials are shared: changing one changes every
// renderer that uses it. Defined in assets/materials.json and the scene tools' materials_*.json
// beside it, read once; unknown names get a plain material.
Material& material(const std::string& name);
bool material_exists(const std::string& name);

// A field holding a material, by name.
struct MaterialRef {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
  Material* get() const { return name.empty() ? nullptr : &material(name); }
};

template <>
struct TypeTraits<MaterialRef> {
  static const char* name() { return "material"; }
  static void load(MaterialRef& f, const json& j, LoadContext&);
  // Reads as the material's name; `.texture.PROP` and `.textureOffset.PROP` reach into it.
  static Cursor read(const MaterialRef& f);
};
json material_json(const Material& m);  // {"$asset": name, "texture": {...}, "textureOffset": {...}}

// The scene-wide sky and fog.
struct SkyState {
  MaterialRef sky;
  bool fog = false;
  glm::vec4 fog_color{0.7f, 0.75f, 0.8f, 1.0f};
  float fog_density = 0.01f;
  glm::vec4 ambient{0.4f, 0.4f, 0.45f, 1.0f};
};
SkyState& sky();

// Sets the scene's sky and fog when the scene starts (the scene's own look, before any weather).
class SceneLook : public Component {
  BL_COMPONENT(SceneLook)
 public:
  static void describe(auto& c) {
    c.field("sky", &SceneLook::sky_material)
        .field("fog", &SceneLook::fog)
        .field("fogColor", &SceneLook::fog_color)
        .field("fogDensity", &SceneLook::fog_density)
        .field("ambient", &SceneLook::ambient);
  }
  MaterialRef sky_material;
  bool fog = false;
  glm::vec4 fog_color{0.7f, 0.75f, 0.8f, 1.0f};
  float fog_density = 0.01f;
  glm::vec4 ambient{0.4f, 0.4f, 0.45f, 1.0f};
  void created() override;
};

// A visible mesh: a primitive ("box", "cylinder", "cone", "sphere", "plane", "capsule") or a mesh
// file in assets/meshes/ ("name.mesh"), scaled to `size`, drawn with its material (or color).
class MeshRenderer : public Component {
  BL_COMPONENT(MeshRenderer)
 public:
  static void describe(auto& c) {
    c.field("mesh", &MeshRenderer::mesh)
        .field("size", &MeshRenderer::size)
        .field("offset", &MeshRenderer::offset)
        .field("color", &MeshRenderer::color)
        .field("material", &MeshRenderer::material)
        .field("castShadows", &MeshRenderer::cast_shadows)
        .field("static", &MeshRenderer::is_static)
        .field("drawDistance", &MeshRenderer::draw_distance)
        .property("texture", [](const MeshRenderer& m) { return m.textures_json(); }).on_object()
        .property("textureOffset", [](const MeshRenderer& m) { return m.offsets_json(); }).on_object();
  }
  std::string mesh = "box";
  glm::vec3 size{1.0f};
  glm::vec3 offset{0.0f};
  glm::vec4 color{1.0f};
  MaterialRef material;
  bool cast_shadows = true;
  bool is_static = false;  // never moves: the renderer may batch it
  // Metres from the eye beyond which it is not drawn (0: at any distance). Small repeated props
  // (shop fronts, lamps) set one: they dissolve before it, over what stands behind them.
  float draw_distance = 0.0f;

  json textures_json() const;
  json offsets_json() const;
};

// How a camera sees: what a Camera sets, and what a view without one (a vehicle camera may have
// none) sees with.
struct Lens {
  float fov = 60.0f;  // vertical, degrees
  float near_plane = 0.1f;
  float far_plane = 1000.0f;
  glm::vec4 clear_color{0.5f, 0.7f, 0.9f, 1.0f};
};

class Camera : public Component {
  BL_COMPONENT(Camera)
 public:
  static void describe(auto& c) {
    c.field("fov", &Camera::fov).field("near", &Camera::near_plane).field("far", &Camera::far_plane)
        .field("depth", &Camera::depth).field("clearColor", &Camera::clear_color);
  }
  float fov = Lens{}.fov;
  float near_plane = Lens{}.near_plane;
  float far_plane = Lens{}.far_plane;
  int depth = 0;      // the active camera with the highest depth renders the view
  glm::vec4 clear_color = Lens{}.clear_color;

  Lens lens() const { return {fov, near_plane, far_plane, clear_color}; }
};

class Light : public Component {
  BL_COMPONENT(Light)
 public:
  static void describe(auto& c) {
    c.field("kind", &Light::type).field("color", &Light::color).field("intensity", &Light::intensity)
        .field("range", &Light::range).field("shadows", &Light::shadows);
  }
  std::string type = "directional";  // directional, point, spot (along the object's forward)
  glm::vec4 color{1.0f};
  float intensity = 1.0f;
  float range = 10.0f;
  bool shadows = false;
};

}  // namespace bl
