/*
 * Chooses the view in two steps: a walk over the scene keeps the deepest active Camera, then the
 * vehicle camera is weighed against it.
 */
#include "platform/graphics/view_camera.h"

#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/vehicle/vehicle_camera.h"

namespace bl {

std::optional<ViewCamera> view_camera() {
  const Camera* best = nullptr;
  SceneObject* best_object = nullptr;
  rt().walk_objects([&](SceneObject& o) {
    if (!o.active_in_hierarchy()) return;
    if (const Camera* c = o.get_component<Camera>())
      if (!best || c->depth > best->depth) {
        best = c;
        best_object = &o;
      }
  });
  if (VehicleCamera* vc = VehicleCamera::instance.get(); vc && vc->is_active()) {
    const Camera* own = vc->object().get_component<Camera>();
    // Here a tie is enough: at depth 0 the vehicle camera beats a scene camera of depth 0 but
    // yields to one of depth 1.
    if (!best || (own ? own->depth : 0) >= best->depth)
      return ViewCamera{&vc->object(), own ? own->lens() : Lens{}, vc};
  }
  if (!best) return std::nullopt;
  return ViewCamera{best_object, best->lens(), nullptr};
}

}  // namespace bl
