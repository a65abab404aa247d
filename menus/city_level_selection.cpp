#include "menus/city_level_selection.h"

#include "ads/reward_grants.h"
#include "core/prefs.h"
#include "menus/level_panel.h"
#include "menus/main_menu.h"
#include "menus/rewarded_offer.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/object_switch.h"

namespace bl {

BL_REGISTER(CityLevelSelection)

namespace {
const level_panel::Keys kKeys{keys::cityunlck_lvl, keys::city_lvl, keys::watchad_lvl};
}

void CityLevelSelection::started() {
  Instance = Handle<CityLevelSelection>(this);
  reward_grants().add(keys::watchad_lvl, *this, &CityLevelSelection::Level_unlock);
  int count = level_panel::ensure_unlocked_count(kKeys);
  citylvl_index = count;
  CityLv_unlock(count);
  level_panel::show_entry(ActiveLvl, count - 1, kKeys.unlocked, "ActiveLvl");
  level_panel::show_entry(Watch_add, count, kKeys.unlocked, "Watch_add");
}

void CityLevelSelection::CityLv_unlock(int num) { level_panel::remove_locks(LvBtn, num); }

void CityLevelSelection::LevelButton(int Lvnumber) {
  // Stored first, locked or not: the driving scene reads whatever was last chosen.
  set_pref_int(kKeys.chosen, Lvnumber);
  if (Lvnumber >= citylvl_index) {
    show_afresh(Locked_notice);
    return;
  }
  level_panel::hide_all_but_last(ActiveLvl);
  set_object_active(Level_pannel, false);
  set_object_active(Loading, true);
  call_later("garag", 8.0);
}

void CityLevelSelection::garag() {
  set_object_active(Loading, false);
  if (MainMenu* menu = MainMenu::Instance.get()) set_object_active(menu->Weather_pannel, true);
}

void CityLevelSelection::Watch_video_lvl() {
  if (!rewarded_offer::network_or_bar()) return;
  set_pref_int(kKeys.reward, 1);
  rewarded_offer::show(rewarded_offer::Prefer::rewarded_interstitial);
}

void CityLevelSelection::Level_unlock() {
  set_pref_int(kKeys.unlocked, citylvl_index + 1);
  int count = pref_int(kKeys.unlocked);
  citylvl_index = count;
  CityLv_unlock(count);
  level_panel::show_entry(Watch_add, count, kKeys.unlocked, "Watch_add");
  level_panel::hide_all_but_last(ActiveLvl);
  level_panel::show_entry(ActiveLvl, count - 1, kKeys.unlocked, "ActiveLvl");
  set_pref_int(kKeys.reward, 0);
}

void CityLevelSelection::Toturail_level_set() {
  set_pref_int(kKeys.chosen, 0);
  set_pref_int(keys::demo, 1);
}

}  // namespace bl
