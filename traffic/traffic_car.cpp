#include "traffic/traffic_car.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "core/level_incidents.h"
#include "platform/log/log.h"
#include "platform/physics/components.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "traffic/player_bus.h"
#include "traffic/player_view.h"
#include "traffic/solid_grid.h"
#include "traffic/traffic_index.h"
#include "traffic/traffic_waypoint_container.h"

namespace bl {

BL_REGISTER(TrafficCar)

namespace {

// Every car that is in the scene now, for keeping re-entry points clear of each other; and what
// the cars of one fixed step share: the solids their sweeps could meet and the player's view.
struct TrafficRoster {
  TrafficRoster() {
    rt().add_frame_hook(FramePhase::before_physics, [this] {
      solids.invalidate();
      view.reset();
    });
  }
  std::vector<Handle<TrafficCar>> cars;
  SolidGrid solids;
  std::optional<PlayerView> view;
  std::vector<physics::SolidBox> near;  // scratch of one car's sweep
  std::vector<physics::BodyId> across;
};

// Where the other cars stand, filed in cells as wide as a re-entry's clearance, so that testing
// every entry of the city against every car costs one pass over the cars.
class CarSpots {
 public:
  bool filed() const { return filed_; }
  void file(const std::vector<Handle<TrafficCar>>& cars, const TrafficCar* self, float clearance) {
    cell_ = std::max(clearance, 1.0f);
    filed_ = true;
    for (const Handle<TrafficCar>& h : cars) {
      const TrafficCar* other = h.get();
      if (!other || other == self) continue;
      const glm::vec3 p = other->object().position();
      cells_[key_of(cell_of(p.x), cell_of(p.z))].push_back(p);
    }
  }
  // No car (but the one filing) within `clearance` of p, `clearance` as filed: the cells are as
  // wide as it, so every car that close is in the 3 x 3 cells around p.
  bool free(glm::vec3 p, float clearance) const {
    const int cx = cell_of(p.x), cz = cell_of(p.z);
    for (int x = cx - 1; x <= cx + 1; ++x)
      for (int z = cz - 1; z <= cz + 1; ++z) {
        auto it = cells_.find(key_of(x, z));
        if (it == cells_.end()) continue;
        for (glm::vec3 q : it->second)
          if (glm::distance(q, p) <= clearance) return false;
      }
    return true;
  }

 private:
  int cell_of(float v) const { return int(std::floor(v / cell_)); }
  static uint64_t key_of(int x, int z) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(z); }
  std::unordered_map<uint64_t, std::vector<glm::vec3>> cells_;
  float cell_ = 1.0f;
  bool filed_ = false;
};

// Slack around the boxes' spheres when picking the ones near a sweep, for rounding; and around
// a box when asking whether a ray could hit it (the physics world's casts stop within about a
// centimetre of a shape).
constexpr float kNearSlack = 0.5f;
constexpr float kCastSlack = 0.05f;
// A car waiting at a dead end looks for an unseen entry every few fixed steps, not every one:
// with many cars waiting in a dense city, looking is most of the frame.
constexpr int kReentryRetrySteps = 4;

// A junction's lights govern a path whose last waypoint lies this close to the junction's centre.
constexpr float kLightReach = 15.0f;
// A car stops with its front this far short of the stop line.
constexpr float kLineMargin = 0.5f;
// On amber a car stops if it can with this share of its braking; harder than that, it goes on.
constexpr float kComfortableBraking = 0.7f;
// The player's bus touching a car this closely, the moment it counts a hit, hit that car.
constexpr float kHitTouch = 1.0f;
// A car's horn is the bus's recording played higher: a smaller horn.
constexpr float kHornPitch = 1.35f;

// The sweep starts this far in front of the car's own box, so that it never meets the car itself.
constexpr float kSweepLead = 0.05f;

float wrap180(float deg) {
  deg = std::fmod(deg + 180.0f, 360.0f);
  if (deg < 0) deg += 360.0f;
  return deg - 180.0f;
}

float yaw_toward(glm::vec3 from, glm::vec3 to) { return glm::degrees(std::atan2(to.x - from.x, to.z - from.z)); }

float ground_distance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// A path a car can drive: alive, switched on, with a usable waypoint list.
Traffic_Waypoint_container* drivable_path(SceneObject* path) {
  if (!path || !path->active_in_hierarchy()) return nullptr;
  auto* c = path->get_component<Traffic_Waypoint_container>();
  return c && c->drivable() ? c : nullptr;
}

}  // namespace

