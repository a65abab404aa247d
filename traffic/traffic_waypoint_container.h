#pragma once
// One city-traffic path: the path object's waypoints in driving order, turned to face each other
// when the path is created, and `nextWay`, the paths a car may take after this one (those whose
// entry waypoint lies 8 to 35 units ahead of this path's end, within the road side's window).
#include <memory>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class EntryWaypoints;

class Traffic_Waypoint_container : public Component {
  BL_COMPONENT(Traffic_Waypoint_container)
 public:
  static void describe(auto& c) {
    using T = Traffic_Waypoint_container;
    c.field("waypoints", &T::waypoints)
        .field("nextWay", &T::nextWay)
        .field("inLeft", &T::inLeft)
        .property("tf01", [](const T& t) -> const std::vector<ObjectRef>& { return t.tf01(); })
        .field("arr", &T::arr)
        .field("tf01IDX", &T::tf01IDX);
  }

  std::vector<ObjectRef> waypoints;  // the path's nodes in driving order; the first is "TF-01"
  std::vector<ObjectRef> nextWay;    // the paths that may follow; the scene's value until created

  // Orients the waypoints and links the path's end to the paths that may follow it.
  void created() override;

  // Recomputes `nextWay` from the scene's entry waypoints, for the path ending at `referencia`.
  void NextWays(const SceneObject& referencia);
  // The bearing of `target` seen from `origem`, relative to its facing, degrees in [0, 360).
  float GetAngulo(const SceneObject& origem, const SceneObject& target) const;
  // `nextWay` = the paths (parent objects) of the given entry waypoints, in order, unfiltered.
  void AddNewWays(const std::vector<ObjectRef>& entries);
  // Reverses the path in place by swapping waypoint positions; order and rotations stay.
  void InvertNodesDirection();

  // Every entry waypoint of the scene, as the traffic index gave them at creation.
  const std::vector<ObjectRef>& tf01() const;
  bool keeps_left() const { return inLeft; }
  const std::vector<ObjectRef>& accepted_entries() const { return arr; }
  ObjectRef index_object() const { return tf01IDX; }
  // Cars can drive this path: it has at least two waypoints and none of them is unset.
  bool drivable() const;
  // What `nextWay` becomes for the accepted entry waypoints: their paths, in order, leaving out
  // entries without a path and paths that are not drivable (and so not part of the network).
  static std::vector<ObjectRef> paths_opened_by(const std::vector<ObjectRef>& entries);

 private:
  void orient_waypoints();

  bool inLeft = false;          // traffic keeps left in this scene
  std::vector<ObjectRef> arr;   // the entry waypoints the last link computation accepted
  ObjectRef tf01IDX;            // the traffic index object, "traffic-idx"
  std::shared_ptr<const EntryWaypoints> entries_;
};

}  // namespace bl
