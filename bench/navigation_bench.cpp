// One frame of 100 passengers walking to a moving bus door on a city-sized walk mesh: the whole
// runtime frame (every passenger's update re-issuing the door as its destination, the crowd
// step with path following, avoidance and separation, the write-back to the objects).
//
// Time per frame:          navigation_bench --benchmark_filter=PassengerFrame
// Instructions per frame:  valgrind --tool=callgrind --collect-atstart=no
//                            navigation_bench --benchmark_filter=PassengerFrame/callgrind
//   then divide the collected instructions by the frames reported (the collection is switched on
//   only around the measured frames). The budget is 2 M instructions per frame.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "passengers/civilian_passenger.h"
#include "platform/animation/animator.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_bake.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_world.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl {
namespace {

constexpr float kCity = 1000.0f;    // metres on a side
constexpr float kBlock = 80.0f;     // street grid pitch
constexpr float kBuilding = 60.0f;  // building footprint; the rest of a block is street and pavement
constexpr int kPassengers = 100;

// A kilometre of city: one walkable ground with a grid of 144 blocking buildings on it.
const nav::NavMeshData& city_mesh() {
  static const nav::NavMeshData data = [] {
    nav::BakeGeometry g;
    g.add_box(glm::mat4(1.0f), {kCity / 2, -0.5f, kCity / 2}, {kCity, 1, kCity}, true);
    for (float x = kBlock / 2; x < kCity; x += kBlock)
      for (float z = kBlock / 2; z < kCity; z += kBlock)
        g.add_box(glm::mat4(1.0f), {x, 10, z}, {kBuilding, 20, kBuilding}, false);
    nav::BakeSettings s;
    s.monotone_regions = true;  // the same floor, baked in a fraction of the time
    nav::NavMeshData d;
    std::string error = nav::bake(g, s, d);
    if (!error.empty()) throw std::runtime_error(error);
    return d;
  }();
  return data;
}

struct City {
  City() {
    dir = std::filesystem::temp_directory_path() / ("buslane-navbench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "scenes.json") << R"(["Bench_City"])";
    std::ofstream(dir / "Bench_City.json") << R"({"objects": []})";
    RuntimeOptions o;
    o.scenes_dir = dir;
    runtime = std::make_unique<Runtime>(std::move(o));
    std::string error;
    auto mesh = nav::NavMesh::create(city_mesh(), error);
    if (!mesh) throw std::runtime_error(error);
    tiles = mesh->tile_count();
    polygons = mesh->polygon_count();
    runtime->service<NavWorld>().use_mesh("Bench_City", std::move(mesh));
    if (!runtime->load_scene_now("Bench_City").empty()) throw std::runtime_error("no bench scene");

    // The bus drives along the street at z = 240 (between two rows of buildings).
    bus = &runtime->create_object("Bus");
    bus->set_position(bus_at(0.0f));
    door = &bus->create_child("Door");
    door->set_local_position({1.8f, -1.5f, 3.5f});
    SceneObject& wp = bus->create_child("WP0");
    wp.set_local_position({0.8f, -1.2f, 3.5f});
    SceneObject& seat = bus->create_child("Seat");
    seat.set_local_position({-0.7f, -1.0f, 0.0f});

    // Passengers spread along the pavements of the two streets around, 20 to 80 m from the door.
    for (int i = 0; i < kPassengers; ++i) {
      SceneObject& p = runtime->create_object("Passenger" + std::to_string(i));
      const float along = 300.0f + 20.0f + float(i % 25) * 2.4f;
      const float side = i % 2 ? 2.0f : -2.0f;
      p.set_position({along + float(i / 25) * 1.1f, 0.0f, 240.0f + side * float(1 + i % 3)});
      auto agent = std::make_unique<NavAgent>();
      agent->speed = 1.5f;
      agent->radius = 0.4f;
      p.add_component(std::move(agent));
      p.add_component(std::make_unique<Animator>());
      auto walker = std::make_unique<Civilian_Passenger>();
      walker->Speed = 1.2f;
      walker->WayPoints.resize(1);
      walker->WayPoints[0].EnterBuses_WP = {ObjectRef(&wp)};
      walker->BusDoor = {ObjectRef(door)};
      walker->BusSeat = {ObjectRef(&seat)};
      p.add_component(std::move(walker));
    }
    Civilian_Passenger::BusReached = true;
    // Under way: paths found, the crowd spread out behind the door.
    for (int i = 0; i < 120; ++i) frame();
  }
  ~City() {
    runtime.reset();
    std::filesystem::remove_all(dir);
  }

  // The bus rolls east at 1.2 m/s, a little slower than the passengers walk.
  glm::vec3 bus_at(float t) const { return {300.0f + 1.2f * t, 1.5f, 236.0f}; }

  void frame() {
    t += 1.0f / 60.0f;
    bus->set_position(bus_at(t));
    runtime->frame(1.0 / 60.0);
  }

  int walking() const {
    int n = 0;
    runtime->walk_objects([&](SceneObject& o) {
      if (auto* a = o.get_component<NavAgent>(); a && a->is_enabled() && a->on_mesh()) ++n;
    });
    return n;
  }

  std::filesystem::path dir;
  std::unique_ptr<Runtime> runtime;
  SceneObject* bus = nullptr;
  SceneObject* door = nullptr;
  float t = 0.0f;
  int tiles = 0, polygons = 0;
};

void report(benchmark::State& state, City& city, int frames) {
  state.counters["agents_walking"] = double(city.walking());
  state.counters["tiles"] = double(city.tiles);
  state.counters["polygons"] = double(city.polygons);
  state.counters["frames"] = double(frames);
}

void BM_PassengerFrame(benchmark::State& state) {
  City city;
  int frames = 0;
  for (auto _ : state) {
    city.frame();
    ++frames;
  }
  report(state, city, frames);
}
// 10 s of walking (600 frames), so every measured frame has the crowd on its way to the door.
BENCHMARK(BM_PassengerFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

// The same frames with callgrind's collection switched on around them only.
void BM_PassengerFrame_callgrind(benchmark::State& state) {
  City city;
  int frames = 0;
  for (auto _ : state) {
    CALLGRIND_TOGGLE_COLLECT;
    city.frame();
    CALLGRIND_TOGGLE_COLLECT;
    ++frames;
  }
  report(state, city, frames);
}
BENCHMARK(BM_PassengerFrame_callgrind)->Name("PassengerFrame/callgrind")->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_BakeCity(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(city_mesh().tiles.size());
  state.counters["tiles"] = double(city_mesh().tiles.size());
}
BENCHMARK(BM_BakeCity)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bl
