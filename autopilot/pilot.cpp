#include "autopilot/pilot.h"

#include <algorithm>
#include <cmath>

#include "core/game_handler.h"
#include "core/game_manger.h"
#include "platform/animation/animator.h"
#include "platform/physics/components.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/runtime/tags.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/runtime/handle.h"

namespace bl::autopilot {
namespace {

// How the pilot treats the lights: it looks this far ahead, brakes this firmly to stop at a line,
// stops this far short of it, and on amber stops only if that takes no harder braking than this.
constexpr float kLightSight = 70.0f;
constexpr float kStopBraking = 2.0f;
constexpr float kLineMargin = 1.5f;
// On amber it goes on only when its front is over the line within this many seconds at the speed
// it has: later than that, it would be crossing on red.
constexpr float kAmberGoSeconds = 2.0f;
// It keeps behind the traffic car ahead in its lane: looks this far, stops this far short of it.
constexpr float kCarSight = 45.0f;
constexpr float kCarGap = 4.0f;
constexpr uint32_t kCarLayers = 1u << 9;
// A head that is for the bus stands at its stop line on the kerb to the right of its lanes,
// facing it: no farther right of the bus's front than this.
constexpr float kHeadRightOfLane = 10.0f;

// Corners: it looks this far plus a metre per m/s ahead for them, and takes a right angle at
// this speed (m/s). The open speed is given up this gently (m/s²), with this margin (m) on top.
constexpr float kTurnSight = 26.0f;
constexpr float kCornerSpeed = 4.5f;
constexpr float kOpenBraking = 1.5f;
constexpr float kOpenMargin = 10.0f;
// What "no limit" reads as from the lights and the traffic ahead.
constexpr float kNoLimit = 1e6f;

// Rolling up to a red it knows is about to turn green, it means to reach the line this many
// seconds after the green comes on.
constexpr float kGreenMargin = 0.2f;

// Signed angle in degrees from `from` to `to` about the vertical axis (positive: to the right).
float heading_error(glm::vec3 from, glm::vec3 to) {
  float a = std::atan2(from.x, from.z), b = std::atan2(to.x, to.z);
  float d = glm::degrees(b - a);
  while (d > 180) d -= 360;
  while (d < -180) d += 360;
  return d;
}

template <typename H>
char lamp_of(const H& h) {
  const auto lit = [](const ObjectRef& lamp) { return lamp && lamp->active_in_hierarchy(); };
  return lit(h.red) ? 'r' : lit(h.amber) ? 'a' : 'g';
}

SceneObject* boarding_volume(SceneObject& bus) {
  if (bus.tag() == tags::driver) return &bus;
  for (auto& c : bus.children())
    if (SceneObject* f = boarding_volume(*c)) return f;
  return nullptr;
}

}  // namespace

void Pilot::think(Runtime& rt) {
  Input& in = rt.input();
  GameManger* gm = GameManger::Instance.get();
  Game_Handler* hud = Game_Handler::instance.get();
  SceneObject* bus = gm ? gm->active_bus() : nullptr;
  if (!gm || !hud || !bus) return;
  auto* vc = bus->get_component<VehicleController>();
  bool control = vc && vc->player_control() && vc->engine_running();

  // 1. The walking driver is out: walk to the bus's boarding volume.
  if (hud->Driver && hud->Driver->active_in_hierarchy()) {
    walk_driver(rt, *hud->Driver, *bus);
    return;
  }
  in.walk = {};
  // 2. The engine-start control is on screen: tap it.
  if (!control && hud->Engine_start && hud->Engine_start->active_in_hierarchy()) {
    if (auto* b = hud->Engine_start->get_component<Button>()) b->press();
    return;
  }
  if (!heads_found_) find_heads(rt);
  watch_heads(rt.time());
  // 3. Drive while the bus is ours; hands off while a stop or a cut-scene has it.
  if (control) {
    auto* body = bus->get_component<physics::Body>();
    const float speed = body ? glm::length(body->velocity()) : 0.0f;
    top_kmh_ = std::max(top_kmh_, speed * 3.6f);
    drive(rt, *bus, speed);
  } else {
    in.drive = {};
    if (had_control_ && route_) {
      for (glm::vec3 s : route_->stops)
        if (glm::distance(glm::vec2(s.x, s.z), glm::vec2(bus->position().x, bus->position().z)) < 20.0f) {
          ++stops_;
          break;
        }
    }
  }
  had_control_ = control;
  count_seated(*bus);
}

void Pilot::walk_driver(Runtime& rt, SceneObject& driver, SceneObject& bus) {
  SceneObject* volume = boarding_volume(bus);
  glm::vec3 target = volume ? volume->position() : bus.position();
  glm::vec3 to = target - driver.position();
  to.y = 0;
  float err = heading_error(driver.forward(), to);
  Input& in = rt.input();
  in.drive = {};
  in.walk.x = std::clamp(err / 30.0f, -1.0f, 1.0f);
  in.walk.y = std::abs(err) < 45.0f ? 1.0f : 0.2f;
}

void Pilot::drive(Runtime& rt, SceneObject& bus, float speed) {
  Input::Drive& d = rt.input().drive;
  if (!route_) {
    d = {};
    return;
  }
  glm::vec3 pos = bus.position();
  along_ = route_->project(pos, along_);
  float lookahead = 7.0f + 0.7f * speed;
  glm::vec3 target = route_->point_at(along_ + lookahead);
  glm::vec3 to = target - pos;
  to.y = 0;
  float err = heading_error(bus.forward(), to);
  d.steer = std::clamp(err / 28.0f, -1.0f, 1.0f);

  float target_speed = lane_limit(speed, err);
  target_speed = std::min(target_speed, light_limit(rt, bus, speed));
  target_speed = std::min(target_speed, car_limit(rt, bus));
  float e = target_speed - speed;
  d.throttle = std::clamp(e * 0.35f, 0.0f, 1.0f);
  d.brake = std::clamp(-e * 0.3f, 0.0f, 1.0f);
  if (holding_) {
    d.throttle = 0.0f;
    d.brake = 1.0f;
  }
  d.handbrake = false;
}

float Pilot::lane_limit(float speed, float heading_error) const {
  // Slow down before corners and for the finish; keep the cruising speed elsewhere.
  const float turn = route_->turn_ahead(along_ + 4.0f, kTurnSight - 4.0f + speed);
  float limit = cruise_;
  if (turn > 50.0f) limit = kCornerSpeed;
  else if (turn > 20.0f) limit = 6.5f;
  if (std::abs(heading_error) > 35.0f) limit = std::min(limit, 4.0f);
  const float to_end = route_->length() - along_;
  if (to_end < 30.0f) limit = std::min(limit, 6.0f);
  // On a long straight it drives at the open speed: only where the lane stays straight for as far
  // as easing from it back to the cruise takes, and then as far as the corner's look-ahead above
  // reaches with a margin, so that a corner is met from the cruise as it would be without it.
  if (limit >= cruise_ && open_ > cruise_) {
    const float ease = (open_ * open_ - cruise_ * cruise_) / (2.0f * kOpenBraking);
    const float clear = ease + kTurnSight + open_ + kOpenMargin;
    if (to_end > clear + 30.0f && route_->straight_for(along_, clear)) limit = open_;
  }
  return limit;
}

float Pilot::car_limit(Runtime& rt, SceneObject& bus) {
  // A traffic car stopped at a light, or slower than the bus, is in its lane ahead: as a driver
  // sees it, along the middle of the lane at the height of a car's body.
  glm::vec3 front = bus.position();
  if (const auto* body = bus.get_component<physics::Body>())
    front += bus.rotation() * (body->center + glm::vec3(0.0f, 0.0f, body->size.z * 0.5f + 0.3f));
  front.y = bus.position().y + 0.8f;
  glm::vec3 ahead = bus.forward();
  ahead.y = 0.0f;
  if (glm::length(ahead) < 1e-3f) return kNoLimit;
  const auto hit = rt.physics().line_cast(front, front + glm::normalize(ahead) * kCarSight, kCarLayers);
  if (!hit) return kNoLimit;
  // Only one driving its way: a car coming across or toward it waits for the bus itself.
  const SceneObject* car = ObjectRef(SlotId::unpack(hit->body_user)).get();
  if (!car || glm::dot(car->forward(), bus.forward()) < 0.5f) return kNoLimit;
  return std::sqrt(2.0f * kStopBraking * std::max(0.0f, hit->distance - kCarGap));
}

void Pilot::find_heads(Runtime& rt) {
  // A traffic-light head, as the driver tells one: its three lamps, each lit or dark.
  heads_.clear();
  const auto child = [](SceneObject& o, std::string_view name) -> SceneObject* {
    for (auto& c : o.children())
      if (c->name() == name) return c.get();
    return nullptr;
  };
  rt.walk_objects([&](SceneObject& o) {
    SceneObject* red = child(o, "Red");
    SceneObject* amber = red ? child(o, "Amber") : nullptr;
    SceneObject* green = amber ? child(o, "Green") : nullptr;
    if (green) heads_.push_back({ObjectRef(&o), ObjectRef(red), ObjectRef(amber), ObjectRef(green)});
  });
  heads_found_ = true;
}

void Pilot::watch_heads(double now) {
  for (Head& h : heads_) {
    const char lamp = lamp_of(h);
    if (lamp == h.shown) continue;
    if (lamp == 'r') h.red_since = h.shown == 'a' ? now : -1.0;  // a red first seen may be half over
    if (lamp == 'g' && h.shown == 'r' && h.red_since >= 0.0) red_seconds_ = float(now - h.red_since);
    h.shown = lamp;
  }
}

float Pilot::time_to_green(const Head& h, double now) const {
  if (h.shown != 'r' || h.red_since < 0.0 || red_seconds_ <= 0.0f) return 0.0f;
  return std::max(0.0f, float(h.red_since + double(red_seconds_) - now));
}

std::optional<Pilot::LightAhead> Pilot::light_ahead(glm::vec3 front, glm::vec3 forward) const {
  std::optional<LightAhead> best;
  glm::vec3 heading(forward.x, 0.0f, forward.z);
  if (glm::length(heading) < 1e-3f) return best;
  heading = glm::normalize(heading);
  const glm::vec3 right(heading.z, 0.0f, -heading.x);
  for (const Head& h : heads_) {
    const SceneObject* head = h.head.get();
    if (!head || !head->active_in_hierarchy()) continue;
    const glm::vec3 facing = head->forward();
    if (glm::dot(glm::vec3(facing.x, 0.0f, facing.z), heading) > -0.9f) continue;  // not facing the bus
    const glm::vec3 to = head->position() - front;
    const float ahead = glm::dot(glm::vec3(to.x, 0.0f, to.z), heading);
    const float aside = glm::dot(glm::vec3(to.x, 0.0f, to.z), right);
    if (ahead < 0.0f || ahead > kLightSight || aside < 0.0f || aside > kHeadRightOfLane) continue;
    if (best && best->distance <= ahead) continue;
    best = LightAhead{ahead, lamp_of(h), &h};
  }
  return best;
}

float Pilot::light_limit(Runtime& rt, SceneObject& bus, float speed) {
  holding_ = false;
  if (!heads_found_) find_heads(rt);
  glm::vec3 front = bus.position();
  if (const auto* body = bus.get_component<physics::Body>())
    front += bus.rotation() * (body->center + glm::vec3(0.0f, 0.0f, body->size.z * 0.5f));
  const std::optional<LightAhead> light = light_ahead(front, bus.forward());
  if (!light || light->lamp == 'g') {
    amber_ = AmberChoice::none;
    return kNoLimit;
  }
  if (light->state != amber_head_) amber_ = AmberChoice::none;
  amber_head_ = light->state;
  const float room = light->distance - kLineMargin;
  // Chosen once, as the light turns amber (or as the bus first sees it amber): braking for the
  // line brings the bus ever closer to it, and must not turn into going on.
  if (light->lamp == 'a' && amber_ == AmberChoice::none)
    amber_ = light->distance < speed * kAmberGoSeconds ? AmberChoice::go : AmberChoice::stop;
  if (amber_ == AmberChoice::go) return kNoLimit;
  // Stop at the line: slow along an even braking, then hold the brake once there.
  if (room < 0.8f) {
    holding_ = true;
    return 0.0f;
  }
  const float stop = std::sqrt(2.0f * kStopBraking * room);
  // A red it would reach long before it turns green: it eases off early and rolls up to the line
  // as the green comes on, instead of braking late and standing there. The even braking above
  // still caps it, should the light stay red longer than it has learnt.
  if (light->lamp == 'r')
    if (const float wait = time_to_green(*light->state, rt.time()); wait > 0.0f)
      return std::min(stop, room / (wait + kGreenMargin));
  return stop;
}

void Pilot::count_seated(SceneObject& bus) {
  // Seated passengers ride as children of the bus with their "sit" flag up.
  int n = 0;
  std::function<void(SceneObject&)> visit = [&](SceneObject& o) {
    if (auto* a = o.get_component<Animator>(); a && a->get_bool("sit") && &o != &bus) ++n;
    for (auto& c : o.children()) visit(*c);
  };
  visit(bus);
  seated_ = std::max(seated_, n);
}

}  // namespace bl::autopilot
