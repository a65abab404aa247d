/*
 * Gathers the boxes a scene offers for baking, object by object, in world space. NavSurface boxes
 * go in as floor or obstacle, and a blocking one counts in both totals.
 */
#include "platform/navigation/nav_scene_geometry.h"

#include "platform/navigation/nav_surface.h"
#include "platform/physics/components.h"
#include "platform/runtime/scene_object.h"

namespace bl::nav {

SceneGeometry collect_walk_geometry(const Scene& scene) {
  SceneGeometry out;
  scene.walk([&](SceneObject& o) {
    bool walkable_here = false;
    for (auto& c : o.components()) {
      if (auto* s = dynamic_cast<NavSurface*>(c.get())) {
        out.geometry.add_box(o.world_matrix(), s->center, s->size, s->walkable);
        ++out.surfaces;
        if (s->walkable) walkable_here = true;
        else ++out.obstacles;
      }
    }
    // Where an object has a walkable surface its colliders are left out, as they would go in as
    // obstacles.
    if (walkable_here) return;
    for (auto& c : o.components()) {
      if (auto* b = dynamic_cast<physics::BoxCollider*>(c.get())) {
        out.geometry.add_box(o.world_matrix(), b->center, b->size, false);
        ++out.obstacles;
      }
    }
  });
  return out;
}

}  // namespace bl::nav
