#pragma once
// The 3D renderer: the sun's shadow cascades, the sky, the scene's meshes (static ones merged into
// batches, the rest instanced), lights, fog and rain, and the rear-view mirror in the cockpit.
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/gfx/gpu_mesh.h"
#include "render/gfx/render_targets.h"
#include "render/gfx/shader.h"
#include "render/gfx/shader_sources.h"
#include "render/gfx/shader_variants.h"
#include "render/gfx/skinned_mesh.h"
#include "render/gfx/skinning_shader.h"
#include "render/gfx/textures.h"
#include "render/look/frame_light.h"
#include "render/look/surface_look.h"
#include "render/mesh/mesh_library.h"
#include "render/particles/particle_pass.h"
#include "render/rig/person_model.h"
#include "render/scene/frame_scene.h"
#include "render/scene/frustum.h"
#include "render/scene/static_batches.h"
#include "render/scene/view.h"
#include "render/shadows/cascades.h"
#include "render/shadows/dirty_tiles.h"

namespace bl {
class Runtime;
class SceneObject;
}

namespace bl::render {

struct RenderSettings {
  bool shadows = true;
  int shadow_map_size = 2048;
  float shadow_distance = 90.0f;  // metres of the view that get sun shadows
  bool near_shadows = true;       // a second, sharp cascade round what the camera looks at
  bool rear_mirror = true;        // the cockpit's rear-view mirror (a second, smaller render)
  int mirror_width = 512, mirror_height = 160;
  bool fxaa = false;              // smooth edges with a pass of its own (a window without multisampling)
  float batch_cell = 150.0f;      // metres: static geometry is merged per ground cell of this size
};

// What the last frame cost, for the debug overlay and the draw-call checks.
struct RenderStats {
  int draw_calls = 0;   // every draw call of the frame: shadow, sky, meshes, rain, mirror
  int triangles = 0;
  int instances = 0;
  int static_batches = 0;
  int views = 0;        // 1, or 2 with the mirror
  int lights = 0;
  int characters = 0;
  int static_shadow_draws = 0;  // how many cascades' static casters had to be drawn again
  int particles = 0;            // sparks and dust drawn in the main view
};

// The main view as the last frame drew it.
struct DrawnView {
  std::optional<View> view;  // none: no camera was active, the picture was cleared
  int width = 0, height = 0;
  float aspect() const { return height > 0 ? float(width) / float(height) : 1.0f; }
};

class Renderer {
 public:
  Renderer(RenderSettings settings, const std::filesystem::path& assets_dir);
  ~Renderer();
  // Compiles the shaders; returns an error text or empty. Needs a current GL context.
  std::string init();
  // Compiles every shader as GLSL ES 3.00 as well (where the driver can), returning an error or empty.
  std::string check_es_shaders();

  // Draws the scene from `view` into the default framebuffer (w x h), or clears it when no
  // camera is active.
  void render(Runtime& runtime, const std::optional<View>& view, int w, int h);

  const RenderStats& stats() const { return stats_; }
  const DrawnView& last_view() const { return last_view_; }
  // The way the last frame's sunlight travelled, if it had a sun.
  std::optional<glm::vec3> last_sun_direction() const { return last_sun_; }
  // The world-space bounds of what the last frame drew of `object` and everything below it;
  // false when it drew nothing of it.
  bool drawn_bounds(const SceneObject& object, glm::vec3& lo, glm::vec3& hi);
  // The mirror's image from the last frame, if the mirror was drawn.
  std::optional<GLuint> mirror_texture() const;
  TextureCache& textures() { return textures_; }
  RenderSettings& settings() { return settings_; }

 private:
  struct Group {
    const GpuMesh* mesh;
    std::string material;
    bool transparent;
    size_t first, count;
    float draw_distance = 0.0f;  // its instances dissolve towards it (0: drawn at any distance)
    glm::vec3 lo{0.0f}, hi{0.0f};  // round its instances' bounding spheres
  };
  struct PassStream {
    InstanceStream stream;
    std::vector<Instance> instances;
    std::vector<Group> groups;
    std::vector<float> nearest;  // while gathering: each group's nearest copy, metres from the eye
  };

