#pragma once
// The city traffic's scene-wide index of entry waypoints, on the object named "traffic-idx".
// Its one query answers every node of the scene named exactly "TF-01", gathered on the first
// query and returned unchanged afterwards (entries created later are not in it).
#include <memory>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"
#include "traffic/entry_grid.h"

namespace bl {

inline constexpr const char* kEntryWaypointName = "TF-01";
inline constexpr const char* kTrafficIndexName = "traffic-idx";
inline constexpr const char* kKeepLeftMarkName = "RoadMarkRev";

// The gathered entries, shared by every path (one array for the scene, not one copy per path),
// with a grid over their positions for the link computation.
class EntryWaypoints {
 public:
  explicit EntryWaypoints(std::vector<ObjectRef> nodes) : nodes_(std::move(nodes)) {}
  const std::vector<ObjectRef>& nodes() const { return nodes_; }
  // The grid over the entries' current positions. Rebuilt at most once per frame (entries do not
  // move while paths link up), or at once after `moved()`.
  const EntryGrid& grid() const;
  // Some entry waypoint moved: the next grid() files them again.
  void moved() const { grid_valid_ = false; }

 private:
  std::vector<ObjectRef> nodes_;
  mutable EntryGrid grid_;
  mutable bool grid_valid_ = false;
  mutable uint64_t grid_frame_ = 0;
};

class TrafficIndex : public Component {
  BL_COMPONENT(TrafficIndex)
 public:
  static void describe(auto& c) {
    c.property("entries", [](const TrafficIndex& t) { return t.gathered_nodes(); });
  }

  // The entry waypoints of the scene; the first call gathers them.
  std::shared_ptr<const EntryWaypoints> entry_waypoints();
  // What has been gathered so far (nothing before the first query).
  std::vector<ObjectRef> gathered_nodes() const;
  // Whether traffic keeps left: the scene holds an object named "RoadMarkRev". Looked up once
  // per scene (with the first path that asks), not once per path.
  bool keeps_left();

  // The index of the scene: the one on the object named "traffic-idx", which is created (and
  // given an index) when the scene has none. Remembered, so that thousands of paths do not each
  // search the whole scene for it.
  static TrafficIndex& of_scene();

 private:
  std::shared_ptr<const EntryWaypoints> entries_;
  int keeps_left_ = -1;  // unknown until asked
};

// The first object of the running scenes with that name, active or not (scene order).
SceneObject* find_object_named(std::string_view name);

}  // namespace bl
