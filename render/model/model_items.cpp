#include "render/model/model_items.h"

#include <algorithm>

namespace bl::render {
namespace {

// Alpha just under one sends a part to the transparent layer (the renderer sorts on alpha < 1)
// without fading it: a blended material's texture then carries its own see-through parts.
constexpr float kBlendAlpha = 0.998f;

}  // namespace

void expand_models(std::vector<DrawItem>& items, ModelLibrary& models, std::vector<DrawItem>& scratch) {
  // Parts placed already (a person's segments, by the rig) need no expanding.
  auto is_model = [](const DrawItem& d) {
    return ModelLibrary::is_model_name(d.mesh) && !ModelLibrary::is_part_name(d.mesh);
  };
  auto any_model = [](const DrawItem& d) { return ModelLibrary::is_model_name(d.mesh); };
  if (std::none_of(items.begin(), items.end(), any_model)) return;
  models.keep_materials();
  auto first = std::find_if(items.begin(), items.end(), is_model);
  if (first == items.end()) return;
  scratch.clear();
  scratch.reserve(items.size() * 2);
  for (auto it = items.begin(); it != items.end(); ++it) {
    const std::vector<ModelPart>* parts = it < first || !is_model(*it) ? nullptr : models.parts(it->mesh);
    if (!parts) {
      scratch.push_back(std::move(*it));
      continue;
    }
    for (const ModelPart& p : *parts) {
      DrawItem& d = scratch.emplace_back();
      d.mesh = p.mesh;
      d.model = it->model * p.local;
      d.color = p.paint ? it->color : glm::vec4(glm::vec3(p.color), p.color.a * it->tint.a);
      if (p.blend) d.color.a = std::min(d.color.a, kBlendAlpha);
      d.tint = it->tint;
      // The paint wears the owner's material when it has one: the garage's liveries are textures
      // laid out on the model's UVs, swapped on that material.
      d.material = p.paint && !it->material.empty() ? it->material : p.material;
      d.cast_shadows = it->cast_shadows;
      d.is_static = it->is_static;
      d.draw_distance = it->draw_distance;
      d.source = it->source;
    }
  }
  items.swap(scratch);
}

}  // namespace bl::render