void TrafficCar::enabled() { rt().service<TrafficRoster>().cars.push_back(Handle<TrafficCar>(this)); }

void TrafficCar::disabled() {
  std::erase_if(rt().service<TrafficRoster>().cars, [this](const Handle<TrafficCar>& h) { return !h || h.get() == this; });
}

void TrafficCar::started() {
  yaw_ = quat_to_euler(object().rotation()).y;
  segment_start_ = object().position();
  if (auto* body = object().get_component<physics::Body>()) {
    // Kinematic: the car goes where the road takes it, and the bus meets a solid obstacle.
    body->set_kinematic(true);
    half_size_ = body->size * 0.5f;
    center_ = body->center;
  } else {
    log::warn("Traffic car '{}' has no Body: nothing will collide with it", object().name());
  }
  ready_ = tuning_ok();
  if (SceneObject* noise = object().find_in_children("EngineNoise"))
    engine_ = Handle<AudioSource>(noise->get_component<AudioSource>());
  if (SceneObject* horn = object().find_in_children("Horn")) horn_ = Handle<AudioSource>(horn->get_component<AudioSource>());
  seen_collision_at_ = level_incidents().last_collision_at;
}

void TrafficCar::update() { voice_engine(); }

void TrafficCar::voice_engine() {
  AudioSource* engine = engine_.get();
  if (!engine) return;
  // The loop is recorded at a town speed's revs: three quarters of it at idle, half as much
  // again at cruising speed.
  const float pace = cruiseSpeed > 0.0f ? std::clamp(speed / cruiseSpeed, 0.0f, 1.2f) : 0.0f;
  engine->pitch = 0.75f + 0.5f * pace;
}

bool TrafficCar::tuning_ok() const {
  const char* bad = nullptr;
  if (!(cruiseSpeed > 0)) bad = "cruiseSpeed";
  else if (!(acceleration > 0)) bad = "acceleration";
  else if (!(braking > 0)) bad = "braking";
  else if (!(turnRadius > 0)) bad = "turnRadius";
  else if (!(reachDistance > 0)) bad = "reachDistance";
  else if (!(stopGap >= 0)) bad = "stopGap";
  else if (!(slowGap > stopGap)) bad = "slowGap (must exceed stopGap)";
  else if (!(sightDistance > 0)) bad = "sightDistance";
  else if (!(spawnClearance >= 0)) bad = "spawnClearance";
  if (bad) log::warn("Traffic car '{}' stays parked: its scene sets no usable {}", object().name(), bad);
  return bad == nullptr;
}

Traffic_Waypoint_container* TrafficCar::container() const { return drivable_path(path.get()); }

SceneObject* TrafficCar::target_waypoint() const {
  Traffic_Waypoint_container* c = container();
  if (!c || waypointIndex < 0 || size_t(waypointIndex) >= c->waypoints.size()) return nullptr;
  return c->waypoints[size_t(waypointIndex)].get();
}

glm::vec3 TrafficCar::front() const {
  glm::quat q = object().rotation();
  return object().position() + q * (center_ + glm::vec3(0.0f, 0.0f, half_size_.z));
}

