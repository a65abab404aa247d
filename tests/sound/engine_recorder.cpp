// Plays a level with the autopilot, in real time, with the game's mixer open on whatever audio
// driver SDL_AUDIODRIVER names (the disk driver writes the mixer's output to SDL_DISKAUDIOFILE).
// Every quarter second of game time it prints one JSON line: game time, the bus's speed and
// revs (and its idle), and how far the mixer's output had got (seconds of audio written), so a
// recording can be read against what the bus was doing.
//
//   engine_recorder SECONDS [MODE [LEVEL]]    (MODE city, offroad or free)
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include <nlohmann/json.hpp>

#include "autopilot/autopilot.h"
#include "core/game_handler.h"
#include "platform/log/log.h"
#include "platform/runtime/asset_paths.h"
#include "platform/runtime/runtime.h"
#include "platform/vehicle/vehicle_controller.h"
#include "render/audio/mixer_audio.h"
#include "vehicle/bus_model.h"
#include "vehicle/bus_sounds.h"

int main(int argc, char** argv) {
  using namespace bl;
  const double seconds = argc > 1 ? std::atof(argv[1]) : 40.0;
  const auto mode = autopilot::parse_mode(argc > 2 ? argv[2] : "city");
  const int level = argc > 3 ? std::atoi(argv[3]) : 0;
  if (!mode || level < 0 || level > 9) {
    std::cerr << "usage: engine_recorder SECONDS [city|offroad|free [LEVEL]]\n";
    return 2;
  }
  const char* file = std::getenv("SDL_DISKAUDIOFILE");
  log::set_print_level(log::Level::error);

  RuntimeOptions ro;
  ro.scenes_dir = default_scenes_dir();
  Runtime runtime(std::move(ro));
  render::MixerAudio audio(assets_dir() / "sounds");
  if (!audio.open()) return 2;
  const auto start = std::chrono::steady_clock::now();
  const double game_start = runtime.time();
  double next_line = 0.0;
  constexpr double kBytesPerSecond = 44100.0 * 2 * 2;  // the mixer's format: 16-bit stereo

  autopilot::Options opt;
  opt.timeout = seconds;
  opt.after_frame = [&] {
    // The tune is muted: it is the engine that is measured.
    if (Game_Handler* hud = Game_Handler::instance.get())
      if (AudioSource* music = hud->audioSource.get()) music->volume = 0.0f;
    audio.sync(runtime);
    const double t = runtime.time() - game_start;
    std::this_thread::sleep_until(start + std::chrono::duration<double>(t));
    if (t < next_line) return;
    next_line += 0.25;
    std::error_code ec;
    const double written = file ? double(std::filesystem::file_size(file, ec)) / kBytesPerSecond : 0.0;
    VehicleController* bus = VehicleController::in_play();
    auto* model = bus ? dynamic_cast<vehicle::BusModel*>(bus->model()) : nullptr;
    auto* sounds = bus ? bus->object().get_component<vehicle::BusSounds>() : nullptr;
    nlohmann::json line{{"t", t},
                        {"audio", ec ? 0.0 : written},
                        {"kmh", bus ? bus->speed_kmh() : 0.0f},
                        {"rpm", bus ? bus->rpm() : 0.0f},
                        {"gear", bus ? bus->gear() : 0},
                        {"idleRpm", model ? model->tuning().idle_rpm : 0.0f},
                        {"engine", bus && bus->engine_running()},
                        {"impacts", sounds ? sounds->impacts() : 0}};
    std::cout << line.dump() << std::endl;
  };
  autopilot::Autopilot pilot(runtime, opt);
  pilot.play(*mode, level);
  return 0;
}
