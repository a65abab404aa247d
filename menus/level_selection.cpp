/*
 * Runs a level panel from the stored unlocked count. started() sets the locks and markers,
 * choose_level() stores the choice and moves on if the level is open, and Watch_video_lvl() raises
 * a reward flag that Level_unlock() lowers after raising the count. The derived class's mode()
 * decides which keys all of them use.
 */
#include "menus/level_selection.h"

#include "ads/reward_grants.h"
#include "core/game_modes.h"
#include "core/prefs.h"
#include "menus/level_panel.h"
#include "menus/main_menu.h"
#include "menus/rewarded_offer.h"
#include "platform/runtime/object_switch.h"

namespace bl {
namespace {
level_panel::Keys keys_of(const GameMode& mode) { return {mode.unlock, mode.level, mode.reward}; }
}  // namespace

void LevelSelection::started() {
  const level_panel::Keys keys = keys_of(mode());
  reward_grants().add(keys.reward, *this, &LevelSelection::Level_unlock);
  int count = level_panel::ensure_unlocked_count(keys);
  unlocked = count;
  remove_locks(count);
  // Entries count from 0: with a count of 3, entry 2 is the newest unlocked level and entry 3 the
  // first locked one.
  level_panel::show_entry(ActiveLvl, count - 1, keys.unlocked, "ActiveLvl");
  level_panel::show_entry(Watch_add, count, keys.unlocked, "Watch_add");
}

void LevelSelection::remove_locks(int count) { level_panel::remove_locks(buttons, count); }

void LevelSelection::choose_level(int number) {
  // Stored first, locked or not: the driving scene reads whatever was last chosen.
  set_pref_int(mode().level, number);
  // Numbers start at 0, so with 3 unlocked, 0 to 2 pass and 3 is refused.
  if (number >= unlocked) {
    show_afresh(Locked_notice);
    return;
  }
  level_panel::hide_all_but_last(ActiveLvl);
  set_object_active(panel, false);
  set_object_active(Loading, true);
  call_later<&LevelSelection::garag>(8.0);
}

void LevelSelection::garag() {
  set_object_active(Loading, false);
  if (MainMenu* menu = MainMenu::Instance.get()) set_object_active(menu->Weather_pannel, true);
}

void LevelSelection::Watch_video_lvl() {
  if (!rewarded_offer::network_or_bar()) return;
  set_pref_int(mode().reward, 1);
  rewarded_offer::show(rewarded_offer::Prefer::rewarded_interstitial);
}

void LevelSelection::Level_unlock() {
  const level_panel::Keys keys = keys_of(mode());
  set_pref_int(keys.unlocked, unlocked + 1);
  int count = pref_int(keys.unlocked);
  unlocked = count;
  remove_locks(count);
  level_panel::show_entry(Watch_add, count, keys.unlocked, "Watch_add");
  // Hiding comes first; done afterwards, it would switch off the new highlight unless that is the
  // last entry.
  level_panel::hide_all_but_last(ActiveLvl);
  level_panel::show_entry(ActiveLvl, count - 1, keys.unlocked, "ActiveLvl");
  set_pref_int(keys.reward, 0);
}

}  // namespace bl
