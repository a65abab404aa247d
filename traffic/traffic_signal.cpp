/*
 * Runs a junction's lights from its own clock and counts the reds the player's bus runs. Each
 * fixed step advances the clock, switches the lamps and then compares the bus's front with the
 * stop lines, so a crossing is judged by the aspect now shown. Enabled signals sit in a shared
 * roster, which governing() searches.
 */
#include "traffic/traffic_signal.h"

#include <algorithm>
#include <cmath>

#include "core/level_incidents.h"
#include "platform/log/log.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "traffic/player_bus.h"

namespace bl {

BL_REGISTER(TrafficSignal)

const char* aspect_name(SignalAspect a) {
  switch (a) {
    case SignalAspect::red: return "red";
    case SignalAspect::amber: return "amber";
    case SignalAspect::green: return "green";
  }
  return "red";
}

int level_red_lights() { return level_incidents().red_lights; }

namespace {

// Faster than this (a walk) the bus's front crossing a red line counts as running it: a bus
// creeping over the line it stopped a little late at does not.
constexpr float kRunSpeed = 5.0f / 3.6f;
// The bus is watched by a junction from this far beyond its stop lines.
constexpr float kWatchReach = 25.0f;

glm::vec3 ground(glm::vec3 v) { return {v.x, 0.0f, v.z}; }
glm::vec3 right_of(glm::vec3 travel) { return {travel.z, 0.0f, -travel.x}; }

// The junctions of the scene.
struct SignalRoster {
  std::vector<Handle<TrafficSignal>> signals;
};

}  // namespace

void TrafficSignal::enabled() { rt().service<SignalRoster>().signals.push_back(Handle<TrafficSignal>(this)); }

void TrafficSignal::disabled() {
  std::erase_if(rt().service<SignalRoster>().signals,
                [this](const Handle<TrafficSignal>& h) { return !h || h.get() == this; });
}

void TrafficSignal::started() {
  for (glm::vec3& a : approaches) {
    a = ground(a);
    // Unit length lets later dot products be read as metres or cosines; a near-zero direction
    // stays as it is, since it cannot be normalized reliably.
    if (glm::length(a) > 1e-4f) a = glm::normalize(a);
  }
  if (!timing().usable()) {
    log::warn("Traffic signal '{}' has no usable timing: it shows green to every approach", object().name());
    greenSeconds = 1e9f;
  }
  lamps_.assign(heads.size(), {});
  static constexpr const char* kLit[3] = {"Red", "Amber", "Green"};
  static constexpr const char* kDark[3] = {"RedDark", "AmberDark", "GreenDark"};
  for (size_t i = 0; i < heads.size(); ++i) {
    SceneObject* head = heads[i].get();
    if (!head) continue;
    for (int k = 0; k < 3; ++k) {
      lamps_[i].lit[k] = ObjectRef(head->find_in_children(kLit[k]));
      lamps_[i].dark[k] = ObjectRef(head->find_in_children(kDark[k]));
    }
  }
  bus_along_.assign(approaches.size(), 0.0f);
  // -1 matches no aspect, so the call below writes the lamps of both groups whatever they showed
  // before.
  shown_ = {-1, -1};
  show_lamps();
}

void TrafficSignal::fixed_update() {
  clock += Runtime::fixed_delta_time();
  show_lamps();
  watch_player_bus();
}

glm::vec3 TrafficSignal::stop_line(glm::vec3 travel) const { return object().position() - travel * stopDistance; }

bool TrafficSignal::in_lanes(int approach, glm::vec3 p) const {
  const glm::vec3 travel = approaches[size_t(approach)];
  // Metres right of the centre line: for travel along +z this is the x offset, and with laneWidth
  // 6 values between -1.5 and 7 pass.
  const float lateral = glm::dot(ground(p - object().position()), right_of(travel));
  // A little either side of the lanes: a bus straddling the centre line is still in them.
  return lateral > -1.5f && lateral < laneWidth + 1.0f;
}

void TrafficSignal::show_lamps() {
  for (int group = 0; group < 2; ++group) {
    const int now = int(group_aspect(group));
    if (shown_[size_t(group)] == now) continue;
    shown_[size_t(group)] = now;
    for (size_t i = 0; i < lamps_.size() && i < approaches.size(); ++i) {
      if (group_of(approaches[i]) != group) continue;
      for (int k = 0; k < 3; ++k) {
        // The lamp arrays run red, amber, green, so the numeric values of SignalAspect must keep
        // that order.
        const bool on = k == now;
        if (SceneObject* lit = lamps_[i].lit[k].get()) lit->set_active(on);
        if (SceneObject* dark = lamps_[i].dark[k].get()) dark->set_active(!on);
      }
    }
  }
}

void TrafficSignal::watch_player_bus() {
  const std::optional<PlayerBus>& bus = player_bus_now();
  const glm::vec3 centre = object().position();
  if (!bus || glm::length(ground(bus->front - centre)) > stopDistance + kWatchReach) {
    // Distances left from an earlier visit must not pass for the previous step, so the first step
    // back in range only records new ones.
    bus_near_ = false;
    return;
  }
  for (size_t i = 0; i < approaches.size(); ++i) {
    const glm::vec3 travel = approaches[i];
    // Negative before the line: with travel +z, the centre at z 0 and stopDistance 8.5, a front
    // moving from z -9 to -8.2 goes from -0.5 to 0.3 and has crossed.
    const float along = glm::dot(ground(bus->front - stop_line(travel)), travel);
    // Its front went over the line this step, driving in along the approach.
    const bool crossed = bus_near_ && bus_along_[i] < 0.0f && along >= 0.0f;
    bus_along_[i] = along;
    // 0.5 is the cosine of 60 degrees; a bus pointing further off the approach's direction does
    // not count.
    if (!crossed || !in_lanes(int(i), bus->front) || glm::dot(ground(bus->forward), travel) < 0.5f) continue;
    if (bus->speed > kRunSpeed && aspect_for(travel) == SignalAspect::red) {
      ++red_runs_;
      level_incidents().count_red_light(rt().time());
    }
  }
  bus_near_ = true;
}

TrafficSignal* TrafficSignal::governing(glm::vec3 end, glm::vec3 travel, float reach) {
  TrafficSignal* best = nullptr;
  float best_d = reach;
  // The tiny x offset keeps a zero travel from normalizing to NaN.
  const glm::vec3 dir = glm::normalize(ground(travel) + glm::vec3(1e-6f, 0, 0));
  for (const Handle<TrafficSignal>& h : rt().service<SignalRoster>().signals) {
    TrafficSignal* s = h.get();
    if (!s || !s->object().active_in_hierarchy()) continue;
    const float d = glm::length(ground(s->object().position() - end));
    // best_d starts at reach and shrinks with each match, so a junction exactly at reach is
    // refused and a tie goes to the earlier one in the roster.
    if (d >= best_d) continue;
    const bool has_approach = std::any_of(s->approaches.begin(), s->approaches.end(),
                                          [&](glm::vec3 a) { return glm::dot(a, dir) > 0.9f; });
    if (!has_approach) continue;
    best = s;
    best_d = d;
  }
  return best;
}

}  // namespace bl
