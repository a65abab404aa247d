#pragma once
// The lights of one junction: its approaches (the directions traffic drives in on, each with a
// stop line `stopDistance` before the junction's centre) in two groups that take turns, on game
// time, each approach with a head whose lamps it switches. Traffic cars stop at the line on red
// and on an amber they can stop for; the player's bus is never held, but its front crossing an
// approach's line on red, driven faster than a walk, counts against the level.
#include <glm/glm.hpp>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"
#include "traffic/signal_phase.h"

namespace bl {

const char* aspect_name(SignalAspect a);
// The red lights the player's bus has run this level.
int level_red_lights();

class TrafficSignal : public Component {
  BL_COMPONENT(TrafficSignal)
 public:
  static void describe(auto& c) {
    using T = TrafficSignal;
    c.field("approaches", &T::approaches)
        .field("heads", &T::heads)
        .field("greenSeconds", &T::greenSeconds)
        .field("amberSeconds", &T::amberSeconds)
        .field("allRedSeconds", &T::allRedSeconds)
        .field("offset", &T::offset)
        .field("stopDistance", &T::stopDistance)
        .field("laneWidth", &T::laneWidth)
        .field("clock", &T::clock)
        .property("zAspect", [](const T& s) { return std::string(aspect_name(s.group_aspect(0))); })
        .property("xAspect", [](const T& s) { return std::string(aspect_name(s.group_aspect(1))); })
        .property("redRuns", [](const T& s) { return s.red_runs_; })
        .static_property("levelRedLights", [] { return level_red_lights(); });
  }

  // Scene data.
  std::vector<glm::vec3> approaches;  // directions of travel into the junction, along x or z
  std::vector<ObjectRef> heads;       // the head facing each approach (same order), or unset
  float greenSeconds = 13.0f;
  float amberSeconds = 3.0f;
  float allRedSeconds = 1.0f;
  float offset = 0.0f;        // s, shifts this junction's cycle against its neighbours'
  float stopDistance = 8.5f;  // m from the junction's centre back to each stop line
  float laneWidth = 6.0f;     // m right of the centre line that an approach's lanes take
  // Run-time state: game seconds the junction has run (a scenario may set it to pick a phase).
  float clock = 0.0f;

  void enabled() override;
  void disabled() override;
  void started() override;
  void fixed_update() override;

  SignalTiming timing() const { return {greenSeconds, amberSeconds, allRedSeconds, offset}; }
  // 0 for travel along z, 1 along x.
  static int group_of(glm::vec3 travel) { return std::abs(travel.x) > std::abs(travel.z) ? 1 : 0; }
  SignalAspect group_aspect(int group) const { return timing().aspect(group, clock); }
  SignalAspect aspect_for(glm::vec3 travel) const { return group_aspect(group_of(travel)); }
  // The middle of the stop line of the approach driven along `travel`.
  glm::vec3 stop_line(glm::vec3 travel) const;

  // The junction whose lights govern a path ending at `end` (its last waypoint) when driven
  // along `travel`: the nearest with an approach that way, within `reach` metres.
  static TrafficSignal* governing(glm::vec3 end, glm::vec3 travel, float reach);

 private:
  bool in_lanes(int approach, glm::vec3 p) const;
  void show_lamps();
  void watch_player_bus();

  struct Lamps {
    ObjectRef lit[3], dark[3];  // red, amber, green
  };
  std::vector<Lamps> lamps_;
  std::array<int, 2> shown_{-1, -1};  // the aspect each group's lamps show now
  std::vector<float> bus_along_;       // the bus front's distance past each line, last step
  bool bus_near_ = false;
  int red_runs_ = 0;
};

}  // namespace bl
