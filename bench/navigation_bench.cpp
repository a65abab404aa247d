// One frame of 100 passengers walking to a moving bus door on a city-sized walk mesh: the whole
// runtime frame (every passenger's update re-issuing the door as its destination, the crowd
// step with path following, avoidance and separation, the write-back to the objects).
//
// Time per frame:          navigation_bench --benchmark_filter=PassengerFrame
// Instructions per frame:  valgrind --tool=callgrind --collect-atstart=no
//                            navigation_bench --benchmark_filter=PassengerFrame/callgrind
//   then divide the collected instructions by the frames reported (the collection is switched on
//   only around the measured frames). The budget is 2 M instructions per frame.
//
// RawCrowdFrame (and RawCrowdFrame/callgrind, counted the same way) is the floor under it: a bare
// dtCrowd on the same mesh with the same agents, parameters and start points, following the same
// door with the same Detour calls the game makes (the door's polygon looked up once a frame, a
// walking agent's path end slid after it, a new path asked for otherwise, an agent within reach
// of the door taken out), but with no objects, components or poses around it. The passengers'
// overhead is PassengerFrame's count over RawCrowdFrame's.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <cmath>
#include <cstring>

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

constexpr float kPassengerSpeed = 1.5f;
constexpr float kPassengerRadius = 0.4f;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 120;  // under way: paths found, the crowd spread out behind the door
const glm::vec3 kDoorOnBus{1.8f, -1.5f, 3.5f};

// Passengers spread along the pavements of the two streets around, 20 to 80 m from the door.
glm::vec3 passenger_start(int i) {
  const float along = 300.0f + 20.0f + float(i % 25) * 2.4f;
  const float side = i % 2 ? 2.0f : -2.0f;
  return {along + float(i / 25) * 1.1f, 0.0f, 240.0f + side * float(1 + i % 3)};
}

