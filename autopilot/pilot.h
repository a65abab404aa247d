#pragma once
// The autopilot's hands and eyes for one level: each frame it looks at the driver or the bus
// and sets the player's inputs (walking stick, throttle, brake, steering), or taps the
// engine-start control when it is on screen.
#include <glm/glm.hpp>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/runtime/handle.h"

#include "autopilot/route.h"

namespace bl {
class Runtime;
class SceneObject;
}

namespace bl::autopilot {

class Pilot {
 public:
  // `open_speed` (at least the cruise) is what it drives on a straight that runs on clear ahead.
  Pilot(const Route* route, float cruise_speed, float open_speed)
      : route_(route), cruise_(cruise_speed), open_(std::max(open_speed, cruise_speed)) {}

  void think(Runtime& rt);
  int stops_served() const { return stops_; }
  int passengers_seated() const { return seated_; }
  // The fastest the bus went while the pilot drove it, km/h: shows whether a level has stretches
  // where a bus gets up to speed.
  float top_kmh() const { return top_kmh_; }

 private:
  void walk_driver(Runtime& rt, SceneObject& driver, SceneObject& bus);
  void drive(Runtime& rt, SceneObject& bus, float speed);
  void count_seated(SceneObject& bus);
  // The most the lights ahead let it drive now, m/s (kNoLimit, very large, when they let it on).
  float light_limit(Runtime& rt, SceneObject& bus, float speed);
  // The traffic-light heads of the scene, found once; the nearest of them that is for the bus
  // ahead, with the lamp it shows ('r', 'a', 'g').
  struct Head {
    ObjectRef head, red, amber, green;
    char shown = 0;           // the lamp it showed when last watched; 0 before the first look
    double red_since = -1.0;  // game time it was seen to turn red; -1 when not seen
  };
  struct LightAhead {
    float distance;  // m from the bus's front to the head, which stands at the stop line
    char lamp;
    const Head* state;
  };
  void find_heads(Runtime& rt);
  // Every head's lamp, watched each frame: when each was seen turning red, and from a whole red
  // seen through how long the lights stay red.
  void watch_heads(double now);
  // Seconds until the red ahead turns green, as far as the watching tells; 0 when unknown.
  float time_to_green(const Head& h, double now) const;
  std::optional<LightAhead> light_ahead(glm::vec3 front, glm::vec3 forward) const;
  // The most the traffic car ahead in its lane lets it drive now, m/s (very large with none).
  float car_limit(Runtime& rt, SceneObject& bus);

  // The speed the lane lets it drive at `along_`, m/s: the open speed where the lane runs straight
  // and clear for as far as it takes to slow down for what comes next, slower before turns.
  float lane_limit(float speed, float heading_error) const;

  const Route* route_;
  float cruise_;
  float open_;
  float along_ = 0.0f;      // progress along the route, metres
  bool had_control_ = false;
  int stops_ = 0;
  int seated_ = 0;
  float top_kmh_ = 0.0f;
  // What it chose at the amber ahead: having chosen to go on, it does not stop at its red.
  enum class AmberChoice { none, stop, go };
  AmberChoice amber_ = AmberChoice::none;

  std::vector<Head> heads_;
  bool heads_found_ = false;
  // The head the amber choice was for: the next junction's light is a new choice, even when it
  // shows red from the moment the bus is past this one.
  const Head* amber_head_ = nullptr;
  float red_seconds_ = 0.0f;     // how long a light stays red, once seen whole
  bool holding_ = false;         // standing at a red line, the brake held
};

}  // namespace bl::autopilot
