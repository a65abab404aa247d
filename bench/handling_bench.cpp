// How every bus of the garage drives, on the real physics: each bus as the driving scenes carry it
// (its Body, controller and handling figures from assets/scenes/Bus_City_Day.json, which
// tools/scenegen/generate.py writes from tools/scenegen/buses.py) alone on a flat road 6 km long,
// driven by the player's pedals at the game's 0.02 s step. One row per bus:
//
//   zero_50_s    full throttle from rest to 50 km/h, seconds
//   top_kmh      full throttle until the speed stops rising (under 0.1 km/h gained in 5 s)
//   brake_dry_m  full brake from 50 km/h to a stop on dry asphalt, metres
//   brake_wet_m  the same on the wet road the rain sky gives (core/road_conditions.h)
//   pitch_settle_s, pitch_overshoots  after that dry stop, how long the body pitches on its
//                springs until it stays within 0.1 degree of rest, and how often it swings
//                past rest by more than that
//   roll_settle_s, roll_overshoots    the same for the body's roll after a lane change at
//                50 km/h (full lock one way for 0.6 s, the other way for 0.6 s, then straight)
//   step_settle_s, step_overshoots    the body's pitch over a 10 cm step (a slab across the road)
//                at 30 km/h, from the moment the rear wheels are up on it
//   tap_offset_m  at 50 km/h, the arrow key tapped for 0.2 s: metres the bus has moved sideways
//                3 s after the tap began
//   lane_max_m    at 50 km/h for 20 s, a keyboard player holding a lane it entered 1 degree askew:
//                they see the bus's offset from the lane's centre 0.25 s late and hold the arrow
//                towards the centre while it is more than 0.3 m out and still drifting out; the
//                largest offset, metres
//   lane_blind_max_m  the same player blind to the drift, holding the arrow for as long as the
//                bus is more than 0.3 m out: no steering makes that converge (it winds up a
//                growing swing), the figure shows how fast it goes wrong
//
// and, as its label, the targets the garage is tuned to and which figures miss them ("off:").
// The time column is what simulating the four runs cost, not a handling figure.
//
// Run by hand after retuning a bus (build/release, so the physics runs as in the game):
//   taskset -c 6-14 build/release/bench/handling_bench
//   taskset -c 6-14 build/release/bench/handling_bench --benchmark_filter=Coach
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/road_conditions.h"
#include "platform/physics/components.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl {
namespace {

using json = nlohmann::json;

constexpr float kStep = 0.02f;
constexpr float kStartZ = -2900.0f;  // the road runs from z = -3000 to 3000

// What the garage is tuned to. Braking is the same target for every bus.
struct Target {
  float zero_50_min, zero_50_max;  // s
  float top_min, top_max;          // km/h
};
constexpr float kBrakeMin = 20.0f, kBrakeMax = 28.0f;  // m, 50 -> 0 dry; wet must be longer
constexpr float kSettleMax = 1.5f;  // s for the body to settle after a stop or a lane change, one overshoot at most
constexpr float kLaneMax = 0.6f;    // m a keyboard player's bus may wander from the lane's centre at 50 km/h
constexpr float kStepZ = kStartZ + 250.0f;  // where the 10 cm step begins

// The city buses set the middle of the garage, the minibus the quick end and the coach the long
// legs; the rest sit between them.
Target target_for(const std::string& bus) {
  if (bus == "Bus_CityHopper" || bus == "Bus_MetroLiner") return {9.0f, 12.0f, 70.0f, 80.0f};
  if (bus == "Bus_Minibus") return {6.0f, 8.0f, 80.0f, 100.0f};
  if (bus == "Bus_Coach") return {12.0f, 16.0f, 90.0f, 100.0f};
  return {8.0f, 14.0f, 75.0f, 95.0f};
}

// The buses in garage order, as the city scene carries them, reduced to what drives: the wheel
// meshes, sounds, doors and seats are left behind.
std::vector<json> garage() {
  std::ifstream in(std::string(BUSLANE_SOURCE_DIR) + "/assets/scenes/Bus_City_Day.json");
  const json scene = json::parse(in);
  std::vector<json> buses;
  for (const json& o : scene["objects"]) {
    bool drives = false;
    for (const json& c : o.value("components", json::array())) drives = drives || c["type"] == "BusDrive";
    if (!drives) continue;
    json bus = {{"name", o["name"]}, {"tag", "Player"}, {"position", {0.0f, 0.05f, kStartZ}}, {"components", json::array()}};
    for (json c : o["components"]) {
      if (c["type"] == "Body") c["kinematic"] = false;  // the level hands it over dynamic
      if (c["type"] == "BusDrive") c.erase("WheelObjects");
      if (c["type"] == "Body" || c["type"] == "VehicleController" || c["type"] == "BusDrive") bus["components"].push_back(c);
    }
    buses.push_back(bus);
  }
  return buses;
}

// One bus on the flat road, fresh for each run.
class Road {
 public:
  // `step`: a slab 10 cm high across the road from kStepZ on, 200 m long.
  Road(const json& bus, bool wet, bool step_up = false) {
    dir_ = std::filesystem::temp_directory_path() /
           ("buslane-handling-bench-" + std::to_string(::getpid()) + "-" + bus["name"].get<std::string>());
    std::filesystem::create_directories(dir_);
    const json ground = {{"name", "Road"},
                         {"position", {0.0f, -0.5f, 0.0f}},
                         {"components", json::array({{{"type", "BoxCollider"}, {"size", {200, 1, 6000}}}})}};
    std::ofstream(dir_ / "scenes.json") << json::array({"Handling"}).dump();
    json objects = {ground, bus};
    if (step_up)
      objects.push_back({{"name", "Step"},
                         {"position", {0.0f, 0.05f, kStepZ + 100.0f}},
                         {"components", json::array({{{"type", "BoxCollider"}, {"size", {200, 0.1, 200}}}})}});
    std::ofstream(dir_ / "Handling.json") << json{{"objects", objects}}.dump();
    RuntimeOptions o;
    o.scenes_dir = dir_;
    runtime_ = std::make_unique<Runtime>(std::move(o));
    if (!runtime_->load_scene_now("Handling").empty()) std::abort();
    runtime_->walk_objects([&](SceneObject& o) {
      if (auto* b = o.get_component<physics::Body>()) body_ = b;
    });
    if (!body_) std::abort();
    // What the rain sky does to the road (menus/Weather_Handler).
    road_conditions().grip = wet ? kWetRoadGrip : 1.0f;
    for (int i = 0; i < 100; ++i) step();  // onto its springs, at rest
  }
  ~Road() {
    runtime_.reset();
    std::filesystem::remove_all(dir_);
  }

