// One 0.02 s physics step of the city bus driving on a city road mesh with 40 kinematic traffic
// cars moving around it: the game's fixed step with everything a driving scene's physics does
// (wheel rays against the mesh, springs, tyres, the cars' pose updates, trigger checks).
//
// Time:          build/bench/vehicle_bench --benchmark_filter=BM_BusStep
// Instructions:  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=/tmp/bus.cg
//                  build/bench/vehicle_bench --benchmark_filter=BM_BusStepCounted
//                callgrind_annotate /tmp/bus.cg | head   (total Ir / 500 steps; budget 1 M a step)
// Collection is switched on around the 500 counted steps only, so setup and the mesh's BVH build
// are not in the count.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "bench/road_mesh.h"
#include "platform/physics/components.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl {
namespace {

using json = nlohmann::json;

constexpr int kCars = 40;
using bench::kCityHalf;
using bench::road_mesh;

// The fixture's city bus with its own figures, 40 traffic cars in four lanes beside the bus's
// circle (centre (60, 0), radius about 60 m) and a trigger gate on it, written as a scene into a
// temporary folder.
std::filesystem::path write_scene() {
  std::ifstream in(std::string(BUSLANE_SOURCE_DIR) + "/tests/fixtures/scenes/Vehicle_Fixture.json");
  const json fixture = json::parse(in);
  json bus;
  for (const json& o : fixture["objects"])
    if (o["name"] == "Bus") bus = o;
  bus["position"] = {0.0f, 0.4f, 0.0f};
  json objects = json::array({bus});
  for (int i = 0; i < kCars; ++i) {
    objects.push_back({{"name", "Car" + std::to_string(i)},
                       {"position", {-120.0f + 6.0f * i, 0.9f, (i % 2 ? 80.0f : -80.0f) + (i % 4 < 2 ? 2.0f : -2.0f)}},
                       {"components", json::array({{{"type", "Body"}, {"mass", 1300}, {"kinematic", true},
                                                    {"size", {1.8f, 1.5f, 4.5f}}}})}});
  }
  objects.push_back({{"name", "Gate"},
                     {"position", {120.0f, 2.0f, 0.0f}},
                     {"components", json::array({{{"type", "BoxTrigger"}, {"size", {20.0f, 8.0f, 0.5f}}}})}});
  const auto dir = std::filesystem::temp_directory_path() / ("buslane-vehicle-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "scenes.json") << json::array({"Bench"}).dump();
  std::ofstream(dir / "Bench.json") << json{{"objects", objects}}.dump();
  return dir;
}

class City {
 public:
  City() : dir_(write_scene()) {
    RuntimeOptions o;
    o.scenes_dir = dir_;
    runtime_ = std::make_unique<Runtime>(std::move(o));
    road_ = runtime_->physics().add_static_mesh(road_mesh());
    if (!runtime_->load_scene_now("Bench").empty()) std::abort();
    runtime_->walk_objects([&](SceneObject& o) {
      if (o.name() == "Bus") bus_ = o.get_component<physics::Body>();
      if (o.name().rfind("Car", 0) == 0) cars_.push_back(&o);
    });
    if (!bus_) std::abort();
    for (int i = 0; i < 200; ++i) step();  // onto its springs and up to speed in its circle
  }
  ~City() {
    runtime_.reset();
    std::filesystem::remove_all(dir_);
  }

  // One fixed step: the traffic moves (as its waypoint followers would move it), the bus holds
  // about 30 km/h on a 60 m circle, and the game's 0.02 s frame runs one physics step.
  void step() {
    t_ += 0.02f;
    for (size_t i = 0; i < cars_.size(); ++i) {
      glm::vec3 p = cars_[i]->position();
      p.x = -120.0f + std::fmod(6.0f * float(i) + 10.0f * t_, 240.0f);
      cars_[i]->set_position(p);
    }
    Input::Drive& d = runtime_->input().drive;
    const float speed = glm::dot(bus_->velocity(), bus_->object().forward());
    d.throttle = speed < 8.3f ? 0.6f : 0.0f;
    d.steer = 0.3f;
    runtime_->frame(0.02);
  }

  glm::vec3 bus_position() const { return bus_->object().position(); }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<Runtime> runtime_;
  physics::BodyId road_;
  physics::Body* bus_ = nullptr;
  std::vector<SceneObject*> cars_;
  float t_ = 0.0f;
};

void BM_BusStep(benchmark::State& state) {
  City city;
  for (auto _ : state) city.step();
  const glm::vec3 p = city.bus_position();
  if (std::abs(p.x) > kCityHalf || std::abs(p.z) > kCityHalf || p.y < -1.0f) state.SkipWithError("the bus left the road");
}
BENCHMARK(BM_BusStep)->Unit(benchmark::kMicrosecond);

// A fixed number of steps with callgrind's collection on around them only.
void BM_BusStepCounted(benchmark::State& state) {
  City city;
  for (auto _ : state) {
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < 500; ++i) city.step();
    CALLGRIND_TOGGLE_COLLECT;
  }
  state.counters["steps"] = 500;
}
BENCHMARK(BM_BusStepCounted)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bl
