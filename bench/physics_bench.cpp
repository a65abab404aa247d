// Cost of a 0.02 s physics step with many bodies and trigger volumes, and of line-casts.
// The trigger check runs after every substep, so its share of a step is the number to watch.
#include "platform/physics/physics_world.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace bl::physics {
namespace {

// A field of boxes dropped onto a ground plane, with volumes laid over the same field.
struct Field {
  explicit Field(int bodies, int volumes) {
    BodyDef ground;
    ground.position = {0.0f, -0.5f, 0.0f};
    ground.half_extents = {200.0f, 0.5f, 200.0f};
    ground.mass = 0.0f;
    world.add_body(ground);
    for (int i = 0; i < bodies; ++i) {
      BodyDef box;
      box.position = {(i % 20) * 3.0f - 30.0f, 0.5f + (i / 400) * 1.1f, ((i / 20) % 20) * 3.0f - 30.0f};
      box.user = static_cast<uint64_t>(i);
      world.add_body(box);
    }
    for (int i = 0; i < volumes; ++i) {
      VolumeDef volume;
      volume.position = {(i % 10) * 6.0f - 30.0f, 1.0f, (i / 10) * 6.0f - 30.0f};
      volume.half_extents = {2.0f, 1.0f, 2.0f};
      world.add_volume(volume);
    }
    for (int i = 0; i < 50; ++i) world.step(0.02f);  // settled
  }
  World world;
};

void BM_Step(benchmark::State& state) {
  Field field(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    field.world.step(0.02f);
    benchmark::DoNotOptimize(field.world.enter_events().data());
  }
}
BENCHMARK(BM_Step)->ArgNames({"bodies", "volumes"})->Args({100, 0})->Args({100, 50})->Args({400, 0})->Args({400, 100});

void BM_LineCast(benchmark::State& state) {
  Field field(400, 100);
  float x = -30.0f;
  for (auto _ : state) {
    x = x > 30.0f ? -30.0f : x + 0.37f;
    benchmark::DoNotOptimize(field.world.line_cast({x, 5.0f, -40.0f}, {x, 0.5f, 40.0f}, 0xffffffffu));
  }
}
BENCHMARK(BM_LineCast);

}  // namespace
}  // namespace bl::physics
