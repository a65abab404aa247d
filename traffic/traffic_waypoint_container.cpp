#include "traffic/traffic_waypoint_container.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/runtime/facing.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "traffic/link_rule.h"
#include "traffic/traffic_index.h"

namespace bl {

BL_REGISTER(Traffic_Waypoint_container)

void Traffic_Waypoint_container::created() {
  TrafficIndex& index = TrafficIndex::of_scene();
  inLeft = index.keeps_left();
  tf01IDX = index.object().ref();
  entries_ = index.entry_waypoints();
  if (!drivable()) {
    // Its last waypoint has no predecessor to face away from, and no car could drive it.
    log::warn("Traffic path '{}' has {} usable waypoints; a path needs at least two, so it is left out of the traffic network",
              object().name(), std::count_if(waypoints.begin(), waypoints.end(), [](const ObjectRef& w) { return bool(w); }));
    nextWay.clear();
    return;
  }
  orient_waypoints();
  NextWays(*waypoints.back());
}

void Traffic_Waypoint_container::orient_waypoints() {
  const size_t n = waypoints.size();
  for (size_t i = 0; i + 1 < n; ++i) face_point(*waypoints[i], waypoints[i + 1]->position());
  // The last one faces along the final segment, away from its predecessor.
  if (auto q = look_rotation(waypoints[n - 1]->position() - waypoints[n - 2]->position()))
    waypoints[n - 1]->set_rotation(*q);
}

void Traffic_Waypoint_container::NextWays(const SceneObject& referencia) {
  const std::vector<ObjectRef>& entries = tf01();
  if (entries.empty()) return;
  arr.clear();
  const glm::vec3 end = referencia.position();
  // Only the entries filed near the end can be within the farthest link; the grid hands them
  // out in array order, so the result is the one a test of every entry would give.
  std::vector<uint32_t> candidates;
  entries_->grid().near(end, EntryGrid::kCell, candidates);
  for (uint32_t i : candidates) {
    const SceneObject* e = entries[i].get();
    if (!e) continue;
    if (!link_distance_fits(glm::distance(end, e->position()))) continue;
    if (link_bearing_fits(GetAngulo(referencia, *e), inLeft)) arr.push_back(entries[i]);
  }
  nextWay = paths_opened_by(arr);
}

float Traffic_Waypoint_container::GetAngulo(const SceneObject& origem, const SceneObject& target) const {
  return bearing_degrees(origem, target.position());
}

void Traffic_Waypoint_container::AddNewWays(const std::vector<ObjectRef>& entries) {
  nextWay.clear();
  for (const ObjectRef& e : entries) nextWay.push_back(e && e->parent() ? e->parent()->ref() : ObjectRef());
}

void Traffic_Waypoint_container::InvertNodesDirection() {
  const size_t n = waypoints.size();
  for (size_t k = 0; k < n / 2; ++k) {
    SceneObject* a = waypoints[k].get();
    SceneObject* b = waypoints[n - 1 - k].get();
    if (!a || !b) continue;
    glm::vec3 pa = a->position();
    a->set_position(b->position());
    b->set_position(pa);
  }
  if (entries_) entries_->moved();  // this path's entry waypoint is somewhere else now
}

const std::vector<ObjectRef>& Traffic_Waypoint_container::tf01() const {
  static const std::vector<ObjectRef> none;
  return entries_ ? entries_->nodes() : none;
}

bool Traffic_Waypoint_container::drivable() const {
  return waypoints.size() >= 2 && std::all_of(waypoints.begin(), waypoints.end(), [](const ObjectRef& w) { return bool(w); });
}

std::vector<ObjectRef> Traffic_Waypoint_container::paths_opened_by(const std::vector<ObjectRef>& entries) {
  std::vector<ObjectRef> paths;
  paths.reserve(entries.size());
  for (const ObjectRef& e : entries) {
    SceneObject* path = e ? e->parent() : nullptr;
    if (!path) continue;
    auto* container = path->get_component<Traffic_Waypoint_container>();
    if (container && container->drivable()) paths.push_back(path->ref());
  }
  return paths;
}

}  // namespace bl
