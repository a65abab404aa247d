/*
 * Walks the running scene once and flattens its active objects into a FrameScene. Plain meshes
 * become draw items and lights become light items as their components are met, while a character
 * is settled only after all components of its object have been seen, because an Animator and a
 * humanoid mesh together make one figure. The sun is then picked from the gathered lights.
 */
#include "render/scene/frame_scene.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/animation/animator.h"
#include "platform/graphics/graphics.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "render/rig/rig_items.h"

namespace bl::render {
namespace {

LightType light_type(const std::string& t) {
  if (t == "point") return LightType::point;
  if (t == "spot") return LightType::spot;
  return LightType::directional;
}

}  // namespace

FrameScene gather_scene(Runtime& runtime, PersonModels* people) {
  FrameScene f;
  runtime.walk_objects([&](SceneObject& o) {
    if (!o.active_in_hierarchy()) return;
    const glm::mat4 world = o.world_matrix();
    const MeshRenderer* humanoid = nullptr;
    for (auto& c : o.components()) {
      if (auto* mr = dynamic_cast<MeshRenderer*>(c.get())) {
        if (mr->mesh == "rain") {
          f.rain = true;
          continue;
        }
        if (mr->mesh == "humanoid" || is_person_model(mr->mesh)) {
          humanoid = mr;
          continue;
        }
        DrawItem d;
        d.mesh = mr->mesh;
        // The size scales the mesh before the offset moves it, so with offset 1 and size 2 a
        // vertex at 0.5 lands at 2 in the object's space.
        d.model = glm::scale(glm::translate(world, mr->offset), mr->size);
        d.color = d.tint = mr->color;
        if (mr->material) {
          d.material = mr->material.name;
          d.color *= mr->material.get()->color;
        }
        d.cast_shadows = mr->cast_shadows;
        d.is_static = mr->is_static;
        d.draw_distance = mr->draw_distance;
        d.source = mr->component_id();
        f.items.push_back(std::move(d));
      } else if (auto* l = dynamic_cast<Light*>(c.get())) {
        LightItem li;
        li.type = light_type(l->type);
        li.position = o.position();
        li.direction = glm::normalize(o.forward());
        li.color = glm::vec3(l->color) * l->intensity;
        li.range = l->range;
        li.shadows = l->shadows;
        f.lights.push_back(li);
      }
    }
    Animator* anim = o.get_component<Animator>();
    // An Animator on an object with an ordinary mesh moves that mesh, so no figure is added for
    // it.
    bool has_other_mesh = !humanoid && o.get_component<MeshRenderer>() != nullptr;
    if ((anim && !has_other_mesh) || humanoid) {
      append_character(f, o, anim, humanoid, runtime.time(), people);
      ++f.characters;
      // Cleared only after the pose has used them; goals must be set again before the next
      // gathering.
      if (anim) anim->clear_ik();
    }
  });
  return f;
}

const LightItem* find_sun(const FrameScene& scene) {
  const LightItem* sun = nullptr;
  float best = 0.0f;
  for (const LightItem& l : scene.lights) {
    if (l.type != LightType::directional) continue;
    float power = l.color.r + l.color.g + l.color.b;
    // The first directional light is taken even if black; after that only a strictly brighter one
    // replaces it, so ties keep the earlier. The result points into scene.lights and lasts only
    // while that vector is unchanged.
    if (!sun || power > best) {
      sun = &l;
      best = power;
    }
  }
  return sun;
}

}  // namespace bl::render
