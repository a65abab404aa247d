// The reward dispatch: one earned reward grants every raised reward intent flag, in a fixed
// order, through the screen that owns the flag. A flag whose screen is not loaded (its single
// instance reads empty) is skipped and stays raised, to be granted at a later reward.
#include "ads/ads_manager.h"
#include "core/prefs.h"
#include "level/level_complete.h"
#include "menus/bus_selection.h"
#include "menus/city_level_selection.h"
#include "menus/main_menu.h"
#include "menus/offroad_level_selection.h"
#include "menus/weather_handler.h"

namespace bl {
namespace {

template <typename Screen>
void grant_if_raised(std::string_view flag, const Handle<Screen>& screen, void (Screen::*grant)()) {
  if (!flag_set(flag)) return;  // exactly 1; any other value is neither granted nor lowered
  if (Screen* s = screen.get()) (s->*grant)();
}

}  // namespace

void AdsManager::GrantReward() {
  grant_if_raised(keys::reward_2k, MainMenu::Instance, &MainMenu::Coin_add_Caller);
  grant_if_raised(keys::watchad_lvl, CityLevelSelection::Instance, &CityLevelSelection::Level_unlock);
  grant_if_raised(keys::watchad_lv, Offroad_BusLvSelection::Instance, &Offroad_BusLvSelection::Level_unlock);
  grant_if_raised(keys::reward_2x, Level_complete::instance, &Level_complete::Coin_2X);
  grant_if_raised(keys::unlocbus, BusSelection::bus_selection, &BusSelection::Unlock_vehicle);
  grant_if_raised(keys::sky, Weather_Handler::instance, &Weather_Handler::Set_Sky);
  grant_if_raised(keys::skip, Level_complete::instance, &Level_complete::Lvl_Skip);
}

}  // namespace bl
