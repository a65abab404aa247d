#include "passengers/civilian_passenger.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "core/prefs.h"
#include "platform/log/log.h"
#include "platform/runtime/facing.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(Civilian_Passenger)

namespace {
constexpr float kDoorReach = 3.0f;      // at the door from this straight-line distance on (inclusive)
constexpr float kWaypointReach = 0.2f;  // at an interior waypoint from this distance on (inclusive)
}  // namespace

void Civilian_Passenger::created() {
  BusPref = pref_int(keys::Bus);
  Instance = Handle<Civilian_Passenger>(this);
  // A new passenger clears the signal for all: it waits for the next stop's doors.
  BusReached = false;
  Busdoor = false;
  SeatSit = false;
}

bool Civilian_Passenger::has_bus_data() const {
  if (BusPref < 0) return false;
  const size_t bus = size_t(BusPref);
  if (bus >= WayPoints.size() || bus >= BusDoor.size() || bus >= BusSeat.size()) return false;
  if (!BusDoor[bus] || !BusSeat[bus]) return false;
  const auto& path = WayPoints[bus].EnterBuses_WP;
  if (path.empty()) return false;
  for (const ObjectRef& wp : path)
    if (!wp) return false;
  return true;
}

void Civilian_Passenger::started() {
  anim = Handle<Animator>(object().get_component<Animator>());
  agent = Handle<NavAgent>(object().get_component<NavAgent>());
  if (Animator* a = anim.get()) {
    idle_ = a->flag("idle");
    walk_ = a->flag("walk");
    sit_ = a->flag("sit");
  }
  if (!has_bus_data()) {
    // Reading past the per-bus lists would take another bus's door or nothing at all: this
    // passenger simply does not board the bus in play.
    log::warn("passenger '{}' has no door, seat or interior path for bus {} ({} paths, {} doors, {} seats); "
              "it stays at its stop",
              object().name(), BusPref, WayPoints.size(), BusDoor.size(), BusSeat.size());
    stranded_ = true;
    return;
  }
  const auto& path = WayPoints[size_t(BusPref)].EnterBuses_WP;
  lastIndex = int(path.size()) - 1;
  targetWaypoint = path[size_t(CurrentIndex)];
}

void Civilian_Passenger::set_flag(const Animator::Flag& flag) {
  // The flag belongs to the animator it was found on: only while that one lives is it set.
  if (flag && anim.get()) flag.set(true);
}

json Civilian_Passenger::anim_flags() const {
  const Animator* a = anim.get();
  return a ? a->flags_json() : json(nullptr);
}

void Civilian_Passenger::update() {
  if (!BusReached || stranded_) {
    set_flag(idle_);
  } else if (!Busdoor) {
    walk_to_door();
  } else if (!SeatSit) {
    walk_inside();
  }
}

void Civilian_Passenger::walk_to_door() {
  SceneObject* door = BusDoor[size_t(BusPref)].get();
  if (!door) return;
  const glm::vec3 door_at = door->position();
  // Issued every frame: the door moves with its bus and the path follows it.
  if (NavAgent* a = agent.get()) a->set_destination(door_at);
  set_flag(walk_);
  if (glm::length(object().position() - door_at) <= kDoorReach) {
    if (NavAgent* a = agent.get()) a->set_enabled(false);
    Busdoor = true;
  }
}

void Civilian_Passenger::walk_inside() {
  SceneObject& self = object();
  SceneObject* target = targetWaypoint.get();
  if (!target) return;
  const glm::vec3 goal = target->position();
  const float d = glm::length(self.position() - goal);  // before this frame's move
  self.set_position(move_towards(self.position(), goal, Speed * rt().delta_time()));

  // Face the waypoint, upright: only the turn about the vertical axis is kept.
  glm::vec3 look = goal - self.position();
  look.y = 0.0f;
  if (glm::length(look) > 1e-6f) {
    const float yaw = glm::degrees(std::atan2(look.x, look.z));
    self.set_rotation(euler_to_quat({0.0f, yaw, 0.0f}));
  } else {
    self.set_rotation(euler_to_quat({0.0f, quat_to_euler(self.rotation()).y, 0.0f}));
  }

  // The latch lets at most one waypoint go by every second frame, however close they stand.
  if (d <= kWaypointReach && !distance_) {
    CurrentIndex += 1;
    choose_next_target();
    distance_ = true;
  } else {
    distance_ = false;
  }
  set_flag(walk_);
  // Riding along while walking inside: the bus may move under the passenger.
  if (SceneObject* seat = BusSeat[size_t(BusPref)].get()) self.set_parent(seat, true);
}

void Civilian_Passenger::choose_next_target() {
  SceneObject* seat = BusSeat[size_t(BusPref)].get();
  if (CurrentIndex > lastIndex) {
    Speed = 0.0f;
    if (seat) {
      object().set_position(seat->position());
      object().set_rotation(seat->rotation());
    }
    set_flag(sit_);
    if (seat) object().set_parent(seat, true);
    SeatSit = true;
  } else {
    targetWaypoint = WayPoints[size_t(BusPref)].EnterBuses_WP[size_t(CurrentIndex)];
  }
}

}  // namespace bl