  Input::Drive& pedals() { return runtime_->input().drive; }
  void step() { runtime_->frame(kStep); }
  float kmh() const { return glm::dot(body_->velocity(), body_->object().forward()) * 3.6f; }
  // The body's nose-up pitch and right-side-up roll, degrees.
  float pitch() const { return glm::degrees(std::asin(std::clamp(body_->object().forward().y, -1.0f, 1.0f))); }
  float roll() const { return glm::degrees(std::asin(std::clamp(body_->object().right().y, -1.0f, 1.0f))); }
  float z() const { return body_->object().position().z; }
  float x() const { return body_->object().position().x; }
  // Full throttle from where it is until the bus reaches `kmh`.
  void reach(float kmh) {
    pedals().throttle = 1.0f;
    for (int i = 0; i < 3000 && this->kmh() < kmh; ++i) step();
  }
  // A gentle hand on the throttle: no on-off pulses to pitch the body.
  void hold(float kmh) { pedals().throttle = std::clamp((kmh - this->kmh()) * 0.3f, 0.0f, 1.0f); }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<Runtime> runtime_;
  physics::Body* body_ = nullptr;
};

// Seconds of full throttle from rest to 50 km/h; NaN if it never gets there in a minute.
float zero_to_50(const json& bus) {
  Road road(bus, false);
  road.pedals().throttle = 1.0f;
  for (int i = 1; i <= 3000; ++i) {
    road.step();
    if (road.kmh() >= 50.0f) return float(i) * kStep;
  }
  return NAN;
}

// Full throttle until the speed stops rising: less than 0.1 km/h gained over the last 5 s.
float top_speed(const json& bus) {
  Road road(bus, false);
  road.pedals().throttle = 1.0f;
  constexpr int kWindow = int(5.0f / kStep);
  std::vector<float> history;
  for (int i = 0; i < int(240.0f / kStep); ++i) {
    road.step();
    history.push_back(road.kmh());
    if (history.size() > kWindow && history.back() - history[history.size() - 1 - kWindow] < 0.1f) break;
  }
  return history.back();
}

// Metres from the moment the bus passes 50 km/h under full throttle, the pedal swapped for a full
// brake, to the stop.
float braking_distance(const json& bus, bool wet) {
  Road road(bus, wet);
  road.pedals().throttle = 1.0f;
  for (int i = 0; i < 3000 && road.kmh() < 50.0f; ++i) road.step();
  const float from = road.z();
  road.pedals() = {};
  road.pedals().brake = 1.0f;
  for (int i = 0; i < 1500 && road.kmh() > 0.05f; ++i) road.step();
  return road.z() - from;
}

// How an angle of the body settles once what moved it has stopped: seconds until it stays within
// 0.1 degree of where it ends, and how many times it swings past that end by more than 0.1 degree.
struct Settling {
  float seconds = 0.0f;
  int overshoots = 0;
};
Settling settling(const std::vector<float>& angle) {
  constexpr float kBand = 0.1f;
  const float rest = angle.back();
  Settling s;
  for (size_t i = angle.size(); i-- > 0;)
    if (std::abs(angle[i] - rest) > kBand) {
      s.seconds = float(i + 1) * kStep;
      break;
    }
  int side = 0;
  for (float a : angle) {
    const float off = a - rest;
    if (std::abs(off) <= kBand) continue;
    const int now = off > 0 ? 1 : -1;
    if (side != 0 && now != side) ++s.overshoots;
    side = now;
  }
  return s;
}

// The body's pitch from the moment a full dry brake from 50 km/h brings the bus to a stop.
Settling pitch_after_stop(const json& bus) {
  Road road(bus, false);
  road.pedals().throttle = 1.0f;
  for (int i = 0; i < 3000 && road.kmh() < 50.0f; ++i) road.step();
  road.pedals() = {};
  road.pedals().brake = 1.0f;
  for (int i = 0; i < 1500 && road.kmh() > 0.05f; ++i) road.step();
  std::vector<float> pitch;
  for (int i = 0; i < int(5.0f / kStep); ++i) {
    road.step();
    pitch.push_back(road.pitch());
  }
  return settling(pitch);
}

// The body's roll from the end of a lane change at 50 km/h, the speed held.
Settling roll_after_lane_change(const json& bus) {
  Road road(bus, false);
  road.pedals().throttle = 1.0f;
  for (int i = 0; i < 3000 && road.kmh() < 50.0f; ++i) road.step();
  auto hold_50 = [&] { road.pedals().throttle = road.kmh() < 50.0f ? 1.0f : 0.0f; };
  for (float steer : {1.0f, -1.0f})
    for (int i = 0; i < int(0.6f / kStep); ++i) {
      road.pedals().steer = steer;
      hold_50();
      road.step();
    }
  road.pedals().steer = 0.0f;
  std::vector<float> roll;
  for (int i = 0; i < int(5.0f / kStep); ++i) {
    hold_50();
    road.step();
    roll.push_back(road.roll());
  }
  return settling(roll);
}

// The body's pitch over a 10 cm step at 30 km/h, from the moment the rear axle is up on it.
Settling pitch_over_step(const json& bus) {
  float rear = 0.0f;
  for (const json& c : bus["components"])
    if (c["type"] == "BusDrive")
      for (const json& w : c["wheels"]) rear = std::min(rear, w["position"][2].get<float>());
  Road road(bus, false, true);
  road.reach(30.0f);
  for (int i = 0; i < 3000 && road.z() + rear < kStepZ; ++i) {
    road.hold(30.0f);
    road.step();
  }
  std::vector<float> pitch;
  for (int i = 0; i < int(5.0f / kStep); ++i) {
    road.hold(30.0f);
    road.step();
    pitch.push_back(road.pitch());
  }
  return settling(pitch);
}

// Metres sideways 3 s after a 0.2 s tap of the right arrow at 50 km/h.
float tap_offset(const json& bus) {
  Road road(bus, false);
  road.reach(50.0f);
  const float from = road.x();
  for (int i = 0; i < int(3.0f / kStep); ++i) {
    road.pedals().steer = float(i) * kStep < 0.2f ? 1.0f : 0.0f;
    road.hold(50.0f);
    road.step();
  }
  return std::abs(road.x() - from);
}

// How a keyboard player holds a lane: from the bus's offset from the lane's centre as they saw it
// 0.25 s ago (positive: right of the centre), and how it moved over the 0.1 s before that, which
// arrow they hold now (-1 left, 1 right, 0 neither).
enum class Player {
  // Holds the arrow towards the centre while the bus is more than 0.3 m out: a bang-bang on the
  // offset alone, blind to where the bus is heading.
  offset_only,
  // The same, but lets go once the bus has stopped moving further out: what a player watching the
  // bus drift does.
  watching_drift,
};
float lane_key(Player player, float seen, float seen_before) {
  const float towards = seen > 0.3f ? -1.0f : seen < -0.3f ? 1.0f : 0.0f;
  if (player == Player::offset_only || towards == 0.0f) return towards;
  const bool moving_out = std::abs(seen) > std::abs(seen_before);
  return moving_out ? towards : 0.0f;
}

// The largest offset from the lane's centre over 20 s of a keyboard player holding the lane at
// 50 km/h; the lane runs 1 degree to the right of where the bus points when it starts.
float lane_hold(const json& bus, Player player) {
  Road road(bus, false);
  road.reach(50.0f);
  const float askew = glm::radians(1.0f);
  const glm::vec2 origin(road.x(), road.z()), along(std::sin(askew), std::cos(askew));
  // Positive: right of the centre (the bus's right is +x, heading +z).
  auto offset = [&] {
    const glm::vec2 d = glm::vec2(road.x(), road.z()) - origin;
    return d.x * along.y - d.y * along.x;
  };
  constexpr size_t kReaction = size_t(0.25f / kStep + 0.5f), kGlance = size_t(0.1f / kStep + 0.5f);
  std::vector<float> seen;
  float worst = 0.0f;
  for (int i = 0; i < int(20.0f / kStep); ++i) {
    seen.push_back(offset());
    auto ago = [&](size_t steps) { return seen.size() > steps ? seen[seen.size() - 1 - steps] : seen.front(); };
    road.pedals().steer = lane_key(player, ago(kReaction), ago(kReaction + kGlance));
    road.hold(50.0f);
    road.step();
    worst = std::max(worst, std::abs(offset()));
  }
  return worst;
}

void BM_Handling(benchmark::State& state, const json& bus) {
  float zero_50 = 0, top = 0, dry = 0, wet = 0;
  Settling pitch, roll, step;
  float tap = 0, lane = 0, lane_blind = 0;
  for (auto _ : state) {
    step = pitch_over_step(bus);
    tap = tap_offset(bus);
    lane = lane_hold(bus, Player::watching_drift);
    lane_blind = lane_hold(bus, Player::offset_only);
    zero_50 = zero_to_50(bus);
    top = top_speed(bus);
    dry = braking_distance(bus, false);
    wet = braking_distance(bus, true);
    pitch = pitch_after_stop(bus);
    roll = roll_after_lane_change(bus);
  }
  state.counters["pitch_settle_s"] = pitch.seconds;
  state.counters["pitch_overshoots"] = pitch.overshoots;
  state.counters["roll_settle_s"] = roll.seconds;
  state.counters["roll_overshoots"] = roll.overshoots;
  state.counters["step_settle_s"] = step.seconds;
  state.counters["step_overshoots"] = step.overshoots;
  state.counters["tap_offset_m"] = tap;
  state.counters["lane_max_m"] = lane;
  state.counters["lane_blind_max_m"] = lane_blind;
  state.counters["zero_50_s"] = zero_50;
  state.counters["top_kmh"] = top;
  state.counters["brake_dry_m"] = dry;
  state.counters["brake_wet_m"] = wet;
  const Target t = target_for(bus["name"]);
  char label[256];
  std::snprintf(label, sizeof label,
                "targets 0-50 %.0f-%.0f s, top %.0f-%.0f, brake %.0f-%.0f m dry, longer wet, settle %.1f s, lane %.1f m",
                t.zero_50_min, t.zero_50_max, t.top_min, t.top_max, kBrakeMin, kBrakeMax, kSettleMax, kLaneMax);
  std::string off;
  auto miss = [&](bool bad, const char* what) { if (bad) off += off.empty() ? std::string(what) : std::string(", ") + what; };
  miss(!(zero_50 >= t.zero_50_min && zero_50 <= t.zero_50_max), "0-50");
  miss(!(top >= t.top_min && top <= t.top_max), "top");
  miss(!(dry >= kBrakeMin && dry <= kBrakeMax), "dry");
  miss(!(wet > dry), "wet");
  miss(pitch.seconds > kSettleMax || pitch.overshoots > 1, "pitch");
  miss(roll.seconds > kSettleMax || roll.overshoots > 1, "roll");
  miss(step.seconds > kSettleMax || step.overshoots > 1, "step");
  miss(!(lane <= kLaneMax), "lane");
  state.SetLabel(std::string(label) + (off.empty() ? "" : "; off: " + off));
}

// One benchmark per bus of the garage, named after it, in garage order.
const bool kRegistered = [] {
  for (const json& bus : garage())
    benchmark::RegisterBenchmark(("Handling/" + bus["name"].get<std::string>()).c_str(), BM_Handling, bus)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace bl
