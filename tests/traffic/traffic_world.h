#pragma once
// Builds traffic paths in a bare runtime: each path is an object whose children are its
// waypoints (the first named "TF-01") and which carries a Traffic_Waypoint_container. Paths are
// built switched off and switched on together, as a scene load does, so that the traffic
// index sees every entry waypoint when the first path asks for them.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "traffic/traffic_waypoint_container.h"

namespace bl::testing {

inline SceneObject& make_path(Runtime& r, const std::string& name, const std::vector<glm::vec3>& points) {
  SceneObject& path = r.create_object(name);
  path.set_active(false);
  auto& container = path.add_component<Traffic_Waypoint_container>();
  for (size_t i = 0; i < points.size(); ++i) {
    SceneObject& w = path.create_child(i == 0 ? "TF-01" : "WP-" + std::to_string(i + 1));
    w.set_position(points[i]);
    container.waypoints.push_back(w.ref());
  }
  return path;
}

inline Traffic_Waypoint_container& container_of(SceneObject& path) {
  return *path.get_component<Traffic_Waypoint_container>();
}

// Switches the paths on in order; each container orients and links itself as it is created.
inline void open_paths(const std::vector<SceneObject*>& paths) {
  for (SceneObject* p : paths) p->set_active(true);
}

// The point `distance` away from `origin` at `bearing` degrees clockwise from the heading `yaw`.
inline glm::vec3 at_bearing(glm::vec3 origin, float yaw, float bearing, float distance) {
  float a = glm::radians(yaw + bearing);
  return origin + distance * glm::vec3(std::sin(a), 0.0f, std::cos(a));
}

inline std::vector<std::string> names_of(const std::vector<ObjectRef>& objects) {
  std::vector<std::string> names;
  for (const ObjectRef& o : objects) names.push_back(o ? o->name() : "<none>");
  return names;
}

}  // namespace bl::testing
