#include "menus/offroad_level_selection.h"

#include "ads/reward_grants.h"
#include "core/prefs.h"
#include "menus/level_panel.h"
#include "menus/main_menu.h"
#include "menus/rewarded_offer.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/object_switch.h"

namespace bl {

BL_REGISTER(Offroad_BusLvSelection)

namespace {
const level_panel::Keys kKeys{keys::ofrodunlock, keys::ofrod_lvl, keys::watchad_lv};
}

void Offroad_BusLvSelection::started() {
  Instance = Handle<Offroad_BusLvSelection>(this);
  reward_grants().add(keys::watchad_lv, *this, &Offroad_BusLvSelection::Level_unlock);
  int count = level_panel::ensure_unlocked_count(kKeys);
  Offroad_unlockLvl = count;
  offroad_Unlock_lvl_BUS(count);
  level_panel::show_entry(ActiveLvl, count - 1, kKeys.unlocked, "ActiveLvl");
  level_panel::show_entry(Watch_add, count, kKeys.unlocked, "Watch_add");
}

void Offroad_BusLvSelection::offroad_Unlock_lvl_BUS(int index) { level_panel::remove_locks(Offroad_LvBtn, index); }

void Offroad_BusLvSelection::Level_Offroad_Button(int Lvnumber) {
  // Stored first, locked or not: the driving scene reads whatever was last chosen.
  set_pref_int(kKeys.chosen, Lvnumber);
  if (Lvnumber >= Offroad_unlockLvl) {
    show_afresh(Locked_notice);
    return;
  }
  level_panel::hide_all_but_last(ActiveLvl);
  set_object_active(Offroad_Level_pannel, false);
  set_object_active(Loading, true);
  call_later("garag", 8.0);
}

void Offroad_BusLvSelection::garag() {
  set_object_active(Loading, false);
  if (MainMenu* menu = MainMenu::Instance.get()) set_object_active(menu->Weather_pannel, true);
}

void Offroad_BusLvSelection::Watch_video_lvl() {
  if (!rewarded_offer::network_or_bar()) return;
  set_pref_int(kKeys.reward, 1);
  rewarded_offer::show(rewarded_offer::Prefer::rewarded_interstitial);
}

void Offroad_BusLvSelection::Level_unlock() {
  set_pref_int(kKeys.unlocked, Offroad_unlockLvl + 1);
  int count = pref_int(kKeys.unlocked);
  Offroad_unlockLvl = count;
  offroad_Unlock_lvl_BUS(count);
  level_panel::show_entry(Watch_add, count, kKeys.unlocked, "Watch_add");
  level_panel::hide_all_but_last(ActiveLvl);
  level_panel::show_entry(ActiveLvl, count - 1, kKeys.unlocked, "ActiveLvl");
  set_pref_int(kKeys.reward, 0);
}

}  // namespace bl
