// The sun's shadow pass of the Renderer: two cascades, squares side by side in one map that the lit
// pass reads with one tap, each holding the static casters' depth with the moving casters over it.
#include <algorithm>

#include "render/renderer.h"
#include "render/rig/person_model.h"
#include "render/shadows/dirty_tiles.h"

namespace bl::render {

void Renderer::shadow_pass(const FrameScene& scene, const LightItem& sun, const View& view) {
  // The far square reaches the whole shadowed distance from a point ahead of the eye; the near one
  // what the camera looks at closely (the bus, the stop and its people), sharper by the ratio of
  // their sides. Both stay put until their focus moves on a step, so their static casters' depth is
  // drawn once a step.
  const int size = settings_.shadow_map_size;
  cascades_[kFarCascade].x = 0;
  cascades_[kFarCascade].texels = size;
  cascades_[kNearCascade].x = size;
  cascades_[kNearCascade].texels = near_texels();
  cascades_[kFarCascade].place =
      place_cascade(sun.direction, view.eye + view.forward() * (settings_.shadow_distance * 0.4f),
                    cascade_extent(settings_.shadow_distance * 0.5f, kFarSnapSteps), kFarSnapSteps);
  cascades_[kNearCascade].place =
      place_cascade(sun.direction, view.eye + view.forward() * kNearAhead, cascade_extent(kNearReach, kNearSnapSteps),
                    kNearSnapSteps, &cascades_[kFarCascade].place);
  const glm::vec3 dir = glm::normalize(sun.direction);
  bool redraw[kCascades];
  bool any_redraw = false;
  for (int i = 0; i < kCascades; ++i) {
    ShadowCascade& c = cascades_[size_t(i)];
    const StaticShadowKey key{c.place.centre, dir, c.texels, c.place.extent, batch_signature_};
    redraw[i] = !c.static_key || !(*c.static_key == key);
    if (redraw[i]) c.static_key = key;
    any_redraw = any_redraw || redraw[i];
  }
  // The props (static, one by one rather than batched) go with the static casters: drawn only when
  // a cascade's static depth is.
  std::vector<const DrawItem*> moving, props;
  for (const DrawItem& it : scene.items) {
    if (!it.cast_shadows || it.color.a <= 0.5f || batched(it)) continue;
    if (!it.is_static) moving.push_back(&it);
    else if (any_redraw) props.push_back(&it);
  }
  auto by_mesh = [](const DrawItem* a, const DrawItem* b) { return a->mesh < b->mesh; };
  std::sort(moving.begin(), moving.end(), by_mesh);
  std::sort(props.begin(), props.end(), by_mesh);

  glDisable(GL_SCISSOR_TEST);  // it would clip the copies
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  for (int i = 0; i < kCascades; ++i)
    if (cascades_[size_t(i)].texels > 0) draw_cascade(scene, i, moving, props, redraw[i]);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindVertexArray(0);
}

void Renderer::draw_cascade(const FrameScene& scene, int index, const std::vector<const DrawItem*>& moving,
                            const std::vector<const DrawItem*>& props, bool redraw_static) {
  ShadowCascade& cascade = cascades_[size_t(index)];
  const int size = cascade.texels;
  const glm::mat4& view_proj = cascade.place.view_proj;
  const Frustum frustum = Frustum::from(view_proj);
  const float texels_per_metre = float(size) / cascade.place.extent;
  // What the near cascade holds whole, the lit pass reads from it alone: the far one skips it.
  const ShadowCascade* nearer = index == kFarCascade ? &cascades_[kNearCascade] : nullptr;
  auto held_nearer = [&](const glm::vec3& centre, float radius) {
    return nearer && nearer->texels > 0 && shadow_held(nearer->place, centre, radius, nearer->texels, kCascadeEdgeTexels);
  };
  depth_.use();
  depth_.set("u_view_proj", view_proj);

  PassStream& s = *shadow_stream_;
  s.instances.assign(1, Instance{});
  s.groups.clear();
  DirtyTiles covered(size);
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
      if (!frustum.sphere_visible(c0, radius) || (track && held_nearer(c0, radius))) continue;
      if (track) {
        glm::vec4 ndc = view_proj * glm::vec4(c0, 1.0f);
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
  const auto prop_groups = redraw_static ? gather(props, false) : std::make_pair(s.groups.size(), s.groups.size());
  s.stream.upload(s.instances);
  auto draw_groups = [&](std::pair<size_t, size_t> range) {
    for (size_t i = range.first; i < range.second; ++i) {
      const Group& g = s.groups[i];
      g.mesh->draw_instances(s.stream.buffer(), g.first, g.count);
      count_draw(g.mesh->index_count() / 3, g.count);
    }
  };

  if (redraw_static) {
    static_shadow_.bind(cascade.x, size);
    glEnable(GL_SCISSOR_TEST);
    glScissor(cascade.x, 0, size, size);
    glClear(GL_DEPTH_BUFFER_BIT);
    keep_ring_clear(index);
    for (size_t i = 0; i < batches_.size(); ++i) {
      if (!batches_[i].cast_shadows || !frustum.box_visible(batches_[i].lo, batches_[i].hi)) continue;
      batch_meshes_[i]->draw_instances(s.stream.buffer(), 0, 1);
      count_draw(batch_meshes_[i]->index_count() / 3, 1);
    }
    draw_groups(prop_groups);
    glDisable(GL_SCISSOR_TEST);  // it would clip the copies
    ++stats_.static_shadow_draws;
    shadow_map_.copy_from(static_shadow_, cascade.x, 0, size, size);
  } else {
    // Only where the last frame's moving casters were does the square differ from the static one:
    // copying those texels back costs far less than copying the whole square (or reading a second
    // map for every pixel of the view).
    for (const DirtyTiles::Run& r : cascade.moving_covered)
      shadow_map_.copy_from(static_shadow_, cascade.x + r.x, r.y, r.w, r.h);
  }
  shadow_map_.bind(cascade.x, size);
  glEnable(GL_SCISSOR_TEST);
  keep_ring_clear(index);
  draw_groups(moving_groups);
  draw_skinned_shadows(scene, frustum, view_proj, covered, texels_per_metre, held_nearer);
  glDisable(GL_SCISSOR_TEST);
  cascade.moving_covered = covered.runs();
}

void Renderer::keep_ring_clear(int index) {
  const ShadowCascade& cascade = cascades_[size_t(index)];
  // The lit pass reads a place past the far square on its outermost ring: nothing may cast there.
  // (The near square is read only well inside its edge; its ring may hold casters.)
  const int ring = index == kFarCascade ? 1 : 0;
  glScissor(cascade.x + ring, ring, cascade.texels - 2 * ring, cascade.texels - 2 * ring);
}

void Renderer::draw_skinned_shadows(const FrameScene& scene, const Frustum& frustum, const glm::mat4& view_proj,
                                    DirtyTiles& covered, float texels_per_metre,
                                    const std::function<bool(const glm::vec3&, float)>& skip) {
  if (!skin_depth_.valid()) return;
  std::vector<const SkinnedItem*> casting;
  for (const SkinnedItem& it : scene.skinned)
    if (it.cast_shadows && frustum.sphere_visible(it.center, it.radius) && !skip(it.center, it.radius))
      casting.push_back(&it);
  if (casting.empty()) return;
  // Grouped by look as in the lit pass: one instanced draw a look, every instance's joints a row.
  upload_joint_rows(scene, casting);
  for (const SkinnedItem* it : casting) {
    const glm::vec4 ndc = view_proj * glm::vec4(it->center, 1.0f);
    covered.add(glm::vec2(ndc) * 0.5f + 0.5f, it->radius * texels_per_metre + 1.0f);
  }
  skin_depth_.use();
  skin_depth_.set("u_view_proj", view_proj);
  skin_depth_.set("u_joints", 2);
  draw_people_by_look(casting, skin_depth_, false);
  depth_.use();
}

}  // namespace bl::render
