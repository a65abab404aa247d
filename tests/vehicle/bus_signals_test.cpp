// Indicators, hazard lights, horn, engine note and reverse beep on the fixture's city bus.
#include "tests/vehicle/vehicle_fixture.h"

#include "core/game_handler.h"
#include "presentation/bus_hud.h"
#include "vehicle/bus_signals.h"

namespace bl::vehicle::testing {
namespace {

// Every test starts from a freshly loaded scene, and the raw pointers below belong to that scene,
// so they are looked up again in each SetUp, after the load.
class Signals : public VehicleScene {
 protected:
  void SetUp() override {
    load("Vehicle_Fixture");
    settle();
    signals_ = bus_->get_component<BusSignals>();
    // A fatal assertion in SetUp makes GoogleTest skip the test body, so the tests can use these
    // pointers without checking them again.
    ASSERT_NE(signals_, nullptr);
    left_ = find("IndicatorLeft");
    right_ = find("IndicatorRight");
    beep_ = Game_Handler::instance->Indicator_Beep.get();
    ASSERT_TRUE(left_ && right_ && beep_);
  }
  // Counts the lamps' switches over `seconds` of frames at 60 Hz.
  std::pair<int, int> lamp_switches(double seconds) {
    // Compares each lamp with its state one frame earlier, so lighting and going dark count as one
    // switch each. A lamp already lit at the call adds nothing until it changes.
    int l = 0, r = 0;
    bool was_l = left_->active_self(), was_r = right_->active_self();
    for (int i = 0, n = int(seconds * 60); i < n; ++i) {
      runtime_->frame(1.0 / 60.0);
      l += left_->active_self() != was_l;
      r += right_->active_self() != was_r;
      was_l = left_->active_self();
      was_r = right_->active_self();
    }
    return {l, r};
  }
  BusSignals* signals_ = nullptr;
  SceneObject* left_ = nullptr;
  SceneObject* right_ = nullptr;
  AudioSource* beep_ = nullptr;
};

TEST_F(Signals, TheLeftIndicatorBlinksItsLampsAndClicksTheBeep) {
  // The count is taken before the press, so only clicks from this indicator enter the difference.
  const uint32_t plays = beep_->play_count();
  signals_->IndicatorLeft();
  const auto [l, r] = lamp_switches(2.0);  // 0.4 s lit, 0.4 s dark
  // Phases of 0.4 s give about five switches in 2 s; one either way allows for a switch falling on
  // the first or last frame.
  EXPECT_GE(l, 4);
  EXPECT_LE(l, 6);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(beep_->play_count() - plays, uint32_t(l)) << "one click per switch of the lamps";
  // Pressing the same side again switches it off; the few frames after it let the lamps follow.
  signals_->IndicatorLeft();
  lamp_switches(0.1);
  EXPECT_FALSE(left_->active_self());
  EXPECT_EQ(std::string(signal_name(signals_->signals().signal())), "off");
}

// Steering input stays as set until it is changed, so each lamp_switches call here just holds the
// wheel for that long. The signal must outlast the full-lock second itself and end only when the
// wheel comes back.
TEST_F(Signals, AnIndicatorCancelsItselfOnceTheTurnIsDone) {
  signals_->IndicatorRight();
  drive().steer = 0.2f;  // a lane nudge does not cancel it
  lamp_switches(1.0);
  drive().steer = 0.0f;
  lamp_switches(0.5);
  EXPECT_EQ(signals_->signals().signal(), Signal::right);
  drive().steer = 1.0f;  // the turn
  lamp_switches(1.0);
  EXPECT_EQ(signals_->signals().signal(), Signal::right);
  drive().steer = 0.0f;  // and the wheel back
  lamp_switches(1.0);
  EXPECT_EQ(signals_->signals().signal(), Signal::off);
  EXPECT_FALSE(right_->active_self());
}

TEST_F(Signals, HazardLightsBlinkBothSidesTogetherAndIgnoreTheWheel) {
  signals_->Hazard();
  // Full lock and back is the movement that cancels a single indicator, so the hazard lights are
  // put through the same one.
  drive().steer = -1.0f;
  int together = 0;
  for (int i = 0; i < 120; ++i) {
    runtime_->frame(1.0 / 60.0);
    // Both dark counts as together too, so 120 out of 120 means the sides were never out of step
    // in any frame.
    together += left_->active_self() == right_->active_self();
  }
  drive().steer = 0.0f;
  lamp_switches(1.0);
  EXPECT_EQ(together, 120);
  EXPECT_EQ(signals_->signals().signal(), Signal::hazard);
  signals_->Hazard();
  lamp_switches(0.1);
  EXPECT_FALSE(left_->active_self() || right_->active_self());
}

TEST_F(Signals, TheHornSoundsWhileHeld) {
  AudioSource* horn = find("Horn")->get_component<AudioSource>();
  signals_->HornOn();
  // No frame runs between the press and the check: the horn has to start and stop within the calls
  // themselves.
  EXPECT_TRUE(horn->is_playing());
  signals_->HornOff();
  EXPECT_FALSE(horn->is_playing());
}

TEST_F(Signals, TheEngineNoteRisesWithTheRevsAndStopsWithTheEngine) {
  AudioSource* engine = find("EngineSound")->get_component<AudioSource>();
  // A few frames pass first so the pitch read as idle is one the running engine has set.
  lamp_switches(0.1);
  EXPECT_TRUE(engine->is_playing());
  const float idle = engine->pitch;
  EXPECT_NEAR(idle, signals_->idlePitch, 0.05f);
  drive().throttle = 1.0f;
  lamp_switches(2.5);  // high in first gear
  EXPECT_GT(engine->pitch, idle + 0.2f);
  controller_->kill_engine();
  lamp_switches(0.1);
  EXPECT_FALSE(engine->is_playing());
}

TEST_F(Signals, TheReverseBeepSoundsWhileInReverse) {
  SceneObject* beep = Game_Handler::instance->ReverseSound.get();
  ASSERT_NE(beep, nullptr);
  lamp_switches(0.1);
  EXPECT_FALSE(beep->active_self());
  // The bus is at rest after SetUp, which the reverse control needs before it will change gear.
  controller_->toggle_reverse();
  lamp_switches(0.1);
  EXPECT_TRUE(beep->active_self());
  EXPECT_TRUE(beep->get_component<AudioSource>()->is_playing());
  controller_->toggle_reverse();
  lamp_switches(0.1);
  EXPECT_FALSE(beep->active_self());
}

TEST_F(Signals, TheHudShowsTheBusInPlay) {
  drive().throttle = 1.0f;
  signals_->IndicatorRight();
  lamp_switches(3.0);
  // This is a copy of the HUD's data at one moment, so it has to be fetched again after the engine
  // is killed.
  BusHud hud = bus_hud();
  EXPECT_TRUE(hud.present);
  EXPECT_NEAR(hud.speed_kmh, speed_kmh(), 0.5f);
  EXPECT_GT(hud.speed_kmh, 10.0f);
  EXPECT_EQ(hud.gear, drive_->gear_name());
  EXPECT_EQ(hud.gear, "D" + std::to_string(drive_->gear())) << "an automatic: D and the gear it holds";
  EXPECT_GT(hud.rpm, tuning().idle_rpm);
  EXPECT_TRUE(hud.engine_on && hud.player_control);
  EXPECT_EQ(hud.indicator, Signal::right);
  // Where the blink stands after 3 s is not fixed, so the HUD is compared with the lamp itself
  // rather than with lit or dark.
  EXPECT_EQ(hud.right_lit, right_->active_self());
  EXPECT_FALSE(hud.left_lit);

  controller_->kill_engine();
  lamp_switches(0.1);
  hud = bus_hud();
  EXPECT_EQ(hud.gear, "N");
  EXPECT_FALSE(hud.engine_on);
  bus_->set_active(false);
  EXPECT_FALSE(bus_hud().present) << "no bus in play";
}

}  // namespace
}  // namespace bl::vehicle::testing