  const GpuMesh& gpu_mesh(const std::string& name);
  void update_static_batches(const FrameScene& scene);
  // The sun's shadow cascades (render/shadows/sun_shadows.cpp).
  void shadow_pass(const FrameScene& scene, const LightItem& sun, const View& view);
  // One cascade's square: its static casters when they changed, this frame's moving ones over them.
  // Scissors the draws into a cascade's square to what may hold casters (the scissor test on).
  void keep_ring_clear(int index);
  // The near square's side: beside the far one in the maps.
  int near_texels() const { return settings_.near_shadows ? std::min(settings_.shadow_map_size, kNearTexels) : 0; }
  void draw_cascade(const FrameScene& scene, int index, const std::vector<const DrawItem*>& moving,
                    const std::vector<const DrawItem*>& props, bool redraw_static);
  // The skinned people whose shadow falls in `frustum` (and not `skip`) into the bound square,
  // marking what they cover.
  void draw_skinned_shadows(const FrameScene& scene, const Frustum& frustum, const glm::mat4& view_proj,
                            DirtyTiles& covered, float texels_per_metre,
                            const std::function<bool(const glm::vec3&, float)>& skip);
  // One view: the sky, then the moving things in view gathered into the pass's stream, the lights
  // set, and the static batches and the gathered groups drawn lit.
  void draw_view(const FrameScene& scene, const View& view, int w, int h, PassStream& stream, bool mirror);
  void gather_instances(const FrameScene& scene, const View& view, const Frustum& frustum, PassStream& stream,
                        bool mirror);
  // The sun, the ambient the sky gives, fog and the nearest lamps and headlights.
  void set_lights(const FrameScene& scene, const View& view, const glm::mat4& view_proj, const LightItem* sun);
  enum class Layer { opaque, transparent };
  void draw_lit(const Frustum& frustum, const View& view, const PassStream& stream, const LightItem* sun,
                Layer layer);
  // The skinned people in view: their joint matrices into the joint texture, one instanced draw a
  // look (render/skinned_people.cpp).
  void draw_skinned(const FrameScene& scene, const View& view, const Frustum& frustum, bool mirror);
  // Sorts the people by look and hands each one's joints to the skinning shaders as a row of the
  // joint texture (unit 2); then one instanced draw a look, `tint` giving each look its colour.
  void upload_joint_rows(const FrameScene& scene, std::vector<const SkinnedItem*>& people);
  void draw_people_by_look(const std::vector<const SkinnedItem*>& people, ShaderProgram& program, bool tint);
  void draw_sky(const View& view, const glm::mat4& view_proj, const LightItem* sun);
  void draw_rain(const View& view, const glm::mat4& view_proj);
  // The picture drawn into scene_target_, smoothed into the window.
  void draw_edge_smoothing(int w, int h);
  // Puts the lit variant for a material in use (with the mirror for glass, water and wet roads),
  // its frame's uniforms set, and sets the material's own.
  void set_material(const std::string& material, const LightItem* sun, float draw_distance = 0.0f,
                    unsigned shadow_reach = 0);
  // The lit variant's shadow feature for a draw within this world box (render/shadows/cascades.h).
  unsigned shadow_reach_feature(const glm::vec3& lo, const glm::vec3& hi) const;
  void set_frame_uniforms(ShaderProgram& lit);
  const SurfaceLook& surface(const std::string& material);
  void count_draw(size_t triangles, size_t instances);

