#pragma once
// The path-linking algorithm exactly as first written, as the reference the fast one must match:
// every entry waypoint of the scene is tested against the path's end, and each bearing is read
// from a temporary "Compass" node turned toward the entry under the end waypoint. Quadratic in
// the number of paths, with a scene object per bearing; for tests and benchmarks only.
#include <glm/glm.hpp>

#include <vector>

#include "platform/runtime/facing.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "traffic/traffic_waypoint_container.h"

namespace bl::testing {

inline float literal_bearing(SceneObject& origem, const SceneObject& target) {
  SceneObject& compass = origem.create_child("Compass");
  compass.set_local_position(glm::vec3(0.0f));
  face_point(compass, target.position());
  float a = quat_to_euler(compass.local_rotation()).y;
  rt().destroy(compass);
  return a;
}

// What `nextWay` becomes for the path of `container`, whose last waypoint is `referencia`.
inline std::vector<ObjectRef> literal_next_ways(const Traffic_Waypoint_container& container, SceneObject& referencia) {
  const std::vector<ObjectRef>& tf01 = container.tf01();
  if (tf01.empty()) return container.nextWay;
  std::vector<ObjectRef> arr;
  for (const ObjectRef& ref : tf01) {
    SceneObject* e = ref.get();
    if (!e) continue;
    float d = glm::distance(referencia.position(), e->position());
    if (!(d > 8.0f && d < 35.0f)) continue;
    float a = literal_bearing(referencia, *e);
    bool accepted = container.keeps_left() ? (a > 280.0f || a < 20.0f) : (a > 340.0f || a < 80.0f);
    if (accepted) arr.push_back(ref);
  }
  return Traffic_Waypoint_container::paths_opened_by(arr);
}

}  // namespace bl::testing
