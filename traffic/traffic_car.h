#pragma once
// A city-traffic car: a kinematic body that drives a path's waypoints in order at its cruising
// speed, turns on arcs no tighter than its turning radius, keeps its gap to whatever is ahead
// (another car, the bus) and stops short of it, continues on a random path of `nextWay` at the
// end of a path, and where a path leads nowhere leaves and comes back at a random entry
// waypoint the player cannot see. Every tuning value comes from the scene.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/physics/components.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"
#include "traffic/traffic_signal.h"

namespace bl {

class Traffic_Waypoint_container;

class TrafficCar : public Component {
  BL_COMPONENT(TrafficCar)
 public:
  static void describe(auto& c) {
    c.field("path", &TrafficCar::path)
        .field("waypointIndex", &TrafficCar::waypointIndex)
        .field("cruiseSpeed", &TrafficCar::cruiseSpeed)
        .field("acceleration", &TrafficCar::acceleration)
        .field("braking", &TrafficCar::braking)
        .field("turnRadius", &TrafficCar::turnRadius)
        .field("reachDistance", &TrafficCar::reachDistance)
        .field("stopGap", &TrafficCar::stopGap)
        .field("slowGap", &TrafficCar::slowGap)
        .field("sensorLayers", &TrafficCar::sensorLayers)
        .field("sightDistance", &TrafficCar::sightDistance)
        .field("spawnClearance", &TrafficCar::spawnClearance)
        .field("hitPause", &TrafficCar::hitPause)
        .field("speed", &TrafficCar::speed)
        .field("gapAhead", &TrafficCar::gapAhead)
        .field("reentries", &TrafficCar::reentries)
        .field("hits", &TrafficCar::hits)
        .property("heldByLight", [](const TrafficCar& t) { return t.held_by_light_; })
        .property("lineAhead", [](const TrafficCar& t) { return t.line_ahead_; });
  }

  // Scene data: where it drives and how.
  ObjectRef path;              // the path object it drives (carries a Traffic_Waypoint_container)
  int waypointIndex = 0;       // the waypoint of `path` it drives toward
  float cruiseSpeed = 0.0f;    // m/s on a free road
  float acceleration = 0.0f;   // m/s^2 when speeding up
  float braking = 0.0f;        // m/s^2 when slowing down
  float turnRadius = 0.0f;     // m, the tightest arc it drives
  float reachDistance = 0.0f;  // m, a waypoint this close (on the ground plane) is reached
  float stopGap = 0.0f;        // m between its front and whatever it stops behind
  float slowGap = 0.0f;        // m ahead that it watches for something to slow down for
  int sensorLayers = 0;        // physics layers it keeps its gap to (cars, the bus)
  float sightDistance = 0.0f;  // m beyond which the player cannot see a car appear
  float spawnClearance = 0.0f; // m kept free around a re-entry point (camera, bus, other cars)
  float hitPause = 2.5f;       // s it stands, horn blaring, after the player's bus hit it

  // Run-time state, readable by scenarios.
  float speed = 0.0f;     // m/s now
  float gapAhead = -1.0f; // m from its front to the nearest body ahead within slowGap, -1 for none
  int reentries = 0;      // how many times it left a dead end and came back elsewhere
  int hits = 0;           // how many times the player's bus hit it

  void enabled() override;
  void disabled() override;
  void started() override;
  void fixed_update() override;
  void update() override;

  // The car's front (the middle of its front face) and its half width, from its body.
  glm::vec3 front() const;

 private:
  bool tuning_ok() const;
  Traffic_Waypoint_container* container() const;
  SceneObject* target_waypoint() const;
  float sweep_ahead() const;
  float wanted_speed() const;
  void steer_and_move(glm::vec3 goal, float step);
  bool reached(glm::vec3 goal);
  std::optional<glm::vec3> waypoint_after_target();
  void next_waypoint(glm::vec3 passed);
  SceneObject* choose_next_way() const;
  bool take_next_way();
  bool reenter_unseen();
  // The lights at the end of its path: the metres its front may still go before their stop line,
  // or -1 when they let it on.
  float light_hold();
  void look_for_light();
  // The player's bus just hit something: it was this car if the bus touches it.
  bool hit_by_bus();
  // The engine's note follows the car's speed: a low idle at rest, higher as it drives.
  void voice_engine();

  bool ready_ = false;          // tuning checked and fine
  Handle<AudioSource> engine_;  // its child "EngineNoise", when it has one
  float yaw_ = 0.0f;            // heading, degrees (0 along +z, 90 along +x)
  glm::vec3 segment_start_{0};  // where the leg to the target waypoint began
  ObjectRef upcoming_;          // the path chosen to follow this one, once its end is in sight
  glm::vec3 half_size_{0};      // half extents of its body
  glm::vec3 center_{0};         // body shape's centre offset
  // The junction whose stop line it drives toward, until its front is over the line; and the
  // path it was looked up for, so a path is looked up once.
  Handle<TrafficSignal> light_;
  glm::vec3 light_travel_{0.0f};
  glm::vec3 light_line_{0.0f};  // the middle of its stop line
  ObjectRef light_path_;
  enum class AmberChoice { none, stop, go };
  AmberChoice amber_ = AmberChoice::none;  // what it chose when its light turned amber
  bool held_by_light_ = false;
  float line_ahead_ = -1.0f;
  Handle<AudioSource> horn_;    // its child "Horn", when it has one
  double seen_collision_at_ = -1e9;  // the last hit of the player's bus it has looked at
  double paused_until_ = -1e9;       // game time it stands still until, after a hit
  int reentry_wait_ = 0;        // fixed steps before a car at a dead end looks for an entry again
  // The last sweep: a car standing in a queue behind a standing car sweeps the same boxes from
  // the same spot, step after step, and gets the same gap.
  struct LastSweep {
    glm::vec3 start{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float length = 0.0f;
    int layers = 0;
    std::vector<physics::SolidBox> near;
    float gap = -1.0f;
    bool valid = false;
  };
  mutable LastSweep last_sweep_;
};

}  // namespace bl