  RenderSettings settings_;
  std::filesystem::path assets_dir_;
  MeshLibrary meshes_;
  TextureCache textures_;
  // The lit and sky shaders in the variants views need (shaders::LitFeature, SkyFeature); lit_ is
  // the one this view draws with.
  ShaderVariants lit_variants_{"lit", shaders::lit_vertex, shaders::lit_fragment, shaders::kLitFeatureNames,
                              shaders::lit_variant_drawn};
  ShaderVariants sky_variants_{"sky", shaders::sky_vertex, shaders::sky_fragment, shaders::kSkyFeatureNames};
  ShaderProgram* lit_ = nullptr;
  ShaderProgram depth_, rain_, edge_smoothing_;
  ParticlePass particles_;
  // What set_lights() chose for the view: the variant's features, and the uniforms every lit
  // variant the view draws with gets (set once a view on each).
  unsigned lit_features_ = 0;
  std::function<void(ShaderProgram&)> frame_uniforms_;
  std::vector<ShaderProgram*> lit_ready_;
  std::map<std::string, SurfaceLook> surfaces_;  // by material name
  // The skinned people: their own vertex shader before the lit fragment shader, in the lit
  // program's variants (skin_ is the one this view draws with).
  ShaderVariants skin_variants_{"skinned", shaders::skinned_vertex, shaders::lit_fragment, shaders::kLitFeatureNames};
  ShaderProgram* skin_ = nullptr;
  std::map<const PersonLook*, std::unique_ptr<GpuSkinnedMesh>> skinned_meshes_;
  std::unique_ptr<JointTexture> joint_texture_;
  std::vector<glm::mat4> joint_rows_;
  struct SkinnedBounds {
    SlotId source;
    glm::vec3 lo, hi;
  };
  std::vector<SkinnedBounds> last_skinned_;  // what the last frame skinned, for drawn_bounds()
  std::map<std::string, std::unique_ptr<GpuMesh>> gpu_meshes_;
  std::vector<StaticBatch> batches_;
  std::vector<std::unique_ptr<GpuMesh>> batch_meshes_;
  uint64_t batch_signature_ = 0;
  bool batches_built_ = false;
  std::unique_ptr<PassStream> shadow_stream_, main_stream_, mirror_stream_;
  // The sun's shadow cascades (render/shadows/cascades.h), squares side by side in the maps below:
  // the far one over the whole shadowed distance, the near one sharp round what the camera looks at.
  static constexpr int kFarCascade = 0, kNearCascade = 1, kCascades = 2;
  // Each square moves on in steps of this share of its side (a power of two: whole texels).
  static constexpr int kFarSnapSteps = 8, kNearSnapSteps = 4;
  // The near square keeps this many metres round a point this far ahead of the eye, this many
  // texels a side: about 2.3 cm a texel, where the far one has 5 cm.
  static constexpr float kNearReach = 9.0f, kNearAhead = 12.0f;
  static constexpr int kNearTexels = 1024;
  static constexpr float kCascadeEdgeTexels = 1.5f;
  struct StaticShadowKey {
    glm::vec3 centre, sun;
    int size;
    float extent;
    uint64_t batches;
    bool operator==(const StaticShadowKey&) const = default;
  };
  struct ShadowCascade {
    CascadePlacement place;
    int x = 0, texels = 0;  // its square in the maps: from (x, 0), this many texels a side
    std::optional<StaticShadowKey> static_key;     // what its square of static_shadow_ shows
    std::vector<DirtyTiles::Run> moving_covered;  // where the moving casters drew into its square of shadow_map_ (its own texels)
  };
  std::array<ShadowCascade, kCascades> cascades_;
  // What the lit pass reads: the static casters' depth with this frame's moving casters over it.
  ShadowMap shadow_map_;
  // The static casters' depth alone, a cascade's square drawn again only when what it shows changes.
  ShadowMap static_shadow_;
  ShaderProgram skin_depth_;  // the skinned people's bodies into the shadow maps
  ColorTarget mirror_;
  ColorTarget scene_target_;  // the main view before its edges are smoothed
  bool mirror_drawn_ = false;
  bool shadow_ready_ = false;
  bool raining_ = false;  // the rain effect is on: paved roads are wet
  GLuint sky_vao_ = 0, rain_vao_ = 0, rain_vbo_ = 0;
  int rain_vertices_ = 0;
  RenderStats stats_;
  DrawnView last_view_;
  std::optional<glm::vec3> last_sun_;
  std::vector<DrawItem> last_items_;  // what the last frame gathered, for drawn_bounds()
  std::vector<DrawItem> model_scratch_;
  PersonModels people_{meshes_.models()};
};

}  // namespace bl::render