float TrafficCar::sweep_ahead() const {
  // The car's front face is swept by three rays (both edges and the middle) along its heading,
  // against the boxes of the traffic's index near them.
  if (sensorLayers == 0) return -1.0f;
  const glm::quat q = object().rotation();
  const glm::vec3 forward = q * glm::vec3(0, 0, 1), right = q * glm::vec3(1, 0, 0);
  const glm::vec3 start = front() + forward * kSweepLead;
  SolidGrid& solids = rt().service<TrafficRoster>().solids;
  if (!solids.valid_for(uint32_t(sensorLayers))) solids.file(uint32_t(sensorLayers));
  const float reach = half_size_.x * 0.95f;
  std::vector<physics::SolidBox>& near = rt().service<TrafficRoster>().near;
  near.clear();
  solids.near(&object(), start, start + forward * slowGap, reach + kNearSlack,
              [&](const physics::SolidBox& box) { near.push_back(box); });
  if (near.empty()) return -1.0f;
  LastSweep& last = last_sweep_;
  const auto same_box = [](const physics::SolidBox& a, const physics::SolidBox& b) {
    return a.body.value == b.body.value && a.centre == b.centre && a.rotation == b.rotation && a.half_size == b.half_size;
  };
  if (last.valid && last.start == start && last.rotation == q && last.length == slowGap && last.layers == sensorLayers &&
      std::equal(near.begin(), near.end(), last.near.begin(), last.near.end(), same_box))
    return last.gap;
  // A ray is cast only when a box it could hit lies across it, and then against those boxes
  // alone: the same answer as casting it through the whole world.
  std::vector<physics::BodyId>& across = rt().service<TrafficRoster>().across;
  float nearest = -1.0f;
  for (float side : {-1.0f, 0.0f, 1.0f}) {
    const glm::vec3 from = start + right * (side * reach);
    across.clear();
    for (physics::SolidBox box : near) {
      box.half_size += glm::vec3(kCastSlack);
      if (ray_meets_box(from, forward, slowGap, box) >= 0) across.push_back(box.body);
    }
    if (across.empty()) continue;
    auto hit = rt().physics().line_cast_among(from, from + forward * slowGap, uint32_t(sensorLayers), across);
    if (hit && (nearest < 0 || hit->distance < nearest)) nearest = hit->distance;
  }
  last.start = start;
  last.rotation = q;
  last.length = slowGap;
  last.layers = sensorLayers;
  last.near = near;
  last.gap = nearest < 0 ? -1.0f : nearest + kSweepLead;
  last.valid = true;
  return last.gap;
}

float TrafficCar::wanted_speed() const {
  if (gapAhead < 0) return cruiseSpeed;
  // No faster than it can still brake from to stand at its stopping gap behind what it sees.
  return std::min(cruiseSpeed, std::sqrt(2.0f * braking * std::max(0.0f, gapAhead - stopGap)));
}

void TrafficCar::fixed_update() {
  if (!ready_) return;
  const float dt = Runtime::fixed_delta_time();
  SceneObject* target = target_waypoint();
  if (!target) {
    // At the end of a path that leads nowhere (or on no path at all): wait, unseen if possible.
    speed = 0.0f;
    gapAhead = -1.0f;
    if (!take_next_way()) {
      if (reentry_wait_ > 0) {
        --reentry_wait_;
        return;
      }
      if (!reenter_unseen()) {
        reentry_wait_ = kReentryRetrySteps - 1;
        return;
      }
    }
    target = target_waypoint();
    if (!target) return;
  }
  gapAhead = sweep_ahead();
  if (hit_by_bus()) {
    ++hits;
    paused_until_ = rt().time() + hitPause;
    if (AudioSource* horn = horn_.get()) {
      horn->pitch = kHornPitch;
      horn->play();
    }
  }
  float wanted = wanted_speed();
  const float line = light_hold();
  held_by_light_ = line >= 0.0f;
  if (held_by_light_) wanted = std::min(wanted, std::sqrt(2.0f * braking * line));
  if (rt().time() < paused_until_) wanted = 0.0f;
  const float rate = wanted > speed ? acceleration : braking;
  speed += std::clamp(wanted - speed, -rate * dt, rate * dt);
  float step = speed * dt;
  if (gapAhead >= 0) {
    // Whatever the braking, it never closes in past its stopping gap.
    step = std::min(step, std::max(0.0f, gapAhead - stopGap));
    speed = step / dt;
  }
  if (held_by_light_ && step > line) {
    // Nor past the stop line of a light that holds it.
    step = line;
    speed = step / dt;
  }
  const glm::vec3 goal = target->position();
  steer_and_move(goal, step);
  if (reached(goal)) next_waypoint(goal);
}

