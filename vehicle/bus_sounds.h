#pragma once
// BusSounds: what the bus sounds like from the driver's seat. The engine as four crossfaded loops
// resampled to the revs and louder under load, the turbo under load, the gearbox's clunk at each
// change, the air brake's hiss when the bus comes to rest, the doors as they move, tyre squeal
// when the tyres are pushed hard, impacts at a volume that follows the impulse, and wind rising
// with speed. It reads the VehicleController, the BusModel and the Body on its object and plays
// the audio sources it is wired to; every source is optional.
#include <vector>

#include <glm/glm.hpp>

#include "platform/audio/audio.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl::vehicle {

class BusSounds : public Component {
  BL_COMPONENT(BusSounds)
 public:
  static void describe(auto& c) {
    c.field("EngineIdle", &BusSounds::EngineIdle)
        .field("EngineLow", &BusSounds::EngineLow)
        .field("EngineMid", &BusSounds::EngineMid)
        .field("EngineHigh", &BusSounds::EngineHigh)
        .field("layerRpms", &BusSounds::layerRpms)
        .field("engineVolume", &BusSounds::engineVolume)
        .field("Turbo", &BusSounds::Turbo)
        .field("turboVolume", &BusSounds::turboVolume)
        .field("GearShift", &BusSounds::GearShift)
        .field("AirBrake", &BusSounds::AirBrake)
        .field("Door", &BusSounds::Door)
        .field("Doors", &BusSounds::Doors)
        .field("TyreSqueal", &BusSounds::TyreSqueal)
        .field("squealVolume", &BusSounds::squealVolume)
        .field("ImpactKnock", &BusSounds::ImpactKnock)
        .field("ImpactCrash", &BusSounds::ImpactCrash)
        .field("minImpulse", &BusSounds::minImpulse)
        .field("crashImpulse", &BusSounds::crashImpulse)
        .field("fullImpulse", &BusSounds::fullImpulse)
        .field("Wind", &BusSounds::Wind)
        .field("windVolume", &BusSounds::windVolume)
        .property("load", [](const BusSounds& s) { return double(s.load_); })
        .property("squeal", [](const BusSounds& s) { return double(s.squeal_); })
        .property("impacts", [](const BusSounds& s) { return s.impacts_; })
        .property("lastImpulse", [](const BusSounds& s) { return double(s.last_impulse_); })
        .property("lastPush", [](const BusSounds& s) { return json::array({s.last_push_.x, s.last_push_.y, s.last_push_.z}); })
        .property("gearChanges", [](const BusSounds& s) { return s.gear_changes_; })
        .property("airBrakes", [](const BusSounds& s) { return s.air_brakes_; });
  }

  Handle<AudioSource> EngineIdle, EngineLow, EngineMid, EngineHigh;  // looping, one per recording
  std::vector<float> layerRpms{600.0f, 900.0f, 1400.0f, 2000.0f};      // what each was recorded at
  float engineVolume = 0.6f;
  Handle<AudioSource> Turbo;  // looping whistle
  float turboVolume = 0.25f;
  Handle<AudioSource> GearShift;
  Handle<AudioSource> AirBrake;
  Handle<AudioSource> Door;
  ObjectRef Doors;  // the open door: each time it shows or hides, the doors move
  Handle<AudioSource> TyreSqueal;  // looping
  float squealVolume = 0.7f;
  Handle<AudioSource> ImpactKnock, ImpactCrash;
  // N s. For a 12 t bus: a 0.2 m/s jolt is no hit, 12 km/h into a wall is a crash, 45 km/h is
  // as loud as it gets.
  float minImpulse = 2500.0f;
  float crashImpulse = 40000.0f;
  float fullImpulse = 150000.0f;
  Handle<AudioSource> Wind;  // looping
  float windVolume = 0.5f;

  void created() override;
  void update() override;
  void fixed_update() override;
  void disabled() override;

  int impacts() const { return impacts_; }
  float last_impulse() const { return last_impulse_; }
  // Along the ground, the way the last hit pushed the bus: away from what it struck.
  glm::vec3 last_push() const { return last_push_; }
  int gear_changes() const { return gear_changes_; }

 private:
  void engine(float rpm, bool running);
  void events(float speed_kmh, int gear);
  void tyres(float dt, float speed_kmh);
  void wind(float speed_kmh);
  void impact(float impulse, glm::vec3 push);

  float load_ = 0.0f;
  float squeal_ = 0.0f;
  float decel_ = 0.0f;  // m/s^2 along the heading, smoothed
  float last_speed_ = 0.0f;
  int last_gear_ = 0;
  bool rolled_ = false;  // has moved since it last came to rest
  int door_open_ = -1;   // the open door's state last frame; -1 before the first look
  glm::vec3 last_velocity_{0.0f};
  bool has_velocity_ = false;
  uint64_t velocity_version_ = 0, pose_version_ = 0;  // the body's, at the last step
  float hit_impulse_ = 0.0f;  // N s of the hit going on
  glm::vec3 hit_push_{0.0f};  // its change of velocity so far
  int hit_steps_ = 0;
  double quiet_until_ = 0.0;  // one impact sound per hit, not one per physics step of it
  int impacts_ = 0;
  float last_impulse_ = 0.0f;
  glm::vec3 last_push_{0.0f};
  int gear_changes_ = 0;
  int air_brakes_ = 0;
};

}  // namespace bl::vehicle
