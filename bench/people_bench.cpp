// What a crowd costs the frame's gathering (posing every character and turning it into draw
// items): 60 characters idle, walking and seated, drawn as the rig's boxes or from person models.
// A modelled person is skinned: its clip sampled (and crossfaded), the IK pass on the skeleton and
// its joint matrices into the frame's palette; its shadow is still the boxes' items, so it costs
// its skeleton on top of them.
//
// Time:  build/release/bench/people_bench
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/runtime/runtime.h"
#include "render/mesh/mesh_library.h"
#include "render/rig/person_model.h"
#include "render/scene/frame_scene.h"

namespace bl {
namespace {

const std::filesystem::path kAssets = std::filesystem::path(BUSLANE_SOURCE_DIR) / "assets";

struct Crowd {
  std::filesystem::path dir;
  std::unique_ptr<Runtime> runtime;
  render::MeshLibrary meshes{kAssets / "meshes", kAssets};
  render::PersonModels people{meshes.models()};

  explicit Crowd(bool modelled) {
    dir = std::filesystem::temp_directory_path() / ("buslane-people-bench-" + std::to_string(modelled));
    std::filesystem::create_directories(dir);
    const char* looks[] = {"office", "schoolchild", "pensioner", "builder", "student", "jogger", "shopper", "bus_driver"};
    const char* gaits[] = {"idle", "walk", "sit"};
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < 60; ++i) {
      std::string mesh = modelled ? std::string("models/person_") + looks[i % 8] + ".glb" : "humanoid";
      objects.push_back({{"name", "P" + std::to_string(i)},
                         {"position", {float(i % 10), 0.0f, float(i / 10)}},
                         {"components", {{{"type", "Animator"}, {"flags", {gaits[i % 3]}}},
                                         {{"type", "MeshRenderer"}, {"mesh", mesh}, {"size", {1, 1.75, 1}}}}}});
    }
    std::ofstream(dir / "scenes.json") << R"(["Crowd"])";
    std::ofstream(dir / "Crowd.json") << nlohmann::json{{"objects", objects}}.dump();
    RuntimeOptions o;
    o.scenes_dir = dir;
    runtime = std::make_unique<Runtime>(std::move(o));
    runtime->load_scene_now("Crowd");
  }
  ~Crowd() { std::filesystem::remove_all(dir); }
};

void BM_GatherCrowd(benchmark::State& state) {
  const bool modelled = state.range(0) != 0;
  Crowd crowd(modelled);
  size_t items = 0;
  for (auto _ : state) {
    render::FrameScene f = render::gather_scene(*crowd.runtime, &crowd.people);
    items = f.items.size();
    benchmark::DoNotOptimize(f.items.data());
    benchmark::DoNotOptimize(f.joint_palette.data());
  }
  state.SetLabel(modelled ? "person models" : "boxes");
  state.counters["items"] = double(items);
}
BENCHMARK(BM_GatherCrowd)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bl
