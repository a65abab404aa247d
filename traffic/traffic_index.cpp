/*
 * Gathers by name, once per index, what traffic paths share: the entry waypoints and which side of
 * the road is driven on. A path asks of_scene() for the index and reads the kept answers from it.
 * Positions are not kept that long: the grid over the entries is rebuilt on the first request of a
 * frame or after moved().
 */
#include "traffic/traffic_index.h"

#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(TrafficIndex)

namespace {
struct RememberedIndex {
  Handle<TrafficIndex> index;
};
}  // namespace

const EntryGrid& EntryWaypoints::grid() const {
  uint64_t frame = rt().frame_count();
  if (!grid_valid_ || grid_frame_ != frame) {
    grid_.build(nodes_);
    grid_valid_ = true;
    grid_frame_ = frame;
  }
  return grid_;
}

std::shared_ptr<const EntryWaypoints> TrafficIndex::entry_waypoints() {
  if (!entries_) {
    std::vector<ObjectRef> nodes;
    rt().walk_objects([&](SceneObject& o) {
      if (o.name() == kEntryWaypointName) nodes.push_back(o.ref());
    });
    entries_ = std::make_shared<const EntryWaypoints>(std::move(nodes));
  }
  return entries_;
}

std::vector<ObjectRef> TrafficIndex::gathered_nodes() const {
  return entries_ ? entries_->nodes() : std::vector<ObjectRef>{};
}

bool TrafficIndex::keeps_left() {
  // -1 means not asked yet, so a mark added or removed after the first call changes nothing.
  if (keeps_left_ < 0) keeps_left_ = find_object_named(kKeepLeftMarkName) ? 1 : 0;
  return keeps_left_ == 1;
}

TrafficIndex& TrafficIndex::of_scene() {
  Handle<TrafficIndex>& remembered = rt().service<RememberedIndex>().index;
  // The remembered index serves only while its handle resolves and its object still bears the
  // name; otherwise the scene is searched again.
  if (TrafficIndex* index = remembered.get(); index && index->object().name() == kTrafficIndexName) return *index;
  SceneObject* holder = find_object_named(kTrafficIndexName);
  if (!holder) holder = &rt().create_object(kTrafficIndexName);
  TrafficIndex* index = holder->get_component<TrafficIndex>();
  if (!index) index = &holder->add_component<TrafficIndex>();
  remembered = Handle<TrafficIndex>(index);
  return *index;
}

SceneObject* find_object_named(std::string_view name) {
  SceneObject* found = nullptr;
  rt().walk_objects([&](SceneObject& o) {
    if (!found && o.name() == name) found = &o;
  });
  return found;
}

}  // namespace bl
