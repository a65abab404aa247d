// The fixture's city bus with its sounds wired as the game's scenes wire them: the engine's loops
// follow the revs, the gearbox clunks at each change, the air brake hisses once the bus comes to
// rest, the doors sound as they move, hard braking squeals without counting as a hit, a wall hit
// harder is louder, and the wind rises with speed.
#include "tests/vehicle/vehicle_fixture.h"

#include <map>

#include "core/level_incidents.h"
#include "presentation/bus_hud.h"
#include "vehicle/bus_sounds.h"

namespace bl::vehicle::testing {
namespace {

// Adds the sound component and one audio source per clip to the fixture's bus, then lets tests
// look the sources up by clip name.
class Sounds : public VehicleScene {
 protected:
  // Some tests call this again in mid-test to start over. Each call reloads the scene and replaces
  // all the pointers, including every entry of sources_, so a pointer kept from before the call
  // must not be used after it.
  void SetUp() override {
    load("Vehicle_Fixture");
    door_ = &bus_->create_child("OpenDoor");
    // The door object starts inactive, before any frame runs with the sounds attached, so the
    // closed door is the starting state and not a movement to be heard.
    door_->set_active(false);
    sounds_ = &bus_->add_component<BusSounds>();
    // Pairs each handle of the component with a clip name. The name serves three times: as the
    // child object's name, as the clip's name and as the key in sources_.
    const std::pair<Handle<AudioSource> BusSounds::*, const char*> wiring[] = {
        {&BusSounds::EngineIdle, "engine_idle"}, {&BusSounds::EngineLow, "engine_low"},
        {&BusSounds::EngineMid, "engine_mid"},   {&BusSounds::EngineHigh, "engine_high"},
        {&BusSounds::Turbo, "turbo"},            {&BusSounds::GearShift, "gear_shift"},
        {&BusSounds::AirBrake, "air_brake"},     {&BusSounds::Door, "door"},
        {&BusSounds::TyreSqueal, "tyre_squeal"}, {&BusSounds::ImpactKnock, "impact_knock"},
        {&BusSounds::ImpactCrash, "impact_crash"}, {&BusSounds::Wind, "wind"}};
    for (auto [field, clip] : wiring) {
      auto& src = bus_->create_child(clip).add_component<AudioSource>();
      src.clip.name = clip;
      // The prefix test picks out the four engine loops; clips not matched here play once per
      // trigger. Wrapping one side in std::string makes the comparison one of text, not of
      // pointers.
      src.loop = std::string(clip).find("engine") == 0 || clip == std::string("turbo") ||
                 clip == std::string("tyre_squeal") || clip == std::string("wind");
      sounds_->*field = Handle<AudioSource>(&src);
      sources_[clip] = &src;
    }
    sounds_->Doors = ObjectRef(door_);
    settle();
  }
  // Using at() makes a misspelt clip name throw instead of adding a null pointer to the map.
  AudioSource& sound(const std::string& clip) { return *sources_.at(clip); }
  // The engine's loudest loop and its playback rate.
  std::pair<std::string, float> loudest_loop() {
    std::string best;
    // The strict comparison leaves a tie with the lower loop, so engine_idle wins if all four are
    // equally loud.
    for (const char* c : {"engine_idle", "engine_low", "engine_mid", "engine_high"})
      if (best.empty() || sound(c).volume > sound(best).volume) best = c;
    return {best, sound(best).pitch};
  }
  // The sound a loop makes: the engine speed its loudest loop is played at.
  float engine_note() {
    // Pitch alone can't be compared across loops, since it may fall when a higher recording takes
    // over. Scaled by the recorded speed it can: engine_mid at pitch 1.1 gives 1540, above
    // engine_low at 1.3, which gives 1170.
    const auto [clip, pitch] = loudest_loop();
    const std::map<std::string, float> recorded{
        {"engine_idle", 600}, {"engine_low", 900}, {"engine_mid", 1400}, {"engine_high", 2000}};
    return pitch * recorded.at(clip);
  }