void TrafficCar::steer_and_move(glm::vec3 goal, float step) {
  glm::vec3 p = object().position();
  const float ahead = ground_distance(p, goal);
  if (ahead > 1e-4f) {
    // The heading turns toward the waypoint no faster than the turning radius allows: a car
    // that stands still does not turn.
    float max_turn = glm::degrees(step / turnRadius);
    yaw_ += std::clamp(wrap180(yaw_toward(p, goal) - yaw_), -max_turn, max_turn);
  }
  const float rad = glm::radians(yaw_);
  p.x += std::sin(rad) * step;
  p.z += std::cos(rad) * step;
  // Climbs or descends evenly over what is left of the leg, nose along the slope.
  float pitch = 0.0f;
  if (ahead > 1e-4f) {
    pitch = -glm::degrees(std::atan2(goal.y - p.y, ahead));
    p.y += (goal.y - p.y) * std::min(1.0f, step / ahead);
  }
  object().set_position(p);
  object().set_rotation(euler_to_quat({pitch, yaw_, 0.0f}));
}

bool TrafficCar::reached(glm::vec3 goal) {
  const glm::vec3 p = object().position();
  float reach = reachDistance;
  glm::vec2 in(goal.x - segment_start_.x, goal.z - segment_start_.z);
  if (auto after = waypoint_after_target(); after && glm::length(in) > 1e-3f) {
    // Turns onto the next leg where an arc of the turning radius meets both legs: that far
    // before the corner, and never more than half of either leg.
    glm::vec2 out(after->x - goal.x, after->z - goal.z);
    if (glm::length(out) > 1e-3f) {
      float cos_turn = std::clamp(glm::dot(glm::normalize(in), glm::normalize(out)), -1.0f, 1.0f);
      float cut = turnRadius * std::tan(std::acos(cos_turn) * 0.5f);
      reach = std::max(reach, std::min(cut, 0.5f * std::min(glm::length(in), glm::length(out))));
    }
  }
  if (ground_distance(p, goal) <= reach) return true;
  // A waypoint the car has gone past (it is beyond the line square to the leg through the
  // waypoint) counts as reached, so a corner it cannot take tightly enough never traps it.
  if (glm::length(in) < 1e-4f) return false;
  return glm::dot(glm::vec2(p.x - goal.x, p.z - goal.z), in) > 0.0f;
}

std::optional<glm::vec3> TrafficCar::waypoint_after_target() {
  Traffic_Waypoint_container* c = container();
  if (!c) return std::nullopt;
  size_t next = size_t(waypointIndex) + 1;
  if (next < c->waypoints.size()) return c->waypoints[next]->position();
  // Heading for the path's end: the path after it is chosen now, so the car can turn onto it.
  if (!drivable_path(upcoming_.get())) upcoming_ = ObjectRef(choose_next_way());
  if (Traffic_Waypoint_container* following = drivable_path(upcoming_.get()))
    return following->waypoints.front()->position();
  return std::nullopt;
}

void TrafficCar::next_waypoint(glm::vec3 passed) {
  // The next leg runs from the waypoint just reached, wherever the car cut the corner.
  segment_start_ = passed;
  ++waypointIndex;
  Traffic_Waypoint_container* c = container();
  if (c && size_t(waypointIndex) < c->waypoints.size()) return;
  take_next_way();  // at the end; when there is nowhere to go, the next step re-enters
}

SceneObject* TrafficCar::choose_next_way() const {
  Traffic_Waypoint_container* here = container();
  if (!here) return nullptr;
  std::vector<SceneObject*> choices;
  for (const ObjectRef& next : here->nextWay)
    if (drivable_path(next.get())) choices.push_back(next.get());
  if (choices.empty()) return nullptr;
  return choices[size_t(rt().random().range_int(0, int(choices.size())))];
}

bool TrafficCar::take_next_way() {
  SceneObject* next = drivable_path(upcoming_.get()) ? upcoming_.get() : choose_next_way();
  upcoming_ = ObjectRef();
  if (!next) return false;
  path = next->ref();
  waypointIndex = 0;
  return true;
}

