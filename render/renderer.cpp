#include "render/renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <random>
#include <tuple>

#include "platform/graphics/graphics.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "render/gfx/shader_sources.h"
#include "render/look/light_curves.h"
#include "render/gfx/skinning_shader.h"
#include "render/model/model_items.h"
#include "render/scene/draw_order.h"
#include "render/scene/frustum.h"
#include "render/scene/sky_look.h"

namespace bl::render {

namespace {

float luminance(glm::vec3 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Whether the item was drawn for `object` or something below it.
bool drawn_for(const DrawItem& item, const SceneObject* object) {
  const Component* source = component_registry().get(item.source);
  for (const SceneObject* o = source ? &source->object() : nullptr; o; o = o->parent())
    if (o == object) return true;
  return false;
}

// How dark the scene is (0 broad daylight .. 1 no sun at all): lit windows glow with it.
float darkness(const LightItem* sun) {
  if (!sun) return 1.0f;
  return 1.0f - std::clamp(luminance(sun->color), 0.0f, 1.0f);
}

}  // namespace

Renderer::Renderer(RenderSettings settings, const std::filesystem::path& assets_dir)
    : settings_(settings),
      assets_dir_(assets_dir),
      meshes_(assets_dir / "meshes"),
      textures_(assets_dir / "textures") {
  meshes_.models().set_image_sink(
      [this](const std::string& name, const GltfImage& im) {
        textures_.add(name, im.rgba.data(), im.width, im.height, im.repeat, im.nearest);
      });
}

Renderer::~Renderer() {
  if (sky_vao_) glDeleteVertexArrays(1, &sky_vao_);
  if (rain_vao_) glDeleteVertexArrays(1, &rain_vao_);
  if (rain_vbo_) glDeleteBuffers(1, &rain_vbo_);
}

std::string Renderer::init() {
  if (std::string e = lit_variants_.init(); !e.empty()) return e;
  if (std::string e = sky_variants_.init(); !e.empty()) return e;
  lit_ = &lit_variants_.get(lit_variants_.all());
  if (std::string e = depth_.build("depth", shaders::depth_vertex, shaders::depth_fragment); !e.empty()) return e;
  if (std::string e = rain_.build("rain", shaders::rain_vertex, shaders::rain_fragment); !e.empty()) return e;
  if (std::string e = particles_.init(); !e.empty()) return e;
  if (std::string e = edge_smoothing_.build("edge smoothing", shaders::edge_smoothing_vertex,
                                            shaders::edge_smoothing_fragment);
      !e.empty())
    return e;
  if (std::string e = skin_variants_.init(); !e.empty()) return e;
  if (std::string e = skin_depth_.build("skinned depth", shaders::skinned_vertex, shaders::depth_fragment); !e.empty())
    return e;
  skin_ = &skin_variants_.get(skin_variants_.all());
  joint_texture_ = std::make_unique<JointTexture>();
  shadow_stream_ = std::make_unique<PassStream>();
  main_stream_ = std::make_unique<PassStream>();
  mirror_stream_ = std::make_unique<PassStream>();
  glGenVertexArrays(1, &sky_vao_);
  // Rain: streaks at fixed random places in a box; the shader makes them fall and wrap.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  std::vector<float> rain;
  const int drops = 2500;
  for (int i = 0; i < drops; ++i) {
    float x = u(rng), y = u(rng), z = u(rng);
    rain.insert(rain.end(), {x, y, z, 0.0f, x, y, z, 1.0f});
  }
  rain_vertices_ = drops * 2;
  glGenVertexArrays(1, &rain_vao_);
  glBindVertexArray(rain_vao_);
  glGenBuffers(1, &rain_vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, rain_vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(rain.size() * sizeof(float)), rain.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, 4 * sizeof(float), (void*)(3 * sizeof(float)));
  glBindVertexArray(0);
  return {};
}

std::string Renderer::check_es_shaders() {
#ifndef __EMSCRIPTEN__
  if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility") && epoxy_gl_version() < 43)
    return "the driver cannot compile GLSL ES 3.00 in a desktop context";
#endif
  struct Src {
    const char* name;
    const char *vs, *fs;
  } all[] = {{"depth", shaders::depth_vertex, shaders::depth_fragment},
             {"skinned depth", shaders::skinned_vertex, shaders::depth_fragment},
             {"rain", shaders::rain_vertex, shaders::rain_fragment},
             {"edge smoothing", shaders::edge_smoothing_vertex, shaders::edge_smoothing_fragment}};
  for (const Src& s : all) {
    ShaderProgram p;
    if (std::string e = p.build(s.name, s.vs, s.fs, GlslDialect::es_300); !e.empty()) return e;
  }
  if (std::string e = lit_variants_.check(GlslDialect::es_300); !e.empty()) return e;
  if (std::string e = sky_variants_.check(GlslDialect::es_300); !e.empty()) return e;
  if (std::string e = skin_variants_.check(GlslDialect::es_300); !e.empty()) return e;
  return ParticlePass::check_es();
}

const GpuMesh& Renderer::gpu_mesh(const std::string& name) {
  auto it = gpu_meshes_.find(name);
  if (it != gpu_meshes_.end()) return *it->second;
  return *(gpu_meshes_[name] = std::make_unique<GpuMesh>(*meshes_.get(name)));
}

void Renderer::update_static_batches(const FrameScene& scene) {
  uint64_t sig = static_signature(scene.items);
  if (batches_built_ && sig == batch_signature_) return;
  batches_ = build_static_batches(scene.items, [&](const std::string& n) { return meshes_.get(n); },
                                  settings_.batch_cell);
  batch_meshes_.clear();
  for (const StaticBatch& b : batches_) batch_meshes_.push_back(std::make_unique<GpuMesh>(b.mesh));
  batch_signature_ = sig;
  batches_built_ = true;
}

std::optional<GLuint> Renderer::mirror_texture() const {
  if (!mirror_drawn_) return std::nullopt;
  return mirror_.texture();
}

void Renderer::count_draw(size_t triangles, size_t instances) {
  ++stats_.draw_calls;
  stats_.triangles += int(triangles * instances);
  stats_.instances += int(instances);
}

void Renderer::render(Runtime& runtime, const std::optional<View>& view, int w, int h) {
  stats_ = {};
  mirror_drawn_ = false;
  if (view) people_.set_eye(view->eye);
  FrameScene scene = gather_scene(runtime, &people_);
  expand_models(scene.items, meshes_.models(), model_scratch_);
  stats_.characters = scene.characters;
  last_view_ = {view, w, h};
  update_static_batches(scene);
  stats_.static_batches = int(batches_.size());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  if (!view) {
    // No camera: nothing of the world to show, only the UI on a dark backdrop.
    glClearColor(0.05f, 0.06f, 0.08f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    last_items_.clear();
    last_skinned_.clear();
    return;
  }
  const LightItem* sun = find_sun(scene);
  raining_ = scene.rain;
  last_sun_ = sun ? std::optional<glm::vec3>(glm::normalize(sun->direction)) : std::nullopt;
  shadow_ready_ = false;
  const int shadow_width = settings_.shadow_map_size + near_texels(), shadow_height = settings_.shadow_map_size;
  if (settings_.shadows && sun && sun->shadows && shadow_map_.resize(shadow_width, shadow_height) &&
      static_shadow_.resize(shadow_width, shadow_height)) {
    shadow_pass(scene, *sun, *view);
    shadow_ready_ = true;
  }
  if (view->cockpit && settings_.rear_mirror && mirror_.resize(settings_.mirror_width, settings_.mirror_height)) {
    View rear = view->rear_view();
    rear.far_plane = std::min(rear.far_plane, 250.0f);
    mirror_.bind();
    draw_view(scene, rear, settings_.mirror_width, settings_.mirror_height, *mirror_stream_, true);
    mirror_drawn_ = true;
    ++stats_.views;
  }
  const bool smooth = settings_.fxaa && scene_target_.resize(w, h);
  if (smooth) {
    scene_target_.bind();
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
  }
  draw_view(scene, *view, w, h, *main_stream_, false);
  if (smooth) draw_edge_smoothing(w, h);
  ++stats_.views;
  last_items_ = std::move(scene.items);
  last_skinned_.clear();
  for (const SkinnedItem& it : scene.skinned) {
    SkinnedBounds& b = last_skinned_.emplace_back();
    b.source = it.source;
    b.lo = b.hi = it.center;
    const size_t n = it.look->skin_of().joints.size();
    for (size_t j = 0; j < n; ++j) {
      // A joint matrix carries the rest pose: where it puts its joint's rest place is the joint.
      const glm::vec3 rest = glm::vec3(glm::inverse(it.look->skin_of().inverse_bind[j])[3]);
      const glm::vec3 p(scene.joint_palette[it.first_joint + j] * glm::vec4(rest, 1.0f));
      b.lo = glm::min(b.lo, p - 0.12f);
      b.hi = glm::max(b.hi, p + 0.12f);
    }
  }
}

bool Renderer::drawn_bounds(const SceneObject& object, glm::vec3& lo, glm::vec3& hi) {
  bool any = false;
  for (const SkinnedBounds& b : last_skinned_) {
    DrawItem probe;
    probe.source = b.source;
    if (!drawn_for(probe, &object)) continue;
    lo = any ? glm::min(lo, b.lo) : b.lo;
    hi = any ? glm::max(hi, b.hi) : b.hi;
    any = true;
  }
  for (const DrawItem& it : last_items_) {
    if (!drawn_for(it, &object)) continue;
    glm::vec3 mlo, mhi;
    meshes_.get(it.mesh)->bounds(mlo, mhi);
    for (int corner = 0; corner < 8; ++corner) {
      glm::vec3 local(corner & 1 ? mhi.x : mlo.x, corner & 2 ? mhi.y : mlo.y, corner & 4 ? mhi.z : mlo.z);
      glm::vec3 p(it.model * glm::vec4(local, 1.0f));
      lo = any ? glm::min(lo, p) : p;
      hi = any ? glm::max(hi, p) : p;
      any = true;
    }
  }
  return any;
}

const SurfaceLook& Renderer::surface(const std::string& material) {
  auto it = surfaces_.find(material);
  if (it == surfaces_.end()) it = surfaces_.emplace(material, surface_look(material)).first;
  return it->second;
}

void Renderer::set_frame_uniforms(ShaderProgram& lit) {
  lit.use();
  if (std::find(lit_ready_.begin(), lit_ready_.end(), &lit) != lit_ready_.end()) return;
  frame_uniforms_(lit);
  lit_ready_.push_back(&lit);
}

unsigned Renderer::shadow_reach_feature(const glm::vec3& lo, const glm::vec3& hi) const {
  if (!shadow_ready_) return 0u;
  const ShadowCascade& near = cascades_[kNearCascade];
  if (near.texels <= 0) return shaders::kLitShadowFar;
  switch (shadow_reach(near.place, near.texels, kCascadeEdgeTexels, lo, hi)) {
    case ShadowReach::near: return shaders::kLitShadowNear;
    case ShadowReach::far: return shaders::kLitShadowFar;
    case ShadowReach::both: break;
  }
  return 0u;
}

void Renderer::set_material(const std::string& name, const LightItem* sun, float draw_distance, unsigned shadow_reach) {
  const SurfaceLook& look = surface(name);
  const float wet = raining_ && look.paved ? 1.0f : 0.0f;
  const bool mirrors = look.reflectance > 0.0f || wet > 0.0f;
  // First: loading a texture binds it to the active unit, which must not be the shadow map's.
  glActiveTexture(GL_TEXTURE0);
  glm::vec2 offset(0.0f);
  GLuint tex = textures_.white();
  float emission = 0.0f;
  glm::vec4 glow(0.0f);
  // A ground material (a `_DirtTex` beside its grass, and a `_RockTex` where it has steep faces)
  // blends its textures by slope and noise.
  GLuint dirt = 0, rock = 0;
  if (!name.empty()) {
    const Material& m = material(name);
    auto t = m.textures.find("_MainTex");
    if (t != m.textures.end()) tex = textures_.get(t->second);
    if (auto d = m.textures.find("_DirtTex"); d != m.textures.end()) {
      dirt = textures_.get(d->second);
      if (auto r = m.textures.find("_RockTex"); r != m.textures.end()) rock = textures_.get(r->second);
    }
    auto o = m.offsets.find("_MainTex");
    if (o != m.offsets.end()) offset = o->second;
    // Lit windows and lamps: a little glow by day, their full colour at night.
    if (m.emissive) {
      emission = 0.35f + 0.65f * darkness(sun);
      // A model's glow colour is often dim (a window's warm light): it shows as lit at any level.
      glm::vec3 c = m.emission.value_or(glm::vec3(m.color));
      float peak = std::max({c.r, c.g, c.b});
      if (m.emission && peak > 0.0f) c *= std::max(peak, 0.8f) / peak;
      // Untextured: the whole surface is the lamp; textured: only its bright texels.
      if (tex == textures_.white()) glow = glm::vec4(srgb_to_linear(glm::clamp(c, 0.0f, 1.0f)), 1.0f);
    }
  }
  if (dirt) {  // units past the shadow map's (1) and the people's joints (2)
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, dirt);
    if (rock) {
      glActiveTexture(GL_TEXTURE4);
      glBindTexture(GL_TEXTURE_2D, rock);
    }
    glActiveTexture(GL_TEXTURE0);
  }
  glBindTexture(GL_TEXTURE_2D, tex);
  // A plain colour draws without sampling: the white texel would cost a filtered read a pixel.
  const bool textured = tex != textures_.white();
  // The surfaces and the cascades' reads combine as shaders::lit_variant_drawn says (keep the two alike).
  lit_ = &lit_variants_.get(lit_features_ | (mirrors ? shaders::kLitMirror : 0u) |
                            (dirt ? shaders::kLitTerrain | (rock ? shaders::kLitRock : 0u)
                                  : textured ? shaders::kLitTexture : 0u) | shadow_reach);
  set_frame_uniforms(*lit_);
  if (dirt) {
    lit_->set("u_dirt", 3);
    lit_->set("u_rock", 4);
    lit_->set("u_worn", look.worn ? 1.0f : 0.0f);
  }
  lit_->set("u_uv_offset", offset);
  lit_->set("u_emission", emission);
  lit_->set("u_glow", glow);
  lit_->set("u_reflect", std::max(look.reflectance, wet * kWetRoadReflectance));
  lit_->set("u_wet", wet);
  lit_->set("u_fade_end", draw_distance);
  lit_->set("u_fade_width", draw_distance * kDissolveShare);
}

namespace {
// Fog takes the colour of the sky's horizon, so the distance fades into the sky at night and in the
// rain alike; a scene without a sky material keeps its own fog colour.
glm::vec3 fog_colour(const SkyState& state, const FrameLight& light) {
  return state.sky ? light.sky_horizon : scene_light_for_display(glm::vec3(state.fog_color), light.exposure);
}

SkyLook current_sky_look() { return sky().sky ? sky_look(*sky().sky.get()) : day_sky(); }

// How bright this weather's sky is against the day's: the ambient and the lamps follow it.
float sky_light_of(const SkyLook& look) {
  return sky().sky ? std::clamp(luminance(look.horizon) / luminance(day_sky().horizon), 0.35f, 1.0f) : 1.0f;
}

FrameLight light_of_frame(const LightItem* sun) {
  SkyLook look = current_sky_look();
  return frame_light(look, glm::vec3(sky().ambient), sky_light_of(look), sun ? sun->color : glm::vec3(0.0f));
}
}  // namespace

void Renderer::draw_sky(const View& view, const glm::mat4& view_proj, const LightItem* sun) {
  SkyLook look = sky_look(*sky().sky.get());  // drawn only with a sky material
  const FrameLight light = light_of_frame(sun);
  const bool sun_disc = look.sun && sun;
  ShaderProgram& program = sky_variants_.get((sun_disc ? shaders::kSkySun : 0u) | (look.stars ? shaders::kSkyStars : 0u));
  program.use();
  program.set("u_inverse_view_proj", glm::inverse(view_proj));
  program.set("u_top", light.sky_top);
  program.set("u_horizon", light.sky_horizon);
  program.set("u_ground", light.sky_ground);
  program.set("u_sun_direction", sun ? glm::normalize(sun->direction) : glm::vec3(0, -1, 0));
  program.set("u_sun_light", light.sun_disc);
  program.set("u_stars", look.stars ? 1.0f : 0.0f);
  program.set("u_clouds", glm::vec4(light.cloud, look.cloud_cover));
  program.set("u_time", float(rt().unscaled_time()));
  program.set("u_exposure", light.exposure);
  const SkyState& s = sky();
  program.set("u_fog", s.fog ? glm::vec4(fog_colour(s, light), 1.0f) : glm::vec4(0.0f));
  glDepthMask(GL_FALSE);  // the depth test (LEQUAL against the cleared far plane) stays on
  glBindVertexArray(sky_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  count_draw(1, 1);
  glDepthMask(GL_TRUE);
}

void Renderer::draw_rain(const View& view, const glm::mat4& view_proj) {
  rain_.use();
  rain_.set("u_view_proj", view_proj);
  rain_.set("u_camera", view.eye);
  rain_.set("u_box", glm::vec3(36.0f, 22.0f, 36.0f));
  rain_.set("u_time", float(rt().unscaled_time()));
  rain_.set("u_color", glm::vec4(0.75f, 0.8f, 0.88f, 0.55f));
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glBindVertexArray(rain_vao_);
  glDrawArrays(GL_LINES, 0, rain_vertices_);
  count_draw(0, 1);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void Renderer::draw_edge_smoothing(int w, int h) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  edge_smoothing_.use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, scene_target_.texture());
  edge_smoothing_.set("u_scene", 0);
  edge_smoothing_.set("u_texel", glm::vec2(1.0f / float(std::max(w, 1)), 1.0f / float(std::max(h, 1))));
  glBindVertexArray(sky_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  count_draw(1, 1);
  glBindVertexArray(0);
}

void Renderer::draw_view(const FrameScene& scene, const View& view, int w, int h, PassStream& s, bool mirror) {
  const float aspect = h > 0 ? float(w) / float(h) : 1.0f;
  const glm::mat4 view_proj = view.projection(aspect) * view.view_matrix();
  const Frustum frustum = Frustum::from(view_proj);
  const LightItem* sun = find_sun(scene);

  glClearColor(view.clear.r, view.clear.g, view.clear.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  gather_instances(scene, view, frustum, s, mirror);
  set_lights(scene, view, view_proj, sun);
  draw_lit(frustum, view, s, sun, Layer::opaque);
  draw_skinned(scene, view, frustum, mirror);
  // The sky after the opaque world and at the far plane: it shades only the pixels nothing covers.
  if (sky().sky) draw_sky(view, view_proj, sun);
  draw_lit(frustum, view, s, sun, Layer::transparent);
  if (scene.rain && !mirror) draw_rain(view, view_proj);
  if (!mirror) {
    stats_.particles = particles_.draw(particles(), rt().time(), view_proj, view.eye);
    if (stats_.particles > 0) count_draw(2, size_t(stats_.particles));
  }
  glBindVertexArray(0);
}

void Renderer::gather_instances(const FrameScene& scene, const View& view, const Frustum& frustum, PassStream& s,
                                bool mirror) {
  s.instances.assign(1, Instance{});  // instance 0 draws the static batches as they are
  s.groups.clear();
  s.nearest.clear();
  struct Seen {
    const DrawItem* item;
    const GpuMesh* mesh;
    float distance;  // from the eye to the mesh's bounding sphere
    glm::vec3 centre;
    float radius;
  };
  std::vector<Seen> items;
  // The mirror looks back from the driver's seat: through the bus, not at its own seats and walls.
  // In the cockpit the player is the driver, so the one sitting at the wheel is not drawn.
  SceneObject* followed = ObjectRef(view.follows).get();
  const SceneObject* own_bus = mirror ? followed : nullptr;
  const SceneObject* own_seat = view.cockpit && followed ? followed->find_in_children("DriverSeat") : nullptr;
  // From the driver's eyes the windscreen's tint covered only the middle of the view, a grey slab.
  const SceneObject* own_glass = view.cockpit && followed ? followed->find_in_children("Windscreen") : nullptr;
  const GpuMesh* last_mesh = nullptr;
  const std::string* last_name = nullptr;
  for (const DrawItem& it : scene.items) {
    if (batched(it) || it.color.a <= 0.0f) continue;
    if (own_bus && drawn_for(it, own_bus)) continue;
    if (own_seat && drawn_for(it, own_seat)) continue;
    if (own_glass && drawn_for(it, own_glass)) continue;
    // Runs of one mesh are common (a model's copies, a crowd): look the name up once a run.
    if (!last_name || *last_name != it.mesh) {
      last_mesh = &gpu_mesh(it.mesh);
      last_name = &it.mesh;
    }
    const GpuMesh& m = *last_mesh;
    glm::vec3 c(it.model * glm::vec4(m.center(), 1.0f));
    float scale = std::max({glm::length(glm::vec3(it.model[0])), glm::length(glm::vec3(it.model[1])),
                            glm::length(glm::vec3(it.model[2]))});
    const float radius = m.radius() * scale;
    if (beyond_draw_distance(view.eye, c, radius, it.draw_distance) || !frustum.sphere_visible(c, radius)) continue;
    items.push_back({&it, &m, std::max(glm::length(c - view.eye) - radius, 0.0f), c, radius});
  }
  // Grouped by layer, material, mesh and draw distance; near to far within a group, so the depth
  // test rejects what its own nearer copies hide.
  auto key = [](const Seen& d) {
    return std::make_tuple(d.item->color.a < 0.999f, std::cref(d.item->material), d.mesh, d.item->draw_distance,
                           d.distance);
  };
  std::sort(items.begin(), items.end(), [&](const Seen& a, const Seen& b) { return key(a) < key(b); });
  for (const Seen& seen : items) {
    const DrawItem* it = seen.item;
    bool transparent = it->color.a < 0.999f;
    if (s.groups.empty() || s.groups.back().mesh != seen.mesh || s.groups.back().material != it->material ||
        s.groups.back().transparent != transparent || s.groups.back().draw_distance != it->draw_distance) {
      s.groups.push_back({seen.mesh, it->material, transparent, s.instances.size(), 0, it->draw_distance,
                          seen.centre - seen.radius, seen.centre + seen.radius});
      s.nearest.push_back(seen.distance);
    }
    s.groups.back().lo = glm::min(s.groups.back().lo, seen.centre - seen.radius);
    s.groups.back().hi = glm::max(s.groups.back().hi, seen.centre + seen.radius);
    s.instances.push_back({it->model, it->color});
    ++s.groups.back().count;
  }
  // Opaque groups near to far by their nearest copy (the sort put it first in each group).
  std::vector<size_t> order(s.groups.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (s.groups[a].transparent != s.groups[b].transparent) return !s.groups[a].transparent;
    return !s.groups[a].transparent && s.nearest[a] < s.nearest[b];
  });
  std::vector<Group> sorted;
  sorted.reserve(order.size());
  for (size_t i : order) sorted.push_back(s.groups[i]);
  s.groups.swap(sorted);
  s.stream.upload(s.instances);
}

void Renderer::set_lights(const FrameScene& scene, const View& view, const glm::mat4& view_proj, const LightItem* sun) {
  const SkyState& sky_state = sky();
  const float sky_light = sky_light_of(current_sky_look());
  const FrameLight light = light_of_frame(sun);
  std::vector<const LightItem*> lamps;
  for (const LightItem& l : scene.lights)
    if (l.type != LightType::directional) lamps.push_back(&l);
  std::sort(lamps.begin(), lamps.end(), [&](const LightItem* a, const LightItem* b) {
    return glm::length(a->position - view.eye) - a->range < glm::length(b->position - view.eye) - b->range;
  });
  if (lamps.size() > size_t(shaders::kMaxLights)) lamps.resize(size_t(shaders::kMaxLights));
  glm::vec4 pos[shaders::kMaxLights], col[shaders::kMaxLights], dir[shaders::kMaxLights];
  // Lamps and headlights light the scene after dark, a little in the rain, not at all by day.
  const float lamp_share = std::clamp((1.0f - sky_light) / 0.65f, 0.0f, 1.0f);
  if (lamp_share <= 0.0f) lamps.clear();
  for (size_t i = 0; i < lamps.size(); ++i) {
    pos[i] = glm::vec4(lamps[i]->position, lamps[i]->range);
    col[i] = glm::vec4(lamps[i]->color * lamp_share, lamps[i]->type == LightType::spot ? 2.0f : 1.0f);
    dir[i] = glm::vec4(lamps[i]->direction, 0.0f);
  }
  stats_.lights = int(lamps.size()) + (sun ? 1 : 0);

  const bool fog = sky_state.fog && sky_state.fog_density > 0.0f;
  lit_features_ = (shadow_ready_ ? shaders::kLitShadows : 0u) | (lamps.empty() ? 0u : shaders::kLitLamps) |
                  (fog ? shaders::kLitFog : 0u);
  const glm::vec4 fog_uniform =
      sky_state.fog ? glm::vec4(fog_colour(sky_state, light), sky_state.fog_density) : glm::vec4(0.0f);
  const std::vector<glm::vec4> lamp_pos(pos, pos + lamps.size()), lamp_col(col, col + lamps.size()),
      lamp_dir(dir, dir + lamps.size());
  const ShadowLookup shadow = shadow_lookup(cascades_[kFarCascade].place, cascades_[kFarCascade].texels,
                                            cascades_[kNearCascade].place, cascades_[kNearCascade].texels,
                                            kCascadeEdgeTexels);
  const float depth_per_metre = 1.0f / (kShadowFar - kShadowNear);
  const glm::vec3 sun_direction = sun ? glm::normalize(sun->direction) : glm::vec3(0, -1, 0);
  const glm::vec3 sun_color = sun ? sun->color : glm::vec3(0.0f);
  const glm::vec3 eye = view.eye;
  frame_uniforms_ = [=](ShaderProgram& lit) {
    lit.set("u_view_proj", view_proj);
    lit.set("u_light_view_proj", shadow.world_to_far);
    lit.set("u_texture", 0);
    lit.set("u_shadow_map", 1);
    lit.set("u_shadow_depth_per_metre", depth_per_metre);
    lit.set("u_shadow_far_clamp", shadow.far_clamp);
    lit.set("u_shadow_near_box", shadow.near_box);
    lit.set("u_shadow_near", shadow.near_from_far);
    lit.set("u_sun_direction", sun_direction);
    lit.set("u_sun_color", sun_color);
    lit.set("u_ambient_up", light.ambient_up);
    lit.set("u_ambient_down", light.ambient_down);
    lit.set("u_sky_top", light.sky_top);
    lit.set("u_sky_horizon", light.sky_horizon);
    lit.set("u_sky_ground", light.sky_ground);
    lit.set("u_exposure", light.exposure);
    lit.set("u_camera", eye);
    lit.set("u_fog", fog_uniform);
    lit.set("u_light_count", int(lamp_pos.size()));
    if (!lamp_pos.empty()) {
      lit.set_array("u_light_position[0]", lamp_pos.data(), int(lamp_pos.size()));
      lit.set_array("u_light_color[0]", lamp_col.data(), int(lamp_col.size()));
      lit.set_array("u_light_direction[0]", lamp_dir.data(), int(lamp_dir.size()));
    }
  };
  lit_ready_.clear();
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadow_map_.texture());
  lit_ = &lit_variants_.get(lit_features_);
  set_frame_uniforms(*lit_);
  // The skinned people share the lit program's lighting (untextured, mirroring nothing).
  skin_ = &skin_variants_.get(lit_features_);
}

void Renderer::draw_lit(const Frustum& frustum, const View& view, const PassStream& s, const LightItem* sun,
                        Layer layer) {
  lit_ = nullptr;  // the sky's program may be in use: the first material binds the lit one again
  // The scene is left-handed: seen from the front, triangles run clockwise on the screen.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  // Near to far: first the moving things and the props (the bus in front of the camera, the shop
  // fronts before the walls they stand on), then the batches.
  auto draw_group = [&](const Group& g) {
    if (g.transparent) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    set_material(g.material, sun, g.draw_distance, shadow_reach_feature(g.lo, g.hi));
    g.mesh->draw_instances(s.stream.buffer(), g.first, g.count);
    count_draw(g.mesh->index_count() / 3, g.count);
  };
  for (const Group& g : s.groups)
    if (g.transparent == (layer == Layer::transparent)) draw_group(g);
  if (layer == Layer::opaque) {
    std::vector<OrderedBox> boxes;
    std::vector<size_t> seen;
    for (size_t i = 0; i < batches_.size(); ++i) {
      if (!frustum.box_visible(batches_[i].lo, batches_[i].hi)) continue;
      boxes.push_back({batches_[i].lo, batches_[i].hi});
      seen.push_back(i);
    }
    for (size_t k : opaque_order(boxes, view.eye)) {
      const size_t i = seen[k];
      set_material(batches_[i].material, sun, 0.0f, shadow_reach_feature(batches_[i].lo, batches_[i].hi));
      batch_meshes_[i]->draw_instances(s.stream.buffer(), 0, 1);
      count_draw(batch_meshes_[i]->index_count() / 3, 1);
    }
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
}

}  // namespace bl::render
