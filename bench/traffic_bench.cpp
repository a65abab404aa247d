// Linking city traffic paths: the literal search (every entry waypoint of the scene tested
// against every path end, one "Compass" node per bearing) against the grid search with the
// closed-form bearing, on city grids of 1,000 and 10,000 paths. The grid search must give the
// literal `nextWay`, element for element; BM_LinksGrid reports both times and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "tests/traffic/literal_links.h"
#include "traffic/traffic_waypoint_container.h"

namespace bl {
namespace {

using Clock = std::chrono::steady_clock;

// A square city of blocks 60 m apart. Every street between two crossings carries one path in
// each direction on its right-hand lane, from 12 m after one crossing to 12 m before the next,
// with a little jitter, so each end sees the entries ahead, to the right and to the left.
class City {
 public:
  explicit City(int paths) : runtime_(std::make_unique<Runtime>()) {
    log::set_print_level(log::Level::error);
    std::mt19937 rng(20261223u + unsigned(paths));
    std::uniform_real_distribution<float> jitter(-1.0f, 1.0f);
    int side = 2;
    while (4 * side * (side - 1) < paths) ++side;
    const float block = 60.0f, lane = 2.5f, setback = 12.0f;
    auto street = [&](glm::vec2 from, glm::vec2 to) {
      if (int(roots_.size()) >= paths) return;
      glm::vec2 d = glm::normalize(to - from), right(d.y, -d.x);
      glm::vec2 a = from + d * setback + right * lane, b = to - d * setback + right * lane;
      SceneObject& path = runtime_->create_object("Street" + std::to_string(roots_.size()));
      path.set_active(false);
      auto& c = path.add_component<Traffic_Waypoint_container>();
      for (int k = 0; k < 4; ++k) {
        glm::vec2 p = a + (b - a) * (float(k) / 3.0f);
        if (k == 1 || k == 2) p += glm::vec2(jitter(rng), jitter(rng)) * 0.5f;
        SceneObject& w = path.create_child(k == 0 ? "TF-01" : "TF-0" + std::to_string(k + 1));
        w.set_position({p.x, 0.2f * jitter(rng), p.y});
        c.waypoints.push_back(w.ref());
      }
      roots_.push_back(&path);
    };
    for (int i = 0; i < side; ++i)
      for (int j = 0; j < side; ++j) {
        glm::vec2 here(i * block, j * block);
        if (i + 1 < side) { street(here, here + glm::vec2(block, 0)); street(here + glm::vec2(block, 0), here); }
        if (j + 1 < side) { street(here, here + glm::vec2(0, block)); street(here + glm::vec2(0, block), here); }
      }
  }

  // Switches every path on: each orients its waypoints and links its end, as at a scene load.
  void open() {
    for (SceneObject* p : roots_) p->set_active(true);
    for (SceneObject* p : roots_) paths_.push_back(p->get_component<Traffic_Waypoint_container>());
  }
  const std::vector<Traffic_Waypoint_container*>& paths() const { return paths_; }
  size_t size() const { return roots_.size(); }
  Runtime& runtime() { return *runtime_; }

  std::vector<std::vector<ObjectRef>> literal;  // the reference answer, per path
  double literal_ms = 0.0;                      // one literal pass over every path

 private:
  std::unique_ptr<Runtime> runtime_;
  std::vector<SceneObject*> roots_;
  std::vector<Traffic_Waypoint_container*> paths_;
};

// One city at a time: each has its own runtime, and only the newest runtime is the current one.
std::unique_ptr<City>& current_city() {
  static std::unique_ptr<City> c;
  return c;
}

City& city(int paths) {
  std::unique_ptr<City>& c = current_city();
  if (!c || int(c->size()) != paths) {
    c.reset();
    c = std::make_unique<City>(paths);
    c->open();
  }
  return *c;
}

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

void BM_LinksLiteral(benchmark::State& state) {
  City& c = city(int(state.range(0)));
  size_t links = 0;
  for (auto _ : state) {
    std::vector<std::vector<ObjectRef>> answers;
    answers.reserve(c.size());
    auto t0 = Clock::now();
    for (Traffic_Waypoint_container* p : c.paths()) answers.push_back(testing::literal_next_ways(*p, *p->waypoints.back()));
    double ms = ms_since(t0);
    state.SetIterationTime(ms / 1000.0);
    c.literal_ms = ms;
    c.runtime().frame(0.0);  // the compasses are destroyed at the end of a frame, off the clock
    links = 0;
    for (auto& a : answers) links += a.size();
    c.literal = std::move(answers);
  }
  state.counters["paths"] = double(c.size());
  state.counters["links"] = double(links);
}

void BM_LinksGrid(benchmark::State& state) {
  City& c = city(int(state.range(0)));
  double last_ms = 0.0;
  for (auto _ : state) {
    c.runtime().frame(0.0);  // a new frame: the entry grid is filed again, on the clock
    auto t0 = Clock::now();
    for (Traffic_Waypoint_container* p : c.paths()) p->NextWays(*p->waypoints.back());
    last_ms = ms_since(t0);
    state.SetIterationTime(last_ms / 1000.0);
  }
  if (c.literal.size() != c.size()) {
    state.SkipWithError("run BM_LinksLiteral first: it records the reference answer");
    return;
  }
  size_t links = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    if (c.paths()[i]->nextWay != c.literal[i]) {
      state.SkipWithError(("nextWay differs from the literal search on path " + std::to_string(i)).c_str());
      return;
    }
    links += c.literal[i].size();
  }
  state.counters["paths"] = double(c.size());
  state.counters["links"] = double(links);
  state.counters["identical"] = 1.0;
  state.counters["literal_ms"] = c.literal_ms;
  state.counters["grid_ms"] = last_ms;
  state.counters["speedup"] = c.literal_ms / last_ms;
}

// Creating every path of a fresh city: orientation and links, with the index looked up once.
void BM_CreatePaths(benchmark::State& state) {
  current_city().reset();
  for (auto _ : state) {
    state.PauseTiming();
    auto fresh = std::make_unique<City>(int(state.range(0)));
    state.ResumeTiming();
    fresh->open();
    benchmark::DoNotOptimize(fresh->paths().data());
    state.PauseTiming();  // tearing the city down is not part of it
    fresh.reset();
    state.ResumeTiming();
  }
}

// Each size's literal pass runs first: it records the answer the grid search is checked against.
BENCHMARK(BM_LinksLiteral)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinksGrid)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinksLiteral)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinksGrid)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreatePaths)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace bl