// The bus rolls east at 1.2 m/s, a little slower than the passengers walk.
glm::vec3 bus_at(float t) { return {300.0f + 1.2f * t, 1.5f, 236.0f}; }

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
    door->set_local_position(kDoorOnBus);
    SceneObject& wp = bus->create_child("WP0");
    wp.set_local_position({0.8f, -1.2f, 3.5f});
    SceneObject& seat = bus->create_child("Seat");
    seat.set_local_position({-0.7f, -1.0f, 0.0f});

    for (int i = 0; i < kPassengers; ++i) {
      SceneObject& p = runtime->create_object("Passenger" + std::to_string(i));
      p.set_position(passenger_start(i));
      auto agent = std::make_unique<NavAgent>();
      agent->speed = kPassengerSpeed;
      agent->radius = kPassengerRadius;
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
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
  }
  ~City() {
    runtime.reset();
    std::filesystem::remove_all(dir);
  }

  void frame() {
    t += kFrame;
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

// A bare dtCrowd set up as the game's crowd is (platform/navigation/nav_world.cpp): the same
// capacity, agent parameters, filter and avoidance settings.
struct RawCrowd {
  static constexpr int kCapacity = 128;
  static constexpr float kMaxAgentRadius = 1.0f;
  static constexpr float kTargetSearch[3] = {4.0f, 8.0f, 4.0f};
  static constexpr float kSlideDistance = 2.0f;
  static constexpr float kDoorReach = 3.0f;

  RawCrowd() {
    std::string error;
    mesh = nav::NavMesh::create(city_mesh(), error);
    if (!mesh) throw std::runtime_error(error);
    crowd = dtAllocCrowd();
    if (!crowd || !crowd->init(kCapacity, kMaxAgentRadius, mesh->native())) throw std::runtime_error("no crowd");
    crowd->getEditableFilter(0)->setIncludeFlags(nav::kWalkableAreaMask);
    dtObstacleAvoidanceParams avoid;
    std::memcpy(&avoid, crowd->getObstacleAvoidanceParams(0), sizeof(avoid));
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &avoid);

    dtCrowdAgentParams p{};
    p.radius = kPassengerRadius;
    p.height = 2.0f;
    p.maxAcceleration = 8.0f;
    p.maxSpeed = kPassengerSpeed;
    p.collisionQueryRange = p.radius * 8.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    for (int i = 0; i < kPassengers; ++i) {
      const glm::vec3 at = passenger_start(i);
      const int index = crowd->addAgent(&at.x, &p);
      if (index < 0) throw std::runtime_error("agent not added");
      agents.push_back({index, false, {}});
    }
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
  }
  ~RawCrowd() { dtFreeCrowd(crowd); }

  void frame() {
    t += kFrame;
    const glm::vec3 door = bus_at(t) + kDoorOnBus;
    const dtQueryFilter* filter = crowd->getFilter(0);
    dtPolyRef door_ref = 0;
    float goal[3];
    mesh->query()->findNearestPoly(&door.x, kTargetSearch, filter, &door_ref, goal);
    for (Agent& a : agents) {
      if (a.index < 0) continue;
      dtCrowdAgent* ag = crowd->getEditableAgent(a.index);
      if (door_ref && ag->state != DT_CROWDAGENT_STATE_INVALID) follow(a, ag, door_ref, goal, filter);
      const float* at = ag->npos;
      const float dx = at[0] - door.x, dy = at[1] - door.y, dz = at[2] - door.z;
      if (std::sqrt(dx * dx + dy * dy + dz * dz) <= kDoorReach) {
        crowd->removeAgent(a.index);
        a.index = -1;
      }
    }
    crowd->update(kFrame, nullptr);
  }

  struct Agent {
    int index;
    bool requested;
    glm::vec3 last;  // the goal last asked for
  };

  // The door as the game follows it: an unchanged goal is left alone, a path still being searched
  // for a goal close by is let finish, a walking agent's path end slides after a goal close by,
  // and anything else asks for a new path.
  void follow(Agent& a, dtCrowdAgent* ag, dtPolyRef ref, const float* goal, const dtQueryFilter* filter) {
    if (a.requested) {
      const float dx = goal[0] - a.last.x, dz = goal[2] - a.last.z;
      const float moved = std::sqrt(dx * dx + dz * dz);
      if (moved < 1e-3f && std::fabs(goal[1] - a.last.y) < 1e-3f && ag->targetState != DT_CROWDAGENT_TARGET_FAILED)
        return;
      if ((ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) &&
          moved < kSlideDistance)
        return;
      if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->state == DT_CROWDAGENT_STATE_WALKING &&
          moved < kSlideDistance && ag->corridor.moveTargetPosition(goal, mesh->query(), filter)) {
        const float* end = ag->corridor.getTarget();
        const float ex = end[0] - goal[0], ez = end[2] - goal[2];
        if (std::sqrt(ex * ex + ez * ez) < 0.01f) {
          ag->targetRef = ag->corridor.getLastPoly();
          dtVcopy(ag->targetPos, end);
          a.last = {goal[0], goal[1], goal[2]};
          return;
        }
      }
    }
    if (crowd->requestMoveTarget(a.index, ref, goal)) {
      a.requested = true;
      a.last = {goal[0], goal[1], goal[2]};
    }
  }

  int walking() const {
    int n = 0;
    for (const Agent& a : agents)
      if (a.index >= 0 && crowd->getAgent(a.index)->state != DT_CROWDAGENT_STATE_INVALID) ++n;
    return n;
  }

  std::unique_ptr<nav::NavMesh> mesh;
  dtCrowd* crowd = nullptr;
  std::vector<Agent> agents;
  float t = 0.0f;
};

void BM_RawCrowdFrame(benchmark::State& state) {
  RawCrowd raw;
  int frames = 0;
  for (auto _ : state) {
    raw.frame();
    ++frames;
  }
  state.counters["agents_walking"] = double(raw.walking());
  state.counters["frames"] = double(frames);
}
BENCHMARK(BM_RawCrowdFrame)->Name("RawCrowdFrame")->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_RawCrowdFrame_callgrind(benchmark::State& state) {
  RawCrowd raw;
  int frames = 0;
  for (auto _ : state) {
    CALLGRIND_TOGGLE_COLLECT;
    raw.frame();
    CALLGRIND_TOGGLE_COLLECT;
    ++frames;
  }
  state.counters["agents_walking"] = double(raw.walking());
  state.counters["frames"] = double(frames);
}
BENCHMARK(BM_RawCrowdFrame_callgrind)->Name("RawCrowdFrame/callgrind")->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_BakeCity(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(city_mesh().tiles.size());
  state.counters["tiles"] = double(city_mesh().tiles.size());
}
BENCHMARK(BM_BakeCity)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bl
