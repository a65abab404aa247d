#include "vehicle/bus_sounds.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/level_incidents.h"
#include "platform/log/log.h"
#include "platform/physics/components.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/vehicle/vehicle_controller.h"
#include "vehicle/bus_model.h"
#include "vehicle/engine_sound.h"

namespace bl::vehicle {

BL_REGISTER(BusSounds)

namespace {

// A loop at this volume and rate: playing while it can be heard, silent otherwise.
void loop_at(AudioSource* s, float volume, float pitch) {
  if (!s) return;
  s->volume = std::clamp(volume, 0.0f, 1.0f);
  s->pitch = pitch;
  if (volume > 0.005f) {
    if (!s->is_playing()) s->play();
  } else if (s->is_playing()) {
    s->stop();
  }
}

void stop(AudioSource* s) {
  if (s && s->is_playing()) s->stop();
}

// What good tyres on dry asphalt can do to the bus's speed in one step, with room to spare:
// anything beyond it came from something the bus struck.
constexpr float kTyreLimit = 12.0f;  // m/s^2

}  // namespace

void BusSounds::created() {
  const bool rising = layerRpms.size() == 4 && std::is_sorted(layerRpms.begin(), layerRpms.end()) &&
                      layerRpms.front() > 0.0f && layerRpms.front() < layerRpms.back();
  if (!rising) {
    log::error("{}: BusSounds.layerRpms must be four rising engine speeds; using 600, 900, 1400, 2000",
               object().name());
    layerRpms = {600.0f, 900.0f, 1400.0f, 2000.0f};
  }
}

void BusSounds::update() {
  auto* controller = object().get_component<VehicleController>();
  if (!controller) return;
  const float dt = float(rt().delta_time());
  const bool running = controller->engine_running();
  // The accelerator as the engine feels it: the player's pedal while they drive this bus (in
  // reverse the brake pedal drives), nothing while the box changes gear.
  float pedal = 0.0f;
  if (running && controller->player_control() && VehicleController::in_play() == controller) {
    const auto& d = rt().input().drive;
    auto* model = dynamic_cast<BusModel*>(controller->model());
    pedal = model && model->reversing() ? d.brake : d.throttle;
  }
  const int gear = controller->gear();
  if (gear != last_gear_ && gear > 0 && last_gear_ > 0) {
    ++gear_changes_;
    if (AudioSource* s = GearShift.get()) s->play();
  }
  const float target = std::clamp(pedal, 0.0f, 1.0f);
  load_ += (target - load_) * std::min(1.0f, dt * 8.0f);
  engine(controller->rpm(), running);
  events(controller->speed_kmh(), gear);
  tyres(dt, controller->speed_kmh());
  wind(controller->speed_kmh());
  last_gear_ = gear;
}

void BusSounds::engine(float rpm, bool running) {
  const std::array<AudioSource*, 4> layers{EngineIdle.get(), EngineLow.get(), EngineMid.get(), EngineHigh.get()};
  if (!running) {
    for (AudioSource* s : layers) stop(s);
    stop(Turbo.get());
    return;
  }
  auto* controller = object().get_component<VehicleController>();
  auto* model = controller ? dynamic_cast<BusModel*>(controller->model()) : nullptr;
  const BusTuning tuning = model ? model->tuning() : BusTuning{};
  const std::array<float, 4> rpms{layerRpms[0], layerRpms[1], layerRpms[2], layerRpms[3]};
  const EngineSoundMix mix = engine_sound_mix(std::max(rpm, tuning.idle_rpm), tuning.idle_rpm, tuning.max_rpm, load_, rpms);
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i]) {
      // All four keep playing, the silent ones too, so a loop fading in is already in step.
      layers[i]->volume = engineVolume * mix.layers[i].gain;
      layers[i]->pitch = mix.layers[i].pitch;
      if (!layers[i]->is_playing()) layers[i]->play();
    }
  loop_at(Turbo.get(), turboVolume * mix.turbo.gain, mix.turbo.pitch);
}

void BusSounds::events(float speed_kmh, int) {
  const float speed = std::abs(speed_kmh);
  if (speed > 8.0f) rolled_ = true;
  if (rolled_ && speed < 0.5f) {
    rolled_ = false;
    ++air_brakes_;
    if (AudioSource* s = AirBrake.get()) s->play();
  }
  if (SceneObject* door = Doors.get()) {
    const int open = door->active_self() ? 1 : 0;
    if (door_open_ >= 0 && open != door_open_)
      if (AudioSource* s = Door.get()) s->play();
    door_open_ = open;
  }
}

