// The sun's shadow pass of the Renderer: one shadow map that the lit pass reads with one tap, holding
// the static casters' depth with the moving casters drawn over it.
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

#include "render/renderer.h"
#include "render/shadows/dirty_tiles.h"

namespace bl::render {

void Renderer::shadow_pass(const FrameScene& scene, const LightItem& sun, const View& view) {
  // The shadowed square is one snap step wider than the shadowed distance, so its centre can stay
  // put while the camera moves within a step: the static casters' depth is then drawn once per
  // step, into a map of their own. A step is a whole number of texels, so the shadows do not crawl
  // when the square moves on.
  const int size = settings_.shadow_map_size;
  const float extent = settings_.shadow_distance * float(kShadowSnapSteps) / float(kShadowSnapSteps - 1);
  const float step = extent / float(kShadowSnapSteps);
  const glm::vec3 dir = glm::normalize(sun.direction);
  const glm::vec3 center = view.eye + view.forward() * (settings_.shadow_distance * 0.4f);
  const glm::vec3 up = std::abs(dir.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::mat4 sun_axes = glm::lookAtLH(glm::vec3(0.0f), dir, up);
  const glm::vec3 c(sun_axes * glm::vec4(center, 1.0f));
  const glm::vec3 snapped = glm::round(c / step) * step;
  const glm::mat4 light_view =
      glm::translate(glm::mat4(1.0f), glm::vec3(-snapped.x, -snapped.y, kShadowEyeDistance - snapped.z)) * sun_axes;
  const glm::mat4 proj =
      glm::orthoLH_NO(-extent * 0.5f, extent * 0.5f, -extent * 0.5f, extent * 0.5f, kShadowNear, kShadowFar);
  light_view_proj_ = proj * light_view;
  const Frustum frustum = Frustum::from(light_view_proj_);
  const float texels_per_metre = float(size) / extent;

  glDisable(GL_SCISSOR_TEST);  // it would clip the copies
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  depth_.use();
  depth_.set("u_view_proj", light_view_proj_);

  PassStream& s = *shadow_stream_;
  s.instances.assign(1, Instance{});
  s.groups.clear();
  DirtyTiles covered(size);
  const StaticShadowKey key{snapped, dir, size, extent, batch_signature_};
  const bool redraw_static = !static_shadow_key_ || !(*static_shadow_key_ == key);
  // The props (static, one by one rather than batched) go with the static casters: drawn only when
  // the static depth is, and only those whose shadow can fall in the square.
  std::vector<const DrawItem*> moving, props;
  for (const DrawItem& it : scene.items) {
    if (!it.cast_shadows || it.color.a <= 0.5f || batched(it)) continue;
    if (!it.is_static) moving.push_back(&it);
    else if (redraw_static) props.push_back(&it);
  }
  auto by_mesh = [](const DrawItem* a, const DrawItem* b) { return a->mesh < b->mesh; };
  std::sort(moving.begin(), moving.end(), by_mesh);
  std::sort(props.begin(), props.end(), by_mesh);
  // Appends the casters in the light's view as instanced groups; returns the groups' range.
  auto gather = [&](const std::vector<const DrawItem*>& items, bool track) {
    const size_t first_group = s.groups.size();
    const GpuMesh* m = nullptr;
    const std::string* name = nullptr;
    for (const DrawItem* it : items) {
      if (!name || *name != it->mesh) {
        m = &gpu_mesh(it->mesh);
        name = &it->mesh;
      }
      glm::vec3 c0(it->model * glm::vec4(m->center(), 1.0f));
      float scale = std::max({glm::length(glm::vec3(it->model[0])), glm::length(glm::vec3(it->model[1])),
                              glm::length(glm::vec3(it->model[2]))});
      const float radius = m->radius() * scale;
      if (!frustum.sphere_visible(c0, radius)) continue;
      if (track) {
        glm::vec4 ndc = light_view_proj_ * glm::vec4(c0, 1.0f);
        covered.add(glm::vec2(ndc) * 0.5f + 0.5f, radius * texels_per_metre + 1.0f);
      }
      if (s.groups.size() == first_group || s.groups.back().mesh != m)
        s.groups.push_back({m, "", false, s.instances.size(), 0});
      s.instances.push_back({it->model, it->color});
      ++s.groups.back().count;
    }
    return std::make_pair(first_group, s.groups.size());
  };
  // The moving casters in the light's view, and the texels their depth can cover: under the sun's
  // orthographic view a caster's shadow lies within its own outline, so this square around its
  // bounding sphere is all it changes of the map.
  const auto moving_groups = gather(moving, true);
  const auto prop_groups = gather(props, false);
  s.stream.upload(s.instances);
  auto draw_groups = [&](std::pair<size_t, size_t> range) {
    for (size_t i = range.first; i < range.second; ++i) {
      const Group& g = s.groups[i];
      g.mesh->draw_instances(s.stream.buffer(), g.first, g.count);
      count_draw(g.mesh->index_count() / 3, g.count);
    }
  };

  if (redraw_static) {
    static_shadow_key_ = key;
    static_shadow_.bind();
    glClear(GL_DEPTH_BUFFER_BIT);
    for (size_t i = 0; i < batches_.size(); ++i) {
      if (!batches_[i].cast_shadows || !frustum.box_visible(batches_[i].lo, batches_[i].hi)) continue;
      batch_meshes_[i]->draw_instances(s.stream.buffer(), 0, 1);
      count_draw(batch_meshes_[i]->index_count() / 3, 1);
    }
    draw_groups(prop_groups);
    ++stats_.static_shadow_draws;
    shadow_map_.copy_from(static_shadow_, 0, 0, size, size);
  } else {
    // Only where the last frame's moving casters were does the map differ from the static one:
    // copying those texels back costs far less than copying the whole map (or reading a second
    // map for every pixel of the view).
    for (const DirtyTiles::Run& r : moving_covered_) shadow_map_.copy_from(static_shadow_, r.x, r.y, r.w, r.h);
  }
  moving_covered_ = covered.runs();
  shadow_map_.bind();
  draw_groups(moving_groups);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindVertexArray(0);
}

}  // namespace bl::render