  BusSounds* sounds_ = nullptr;
  SceneObject* door_ = nullptr;
  std::map<std::string, AudioSource*> sources_;
};

TEST_F(Sounds, TheEngineFollowsTheRevsAndTheLoadAndStopsWithTheEngine) {
  for (const char* c : {"engine_idle", "engine_low", "engine_mid", "engine_high"}) EXPECT_TRUE(sound(c).is_playing()) << c;
  EXPECT_EQ(loudest_loop().first, "engine_idle");
  const float idle = engine_note();
  // The bus's own idle speed is mapped to the idle recording's 600, so a bus turning exactly at
  // idle_rpm should sound at 600 whatever that figure is.
  EXPECT_NEAR(idle, controller_->rpm() * 600.0f / tuning().idle_rpm, 1.0f);
  EXPECT_FALSE(sound("turbo").is_playing());
  drive().throttle = 1.0f;
  run(2.5);  // high in first gear
  EXPECT_GT(engine_note(), idle * 1.5f);
  EXPECT_NE(loudest_loop().first, "engine_idle");
  EXPECT_TRUE(sound("turbo").is_playing()) << "the turbo under load at high revs";
  // The loudest loop is looked up again after the throttle closes, as a different one may lead by
  // then.
  const float pushed = sound(loudest_loop().first).volume;
  drive().throttle = 0.0f;
  run(0.5);
  EXPECT_LT(sound(loudest_loop().first).volume, pushed) << "quieter off the accelerator";
  EXPECT_FALSE(sound("turbo").is_playing());
  controller_->kill_engine();
  run(0.1);
  for (const char* c : {"engine_idle", "engine_low", "engine_mid", "engine_high", "turbo"})
    EXPECT_FALSE(sound(c).is_playing()) << c;
}

TEST_F(Sounds, EachGearChangeClunksAndTheAirBrakeHissesOnceAtRest) {
  drive().throttle = 1.0f;
  run(12.0);
  ASSERT_GE(controller_->gear(), 3);
  // Reaching third gear takes at least two changes; more are allowed, because the box may also
  // have changed down and up again.
  EXPECT_GE(sounds_->gear_changes(), controller_->gear() - 1);
  EXPECT_EQ(sound("gear_shift").play_count(), uint32_t(sounds_->gear_changes())) << "one clunk per change";
  // Standing still during SetUp must not have hissed either: only coming to rest from motion does.
  EXPECT_EQ(sound("air_brake").play_count(), 0u);
  drive() = {};
  drive().brake = 1.0f;
  run(8.0);
  ASSERT_LT(std::abs(speed_kmh()), 0.5f);
  EXPECT_EQ(sound("air_brake").play_count(), 1u);
  run(3.0);  // standing: no more hisses
  EXPECT_EQ(sound("air_brake").play_count(), 1u);
}

TEST_F(Sounds, TheDoorsSoundAsTheyOpenAndClose) {
  EXPECT_EQ(sound("door").play_count(), 0u);
  door_->set_active(true);
  // The door sound is triggered by a frame noticing the change of state, so frames must run after
  // each switch.
  run(0.1);
  EXPECT_EQ(sound("door").play_count(), 1u);
  run(1.0);
  door_->set_active(false);
  run(0.1);
  EXPECT_EQ(sound("door").play_count(), 2u);
}

TEST_F(Sounds, HardBrakingSquealsTheTyresAndIsNoHit) {
  launch_at(60.0f);
  run(0.5);
  EXPECT_FALSE(sound("tyre_squeal").is_playing()) << "cruising is quiet";
  drive().brake = 1.0f;
  float loudest = 0.0f;
  // Watches for at most 2 s and stops at 10 km/h, keeping the peak. A source that is not playing
  // counts as silent whatever volume it still holds.
  for (int i = 0; i < 100 && std::abs(speed_kmh()) > 10.0f; ++i) {
    run(0.02);
    loudest = std::max(loudest, sound("tyre_squeal").is_playing() ? sound("tyre_squeal").volume : 0.0f);
  }
  EXPECT_GT(loudest, 0.2f);
  EXPECT_EQ(sounds_->impacts(), 0) << "braking is not a hit";
}

TEST_F(Sounds, AHarderHitIsLouder) {
  struct Hit {
    float kmh;
    int impacts;
    float impulse, volume;
  };
  std::vector<Hit> hits;
  for (float kmh : {8.0f, 40.0f}) {
    SCOPED_TRACE(kmh);
    // GoogleTest has already run SetUp for the first speed; the second needs a new scene so its
    // play counts and impacts start from zero.
    if (!hits.empty()) SetUp();
    // The wall stands 12 m from the bus's origin, and the box reaches 6 m ahead, so just under 6 m
    // is left to roll. At 8 km/h (2.2 m/s) that takes about 2.7 s, which barely fits in the 3 s
    // run: a longer gap or a slower launch needs more time.
    find("Wall")->set_position({0.0f, 3.0f, position().z + 12.0f});
    launch_at(kmh);
    run(3.0);
    const bool crash = sound("impact_crash").play_count() > 0;
    hits.push_back({kmh, sounds_->impacts(), sounds_->last_impulse(),
                    crash ? sound("impact_crash").volume : sound("impact_knock").volume});
    EXPECT_GE(hits.back().impacts, 1);
    EXPECT_EQ(kmh > 20.0f, crash) << "the crash for a hard hit, the knock for a soft one";
  }
  // The speeds differ by a factor of five, so asking for twice the impulse leaves a wide margin.
  EXPECT_GT(hits[1].impulse, 2.0f * hits[0].impulse);
  EXPECT_GT(hits[1].volume, hits[0].volume);
}

// The hit the player hears is the hit the level counts and the HUD flashes; a bus nobody drives
// (parked, or rolling before START) hits without counting.
TEST_F(Sounds, TheDriversHitsCountForTheLevelAndFlashOnTheHud) {
  for (bool driving : {true, false}) {
    SCOPED_TRACE(driving);
    SetUp();
    // Cleared after SetUp, so each pass counts only its own hit and the second does not inherit
    // the first one's.
    level_incidents() = {};
    controller_->set_player_control(driving);
    find("Wall")->set_position({0.0f, 3.0f, position().z + 12.0f});
    launch_at(30.0f);
    float brightest = 0.0f;
    for (int i = 0; i < 90; ++i) {
      runtime_->frame(1.0 / 30.0);
      // The flash fades, so it is sampled every frame and its peak kept; a single reading after
      // the 3 s could miss it.
      brightest = std::max(brightest, bus_hud().collision_flash);
    }
    EXPECT_GE(sounds_->impacts(), 1) << "the wall was hit";
    EXPECT_EQ(level_incidents().collisions, driving ? 1 : 0) << "one hit, counted once";
    EXPECT_EQ(brightest > 0.5f, driving);
    EXPECT_EQ(bus_hud().collisions, driving ? 1 : 0);
    run(2.0);
    EXPECT_EQ(bus_hud().collision_flash, 0.0f) << "the flash is over";
  }
}

TEST_F(Sounds, TheWindRisesWithSpeed) {
  EXPECT_FALSE(sound("wind").is_playing());
  launch_at(40.0f);
  run(0.2);
  const float at40 = sound("wind").volume;
  EXPECT_TRUE(sound("wind").is_playing());
  // Going from 40 to 75 km/h is a factor of about 1.9 in speed, and the volume must grow by more
  // than 1.5.
  launch_at(75.0f);
  run(0.2);
  EXPECT_GT(sound("wind").volume, at40 * 1.5f);
}

}  // namespace
}  // namespace bl::vehicle::testing
