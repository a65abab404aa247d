// The HUD knows when the player steers the walking driver rather than the bus, so the touch
// controls (which walk the driver too) are on screen then: through a city level's opening, out on
// foot once the opening hands over, back to the bus's own controls once aboard. Driving, it names
// where to go: the armed stop, and once the stops are served the finish.
#include <gtest/gtest.h>

#include "core/game_handler.h"
#include "core/game_manger.h"
#include "passengers/civilian_passenger.h"
#include "passengers/civilian_pick.h"
#include "platform/physics/components.h"
#include "platform/runtime/scene_object.h"
#include "presentation/bus_hud.h"
#include "tests/content/game_scenes.h"
#include "vehicle/control_settings.h"

namespace bl::vehicle {
namespace {

TEST(BusHudOnFoot, FollowsTheWalkingDriverThroughTheOpening) {
  auto game = city_level_in_play();
  ASSERT_TRUE(game);
  Runtime& runtime = *game;
  runtime.frame(1.0 / 60.0);
  EXPECT_FALSE(bus_hud().on_foot) << "the driver waits for the opening";

  SceneObject* driver = Game_Handler::instance->Driver.get();
  ASSERT_NE(driver, nullptr);
  int frames = 0;
  while (!driver->active_in_hierarchy() && frames++ < 60 * 30) runtime.frame(1.0 / 60.0);
  ASSERT_TRUE(driver->active_in_hierarchy()) << "the opening shows the walking driver";
  BusHud hud = bus_hud();
  EXPECT_TRUE(hud.on_foot);
  EXPECT_FALSE(hud.player_control);

  // Aboard: the game hides the driver and hands the bus over.
  driver->set_active(false);
  GameManger::Instance->Controller_On();
  runtime.frame(1.0 / 60.0);
  hud = bus_hud();
  EXPECT_FALSE(hud.on_foot);
  EXPECT_TRUE(hud.player_control);

  // City level 0: stops 45 m and 160 m along the lane, the bus waiting 15 m along it.
  EXPECT_EQ(hud.goal, NextGoal::Kind::stop);
  EXPECT_NEAR(hud.goal_m, 30.0f, 1.5f);
  auto armed_stop = [] {
    SceneObject* found = nullptr;
    rt().walk_objects([&](SceneObject& o) {
      if (auto* t = o.get_component<physics::BoxTrigger>(); !found && o.active_in_hierarchy() &&
                                                            o.get_component<Civilian_Pick>() && t->is_enabled())
        found = &o;
    });
    return found;
  };
  // Served: its volume goes and the next stop is armed.
  SceneObject* first = armed_stop();
  ASSERT_NE(first, nullptr);
  first->get_component<physics::BoxTrigger>()->remove();
  first->get_component<Civilian_Pick>()->NextCP->set_active(true);
  hud = bus_hud();
  EXPECT_EQ(hud.goal, NextGoal::Kind::stop);
  EXPECT_NEAR(hud.goal_m, 145.0f, 1.5f);
  armed_stop()->get_component<physics::BoxTrigger>()->remove();
  hud = bus_hud();
  EXPECT_EQ(hud.goal, NextGoal::Kind::finish);
  EXPECT_GT(hud.goal_m, 145.0f);

  Game_Handler::instance->Controller_Off();
  EXPECT_FALSE(bus_hud().goal.has_value()) << "no directions while the game has the controls";
}

// The HUD's one line says what the player is to do now: walk to the bus, press START (by the key
// the settings bind), slow down before a stop (which takes the bus at whatever speed it comes in).
TEST(BusHudHint, SaysWhatToDoNow) {
  auto hud = [](auto change) {
    BusHud h;
    h.present = true;
    change(h);
    return h;
  };
  const ControlSettings controls = default_control_settings();
  ControlSettings rebound = controls;
  rebound.keys[size_t(Action::start_engine)] = {"S"};
  struct Case {
    BusHud hud;
    const ControlSettings& controls;
    std::string hint;
  } cases[] = {
      {hud([](BusHud& h) { h.on_foot = true; }), controls, "Walk to the bus's front door"},
      {hud([](BusHud& h) { h.start_waiting = true; }), controls, "Press START (Enter) to start the engine"},
      {hud([](BusHud& h) { h.start_waiting = true; }), rebound, "Press START (S) to start the engine"},
      {hud([](BusHud& h) { h.player_control = true, h.goal = NextGoal::Kind::stop, h.goal_m = 50, h.speed_kmh = 30; }), controls,
       "Bus stop ahead: slow down, the bus stops at the sign"},
      {hud([](BusHud& h) { h.player_control = true, h.goal = NextGoal::Kind::stop, h.goal_m = 50, h.speed_kmh = 8; }), controls, ""},
      {hud([](BusHud& h) { h.player_control = true, h.goal = NextGoal::Kind::stop, h.goal_m = 90, h.speed_kmh = 40; }), controls, ""},
      {hud([](BusHud& h) { h.player_control = true, h.goal = NextGoal::Kind::finish, h.goal_m = 20, h.speed_kmh = 40; }), controls, ""},
      {hud([](BusHud& h) { h.player_control = true, h.wet_notice = true; }), controls, "Wet road: the bus needs longer to stop"},
      {hud([](BusHud& h) { h.player_control = true, h.wet_notice = true, h.goal = NextGoal::Kind::stop, h.goal_m = 50, h.speed_kmh = 30; }), controls,
       "Bus stop ahead: slow down, the bus stops at the sign"},
      {BusHud{}, controls, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(hud_hint(c.hud, c.controls), c.hint);
}

TEST(BusHudPassengers, CountsThoseSeatedInTheBusInPlayAgainstItsSeats) {
  auto game = city_level_in_play();
  ASSERT_TRUE(game);
  game->frame(1.0 / 60.0);
  BusHud hud = bus_hud();
  EXPECT_EQ(hud.seats, 8) << "every bus of the game seats eight";
  EXPECT_EQ(hud.seated, 0);
  // Seat the passengers of level 0 (in play) and one of level 1 (not in play).
  int seated = 0;
  std::vector<Civilian_Passenger*> elsewhere;
  rt().walk_objects([&](SceneObject& o) {
    auto* p = o.get_component<Civilian_Passenger>();
    if (!p) return;
    if (o.active_in_hierarchy() && seated < 3) p->SeatSit = true, ++seated;
    else if (!o.active_in_hierarchy()) elsewhere.push_back(p);
  });
  ASSERT_EQ(seated, 3);
  ASSERT_FALSE(elsewhere.empty());
  elsewhere.front()->SeatSit = true;
  hud = bus_hud();
  EXPECT_EQ(hud.seated, 3);
  EXPECT_EQ(hud.seats, 8);
}

TEST(BusHudStart, WaitsForStartWhileTheControlIsUpAndTheBusNotHandedOver) {
  auto game = city_level_in_play();
  ASSERT_TRUE(game);
  game->frame(1.0 / 60.0);
  EXPECT_FALSE(bus_hud().start_waiting);
  Game_Handler::instance->Engine_start->set_active(true);
  EXPECT_TRUE(bus_hud().start_waiting);
  GameManger::Instance->Controller_On();
  EXPECT_FALSE(bus_hud().start_waiting) << "handed over: START has done its work even if still up";
}

}  // namespace
}  // namespace bl::vehicle