void BusSounds::tyres(float dt, float speed_kmh) {
  const float v = speed_kmh / 3.6f;
  if (dt > 0.0f) {
    const float a = (std::abs(last_speed_) - std::abs(v)) / dt;
    decel_ += (a - decel_) * std::min(1.0f, dt * 6.0f);
  }
  last_speed_ = v;
  float target = 0.0f;
  if (std::abs(speed_kmh) > 8.0f) {
    auto* body = object().get_component<physics::Body>();
    const float lateral = body ? std::abs(body->angular_velocity().y * v) : 0.0f;
    // A bus corners at up to about 4 m/s^2 and brakes hard at 4 to 7: the tyres sing from there.
    target = std::max(std::clamp((lateral - 3.0f) / 2.0f, 0.0f, 1.0f), std::clamp((decel_ - 3.5f) / 2.5f, 0.0f, 1.0f));
    auto* controller = object().get_component<VehicleController>();
    if (auto* model = controller ? dynamic_cast<BusModel*>(controller->model()) : nullptr; model && model->wheels_sliding())
      target = 1.0f;
  }
  // Eased, so a wheel that slips for one step does not chirp.
  squeal_ += (target - squeal_) * std::min(1.0f, dt * 6.0f);
  loop_at(TyreSqueal.get(), squealVolume * squeal_, 0.9f + 0.2f * squeal_);
}

void BusSounds::wind(float speed_kmh) {
  const float s = std::clamp((std::abs(speed_kmh) - 15.0f) / 65.0f, 0.0f, 1.0f);
  loop_at(Wind.get(), windVolume * s * std::sqrt(s), 0.8f + 0.5f * std::clamp(std::abs(speed_kmh) / 90.0f, 0.0f, 1.0f));
}

void BusSounds::fixed_update() {
  auto* body = object().get_component<physics::Body>();
  if (!body || body->is_kinematic()) {
    has_velocity_ = false;
    return;
  }
  const glm::vec3 v = body->velocity();
  // Set by game code (a stop parks the bus on its spot at once) or put somewhere: no hit.
  const bool moved_by_code = body->velocity_version() != velocity_version_ || object().pose_version() != pose_version_;
  velocity_version_ = body->velocity_version();
  pose_version_ = object().pose_version();
  if (has_velocity_ && !moved_by_code) {
    // Along the ground only: settling onto the road after being put down is no hit.
    glm::vec3 dv = v - last_velocity_;
    dv.y = 0.0f;
    const float dt = float(rt().fixed_delta_time());
    const float excess = glm::length(dv) - kTyreLimit * dt;
    // A hit lasts a few steps: it sounds once, at its whole impulse, when the steps of it end.
    if (excess > 0.0f) {
      hit_impulse_ += body->mass * excess;
      hit_push_ += dv;
      ++hit_steps_;
    }
    if ((excess <= 0.0f || hit_steps_ >= 5) && hit_steps_ > 0) {
      impact(hit_impulse_, hit_push_);
      hit_impulse_ = 0.0f;
      hit_push_ = glm::vec3(0.0f);
      hit_steps_ = 0;
    }
  }
  last_velocity_ = v;
  has_velocity_ = true;
}

void BusSounds::impact(float impulse, glm::vec3 push) {
  if (impulse < minImpulse || rt().time() < quiet_until_) return;
  quiet_until_ = rt().time() + 0.3;
  ++impacts_;
  last_impulse_ = impulse;
  last_push_ = glm::length(push) > 1e-5f ? glm::normalize(push) : glm::vec3(0.0f);
  // The hit the player hears is the hit the level counts: only the bus the player drives.
  if (const auto* v = object().get_component<VehicleController>(); v && v->player_control())
    level_incidents().count_collision(rt().time(), impulse);
  AudioSource* s = impulse >= crashImpulse && ImpactCrash ? ImpactCrash.get() : ImpactKnock.get();
  if (!s) s = ImpactCrash.get();
  if (!s) return;
  s->volume = std::clamp(0.2f + 0.8f * impulse / std::max(fullImpulse, 1.0f), 0.0f, 1.0f);
  s->play();
}

void BusSounds::disabled() {
  for (auto* s : {EngineIdle.get(), EngineLow.get(), EngineMid.get(), EngineHigh.get(), Turbo.get(), TyreSqueal.get(),
                  Wind.get()})
    stop(s);
  has_velocity_ = false;
  hit_impulse_ = 0.0f;
  hit_push_ = glm::vec3(0.0f);
  hit_steps_ = 0;
  door_open_ = -1;
  rolled_ = false;
}

}  // namespace bl::vehicle