bool TrafficCar::reenter_unseen() {
  TrafficRoster& roster = rt().service<TrafficRoster>();
  if (!roster.view) roster.view = PlayerView::current();
  const PlayerView& view = *roster.view;
  std::vector<SceneObject*> choices;
  CarSpots spots;
  for (const ObjectRef& ref : TrafficIndex::of_scene().entry_waypoints()->nodes()) {
    SceneObject* entry = ref.get();
    if (!entry || !entry->active_in_hierarchy() || !drivable_path(entry->parent())) continue;
    glm::vec3 p = entry->position();
    if (view.could_see(p, sightDistance, spawnClearance)) continue;
    if (!spots.filed()) spots.file(roster.cars, this, spawnClearance);
    if (!spots.free(p, spawnClearance)) continue;
    choices.push_back(entry);
  }
  if (choices.empty()) return false;
  SceneObject* entry = choices[size_t(rt().random().range_int(0, int(choices.size())))];
  path = entry->parent()->ref();
  upcoming_ = ObjectRef();
  waypointIndex = 1;
  segment_start_ = entry->position();
  yaw_ = quat_to_euler(entry->rotation()).y;  // entry waypoints face along their path
  object().set_position(entry->position());
  object().set_rotation(euler_to_quat({0.0f, yaw_, 0.0f}));
  speed = 0.0f;
  light_ = {};
  light_path_ = ObjectRef();
  ++reentries;
  return true;
}

void TrafficCar::look_for_light() {
  light_path_ = path;
  amber_ = AmberChoice::none;
  Traffic_Waypoint_container* c = container();
  if (!c) return;
  const glm::vec3 end = c->waypoints.back()->position(), before = c->waypoints[c->waypoints.size() - 2]->position();
  glm::vec3 travel(end.x - before.x, 0.0f, end.z - before.z);
  if (glm::length(travel) < 1e-4f) return;
  travel = glm::normalize(travel);
  if (TrafficSignal* s = TrafficSignal::governing(end, travel, kLightReach)) {
    light_ = Handle<TrafficSignal>(s);
    light_travel_ = travel;
    light_line_ = s->stop_line(travel);  // junctions stand still
  }
}

float TrafficCar::light_hold() {
  // A car keeps the junction it drives toward until its front is over that junction's line, even
  // when it already turned onto the path beyond; only then does it look at the next one.
  if (!light_ && light_path_ != path) look_for_light();
  line_ahead_ = -1.0f;
  const TrafficSignal* s = light_.get();
  if (!s) return -1.0f;
  const glm::vec3 to_line = light_line_ - front();
  const float d = to_line.x * light_travel_.x + to_line.z * light_travel_.z;
  if (d < 0.0f) {
    // Over the line: whatever the light shows now, it clears the junction.
    light_ = {};
    return -1.0f;
  }
  line_ahead_ = d;
  const float room = std::max(0.0f, d - kLineMargin);
  switch (s->aspect_for(light_travel_)) {
    case SignalAspect::green:
      amber_ = AmberChoice::none;
      return -1.0f;
    case SignalAspect::amber:
      if (amber_ == AmberChoice::none)
        amber_ = speed * speed <= 2.0f * kComfortableBraking * braking * room ? AmberChoice::stop : AmberChoice::go;
      return amber_ == AmberChoice::go ? -1.0f : room;
    case SignalAspect::red:
      // One that went on at amber is in the junction by the time it turns red: it goes on.
      return amber_ == AmberChoice::go ? -1.0f : room;
  }
  return -1.0f;
}

bool TrafficCar::hit_by_bus() {
  const LevelIncidents& incidents = level_incidents();
  if (incidents.last_collision_at == seen_collision_at_) return false;
  seen_collision_at_ = incidents.last_collision_at;
  const std::optional<PlayerBus>& bus = player_bus_now();
  if (!bus) return false;
  // Its box's corners and the middles of its sides, at half its height.
  const glm::quat q = object().rotation();
  const glm::vec3 mid = object().position() + q * center_;
  for (float x : {-1.0f, 0.0f, 1.0f})
    for (float z : {-1.0f, 0.0f, 1.0f})
      if (bus->distance_outside(mid + q * glm::vec3(x * half_size_.x, 0.0f, z * half_size_.z)) <= kHitTouch) return true;
  return false;
}

}  // namespace bl
