// Logic of the menus and the level-complete screen that is easier to pin in code than in a
// scenario: the paint codes, the advance rule, a one-bus garage, the count-up's edges, the
// self-hiding no-internet bar and offers made with no ad service loaded.
#include <gtest/gtest.h>

#include "core/game_modes.h"
#include "core/level_incidents.h"
#include "core/prefs.h"
#include "level/coins_numbring_show.h"
#include "level/activatore_and_deactivator_on_timer.h"
#include "level/level_complete.h"
#include "menus/bus_selection.h"
#include "menus/bus_texture_custmization.h"
#include "menus/hide_after_shown.h"
#include "menus/city_level_selection.h"
#include "menus/main_menu.h"
#include "platform/log/log.h"
#include "tests/platform/runtime_fixture.h"

namespace bl::testing {
namespace {

TEST(PaintCodes, WriteCodesAndTheirInverse) {
  struct Case {
    int texture;
    std::optional<int> code;
  };
  // Saved games hold exactly these codes: texture 2 has none, 3 to 8 share their number.
  const Case cases[] = {{-1, std::nullopt}, {0, 1}, {1, 2}, {2, std::nullopt}, {3, 3}, {4, 4},
                        {5, 5},             {6, 6}, {7, 7}, {8, 8},            {9, std::nullopt}};
  for (const Case& c : cases) {
    EXPECT_EQ(Bus_Texture_Custmization::code_for_texture(c.texture), c.code) << "texture " << c.texture;
    if (c.code) {
      EXPECT_EQ(Bus_Texture_Custmization::texture_for_code(*c.code), c.texture) << "code " << *c.code;
    }
  }
  for (int code : {-1, 0, 9, 100}) EXPECT_EQ(Bus_Texture_Custmization::texture_for_code(code), std::nullopt) << code;
}

class MenusRuntimeTest : public RuntimeTest {
 protected:
  template <typename T>
  T* component(const std::string& object) {
    SceneObject* o = find(object);
    return o ? o->get_component<T>() : nullptr;
  }
};

// The game's own delayed calls name their method by member pointer; the build looks it up in the
// table the scenes use: the table's name, not the C++ one, a shared method through the class that
// takes it in, and nothing for a method the table leaves out.
static_assert(std::string_view(method_name<Level_complete, &Level_complete::delayhome>()) == "delayhome");
static_assert(std::string_view(method_name<Activatore_And_Deactivator_onTimer,
                                           &Activatore_And_Deactivator_onTimer::wait_then_cut>()) == "wait");
static_assert(std::string_view(method_name<CityLevelSelection, &LevelSelection::garag>()) == "garag");
static_assert(method_name<LevelSelection, &LevelSelection::remove_locks>() == nullptr);

TEST_F(MenusRuntimeTest, AdvanceRuleRaisesTheCounterOnlyForTheNewestLevel) {
  make_runtime({{"Empty", R"({"objects": []})"}});
  struct Case {
    int level, unlocked, level_after, unlocked_after;
  };
  const Case cases[] = {{0, 1, 1, 2}, {0, 3, 1, 3}, {8, 9, 9, 10}, {9, 10, 10, 11}, {5, 2, 6, 2}};
  for (const Case& c : cases) {
    set_pref_int(keys::city_lvl, c.level);
    set_pref_int(keys::cityunlck_lvl, c.unlocked);
    Level_complete::advance_level(kCityMode);
    EXPECT_EQ(pref_int(keys::city_lvl), c.level_after) << c.level << "/" << c.unlocked;
    EXPECT_EQ(pref_int(keys::cityunlck_lvl), c.unlocked_after) << c.level << "/" << c.unlocked;
  }
}

// The hits the level's bus took and the red lights it ran live on into the level-complete scene,
// which says how many.
TEST_F(MenusRuntimeTest, TheCompleteScreenCountsTheLevelsCollisions) {
  make_runtime({{"Complete", R"({"objects": [
    {"name": "Screen", "components": [{"type": "Level_complete", "Collisions_txt": "count"}]},
    {"name": "Count", "id": "count", "components": [{"type": "Label", "text": ""}]}
  ]})"}});
  // The red lights run are named beside the hits, and only when there were some.
  struct Case {
    int hits, red_lights;
    const char* line;
  };
  const Case cases[] = {{0, 0, "No collisions"},          {1, 0, "1 collision"},
                        {3, 0, "3 collisions"},           {0, 1, "No collisions, 1 red light"},
                        {2, 3, "2 collisions, 3 red lights"}};
  for (const Case& c : cases) {
    level_incidents() = {};
    for (int i = 0; i < c.hits; ++i) level_incidents().count_collision(double(i), 5000.0f);
    for (int i = 0; i < c.red_lights; ++i) level_incidents().count_red_light(double(i));
    load("Complete");
    EXPECT_EQ(component<Label>("Count")->text, c.line);
  }
}

TEST_F(MenusRuntimeTest, AOneBusGarageShowsTheSameBusAfterEitherArrow) {
  make_runtime({{"Garage", R"({"objects": [
    {"name": "Garage", "components": [{"type": "BusSelection", "BUS": ["bus"], "Bus_pos": "spot",
      "GUI_BUS": [{"Name": "Only_Bus", "Price": 0, "Power": 0.5}], "Power": "bar"}]},
    {"name": "Bus", "id": "bus", "position": [9, 0, 0]},
    {"name": "Spot", "id": "spot", "position": [1, 2, 3]},
    {"name": "Bar", "id": "bar", "components": [{"type": "FillImage", "fill": 0}]}
  ]})"}});
  load("Garage");
  auto* garage = component<BusSelection>("Garage");
  ASSERT_NE(garage, nullptr);
  for (auto step : {&BusSelection::Next_Bus, &BusSelection::Previou_Bus}) {
    (garage->*step)();
    EXPECT_EQ(garage->Bus_Index, 0);
    EXPECT_EQ(pref_int(keys::Bus), 0);
    EXPECT_TRUE(find("Bus")->active_self());
    EXPECT_EQ(find("Bus")->position(), glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(component<FillImage>("Bar")->fill, 0.5f);
  }
}

TEST_F(MenusRuntimeTest, CountUpTruncatesTowardZeroAndAZeroLengthShowsTheWholeAmountAtOnce) {
  make_runtime({{"Complete", R"({"objects": [
    {"name": "Screen", "components": [{"type": "Level_complete", "Level_ammount": 999}]},
    {"name": "Slow", "components": [{"type": "Label"}, {"type": "Coins_Numbring_Show", "scoreautocounter": "slow"}], "id": "slow"},
    {"name": "Instant", "id": "instant", "components": [{"type": "Label"},
      {"type": "Coins_Numbring_Show", "scoreautocounter": "instant", "highscoreanimlenght": 0}]}
  ]})"}});
  load("Complete");
  frames(1, 0.5);  // t = 0.25: 999 x 0.25 = 249.75 shows as 249
  EXPECT_EQ(component<Label>("Slow")->text, "249");
  EXPECT_EQ(component<Label>("Instant")->text, "999");
  frames(10, 0.5);
  EXPECT_FLOAT_EQ(component<Coins_Numbring_Show>("Slow")->t, 1.0f);
  EXPECT_EQ(component<Label>("Slow")->text, "999");
}

TEST_F(MenusRuntimeTest, TheNoInternetBarHidesItselfEvenWhileTheGameIsPaused) {
  make_runtime({{"Menu", R"({"objects": [
    {"name": "Check", "components": [{"type": "Internet_cheak_UI", "No_internet_Bar": "bar"}]},
    {"name": "Bar", "id": "bar", "active": false, "components": [{"type": "Hide_after_shown", "seconds": 3}]}
  ]})"}});
  load("Menu");
  runtime_->set_time_scale(0.0f);
  find("Bar")->set_active(true);
  advance(2.9);
  EXPECT_TRUE(find("Bar")->active_self());
  // Shown again: the three seconds start over.
  find("Bar")->set_active(false);
  find("Bar")->set_active(true);
  advance(2.9);
  EXPECT_TRUE(find("Bar")->active_self());
  advance(0.2);
  EXPECT_FALSE(find("Bar")->active_self());
}

TEST_F(MenusRuntimeTest, OffersWithNoAdServiceLoadedRaiseTheirFlagAndShowNothing) {
  make_runtime({{"Screens", R"({"objects": [
    {"name": "Menu", "components": [{"type": "MainMenu"}]},
    {"name": "Screen", "components": [{"type": "Level_complete"}]}
  ]})"}});
  load("Screens");
  component<MainMenu>("Menu")->Watch_Add_Get_coin();
  component<Level_complete>("Screen")->Get_2X();
  component<Level_complete>("Screen")->Skip_Level();
  EXPECT_EQ(pref_int(keys::reward_2k), 1);
  EXPECT_EQ(pref_int(keys::reward_2x), 1);
  EXPECT_EQ(pref_int(keys::skip), 1);
  EXPECT_EQ(pref_int(keys::mony), 0);
}

TEST_F(MenusRuntimeTest, NoNetworkAndNoBarLoadedLeavesTheFlagAloneAndSaysSo) {
  make_runtime({{"Screens", R"({"objects": [{"name": "Menu", "components": [{"type": "MainMenu"}]}]})"}});
  load("Screens");
  runtime_->app().set_network_reachable(false);
  log::clear();
  component<MainMenu>("Menu")->Watch_Add_Get_coin();
  EXPECT_FALSE(runtime_->store().has_key(keys::reward_2k));
  EXPECT_TRUE(log::contains("no no-internet bar is loaded"));
}

}  // namespace
}  // namespace bl::testing
