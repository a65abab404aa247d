/*
 * Drives the menu scene. started() publishes the static Instance, registers the coin grant and
 * picks the canvas. OnPressbutt() records a target that the Delaypanel() sequence switches to
 * after a wait, while mode and weather choices go to the store as groups of flags. The coin offer
 * raises a flag in Watch_Add_Get_coin(), and Coin_add_Caller() pays out and lowers it.
 */
#include "menus/main_menu.h"

#include "ads/reward_grants.h"
#include "core/prefs.h"
#include "menus/bus_selection.h"
#include "menus/rewarded_offer.h"
#include "platform/audio/audio.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/object_switch.h"

namespace bl {

BL_REGISTER(MainMenu)

namespace {
constexpr int kCoinReward = 2000;

// Writes one flag of a group as 1 and the others as 0.
template <size_t N>
void set_only(const std::array<std::string_view, N>& group, std::string_view chosen) {
  // The whole group is rewritten, so the earlier choice is cleared in the same pass; a `chosen`
  // outside the group would leave every flag at 0.
  for (std::string_view key : group) set_pref_int(key, key == chosen ? 1 : 0);
}
}  // namespace

void MainMenu::created() { rt().app().set_sleep_timeout(SleepTimeout::never); }

void MainMenu::started() {
  Instance = Handle<MainMenu>(this);
  reward_grants().add(keys::reward_2k, *this, &MainMenu::Coin_add_Caller);
  set_master_volume(1.0f);
  // The regular canvas waits until the player has been through the garage or played once.
  bool first_run = pref_int(keys::demo) == 0;
  if (first_run) {
    set_object_active(Main_Canvus, false);
    set_object_active(DemoMain_Canvus, true);
  } else {
    set_object_active(Main_Canvus, true);
    set_object_active(DemoMain_Canvus, false);
  }
}

void MainMenu::OnPressbutt(int index) {
  number = index;
  set_object_active(Loading, true);
  set_pref_int(keys::tot, 1);
  start_sequence(Delaypanel());
}

Sequence MainMenu::Delaypanel() {
  co_await wait(4.5);
  // Read after the wait: of two quick presses, both switches go to the later target.
  switch (number) {
    case 3:
      set_object_active(Offroaf_Levels, true);
      set_object_active(Moods, false);
      break;
    case 2:
      set_object_active(City_Levels, true);
      set_object_active(Moods, false);
      break;
    case 1:
      set_object_active(Mainmenu, false);
      set_object_active(Moods, true);
      break;
    // An unknown number switches no panel, but the overlay still comes down below.
    default:
      break;
  }
  set_object_active(Loading, false);
}

void MainMenu::Select_Mood(int Index_mod) {
  // Any other index leaves the stored mode flags as they were.
  switch (Index_mod) {
    case 1: set_only(keys::mode_flags, keys::citymod); break;
    case 2: set_only(keys::mode_flags, keys::ofroadrmod); break;
    case 3: set_only(keys::mode_flags, keys::freemod); break;
    default: break;
  }
}

void MainMenu::Select_Weather(int Weater) {
  switch (Weater) {
    case 1:
      set_only(keys::weather_flags, keys::day);
      SetSkySkybox();
      break;
    case 2:
      set_only(keys::weather_flags, keys::night);
      SetNightSkybox();
      break;
    case 3:
      set_only(keys::weather_flags, keys::rain);
      SetRainSkybox();
      break;
    default:
      break;
  }
}

// The menu backdrop leaves the fog alone; only the driving scene's weather switches it.
void MainMenu::SetSkySkybox() {
  sky().sky = DayMaterial;
  // Each of the three sky methods sets both the light and the rain, since any of the others may
  // have been in effect before.
  set_object_active(DirectionalLight, true);
  set_object_active(Rain, false);
}

void MainMenu::SetNightSkybox() {
  sky().sky = nightMaterial;
  set_object_active(DirectionalLight, false);
  set_object_active(Rain, false);
}

void MainMenu::SetRainSkybox() {
  sky().sky = rainMaterial;
  set_object_active(DirectionalLight, false);
  set_object_active(Rain, true);
}

void MainMenu::Watch_Add_Get_coin() {
  if (!rewarded_offer::network_or_bar()) return;
  // Raised only after the network test, so an offline tap does not raise the reward flag.
  set_pref_int(keys::reward_2k, 1);
  rewarded_offer::show(rewarded_offer::Prefer::rewarded_interstitial);
}

void MainMenu::Coin_add_Caller() {
  set_pref_int(keys::mony, pref_int(keys::mony) + kCoinReward);
  // The garage is refreshed after the new balance is stored; with no live garage the coins are
  // still paid.
  if (BusSelection* garage = BusSelection::bus_selection.get()) garage->show_coins();
  set_pref_int(keys::reward_2k, 0);
}

void MainMenu::Link(std::string _string) { rt().app().open_link(_string); }

void MainMenu::Quit() { rt().app().quit(); }

}  // namespace bl
