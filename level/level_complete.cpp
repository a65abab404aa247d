#include "level/level_complete.h"

#include "ads/reward_grants.h"
#include "core/game_manger.h"
#include "core/game_modes.h"
#include "core/level_incidents.h"
#include "core/prefs.h"
#include "level/fail_reason.h"
#include "menus/rewarded_offer.h"
#include "platform/audio/audio.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/object_switch.h"

namespace bl {

BL_REGISTER(Level_complete)

namespace {
constexpr int kDoubledBonus = 4000;
constexpr int kLastPlayableIndex = 9;  // an index of 9 or more goes home instead

LevelResult level_result() { return GameManger::last_level_result(); }

// The rating panel replaces the win panel after the third, fifth and ninth level of a mode.
bool asks_for_rating(int level) { return level == 2 || level == 4 || level == 8; }

void write_mode(std::string_view chosen) {
  for (std::string_view key : keys::mode_flags) set_pref_int(key, key == chosen ? 1 : 0);
}
}  // namespace

void Level_complete::advance_level(const GameMode& mode) {
  int level = pref_int(mode.level) + 1;
  set_pref_int(mode.level, level);
  if (pref_int(mode.unlock) == level) set_pref_int(mode.unlock, level + 1);
}

void Level_complete::started() {
  instance = Handle<Level_complete>(this);
  reward_grants().add(keys::reward_2x, *this, &Level_complete::Coin_2X);
  reward_grants().add(keys::skip, *this, &Level_complete::Lvl_Skip);
  const LevelResult result = level_result();
  const GameMode* mode = chosen_mode();
  if (mode && !mode->has_levels()) {
    // Free mode pays nothing and moves no level, so the panel shows no coins earned.
    if (result == LevelResult::won) set_object_active(Win_Pannel, true);
    set_object_active(Reward_figure, false);
  } else if (mode && result == LevelResult::won) {
    if (asks_for_rating(pref_int(mode->level))) {
      set_object_active(RatusPanel, true);
    } else {
      set_object_active(RatusPanel, false);
      set_object_active(Win_Pannel, true);
    }
    set_pref_int(keys::mony, pref_int(keys::mony) + Level_ammount);
    advance_level(*mode);
  }
  if (result == LevelResult::failed) {
    if (Label* reason = Fail_reason.get()) reason->text = fail_reason::text(fail_reason::last());
    set_object_active(Fail_Pannel, true);
  }
  if (Label* label = Total_coinstxt.get()) label->text = std::to_string(Level_ammount);
  if (Label* label = Collisions_txt.get()) label->text = collisions_line(level_incidents().collisions, level_incidents().red_lights);
}

std::string Level_complete::collisions_line(int collisions, int red_lights) {
  std::string line = collisions == 0 ? "No collisions"
                     : collisions == 1 ? "1 collision"
                                       : std::to_string(collisions) + " collisions";
  // A clean run says nothing of lights; a red one run is named beside the hits.
  if (red_lights > 0) line += red_lights == 1 ? ", 1 red light" : ", " + std::to_string(red_lights) + " red lights";
  return line;
}

void Level_complete::Replay() {
  set_object_active(Loading, true);
  set_object_active(Win_Pannel, false);
  set_object_active(Fail_Pannel, false);
  // A win advanced the index at the start; step back so the same level loads again.
  const bool won = level_result() == LevelResult::won;
  for (const GameMode* mode : kGameModes)
    if (mode->has_levels() && flag_set(mode->flag) && won && pref_int(mode->level) != 0)
      set_pref_int(mode->level, pref_int(mode->level) - 1);
  call_later<&Level_complete::delay>(10.0);
}

void Level_complete::Next_level() {
  set_object_active(Loading, true);
  call_later<&Level_complete::delay>(8.0);
}

void Level_complete::delay() {
  // Each pass rewrites the mode flags, so only the first raised mode goes on.
  for (const GameMode* mode : kGameModes) {
    if (!flag_set(mode->flag)) continue;
    write_mode(mode->flag);
    if (!mode->has_levels()) {
      set_object_active(Loading, true);
      call_later<&Level_complete::free>(6.0);
    } else if (pref_int(mode->level) < kLastPlayableIndex) {
      rt().load_scene(mode->scene);
    } else {
      set_object_active(Loading, true);
      set_object_active(Win_Pannel, false);
      set_object_active(Fail_Pannel, false);
      call_later<&Level_complete::delayhome>(10.0);
    }
  }
}

void Level_complete::free() { rt().load_scene(kFreeMode.scene); }

void Level_complete::delayhome() { rt().load_scene(scenes::garage); }

void Level_complete::Home_Button() {
  // Resume game time first: the delayed call counts it.
  rt().set_time_scale(1.0f);
  set_master_volume(1.0f);
  set_object_active(Win_Pannel, false);
  set_object_active(Fail_Pannel, false);
  set_object_active(Add_button, true);
  set_object_active(Loading, true);
  call_later<&Level_complete::delayhome>(3.0);
}

void Level_complete::Link(std::string url) { rt().app().open_link(url); }

void Level_complete::Get_2X() {
  if (!rewarded_offer::network_or_bar()) return;
  set_pref_int(keys::reward_2x, 1);
  rewarded_offer::show(rewarded_offer::Prefer::rewarded);
}

// The bonus is a fixed 4000 coins, whatever the scene's level amount was.
void Level_complete::Coin_2X() {
  Level_ammount = 1000;
  total = kDoubledBonus;
  set_pref_int(keys::mony, pref_int(keys::mony) + total);
  if (Label* label = Total_coinstxt.get()) label->text = std::to_string(total);
  set_pref_int(keys::reward_2x, 0);
  set_object_active(Add_button, false);
  set_object_active(NoThanx, false);
  set_object_active(All_buttons, true);
  // The bonus figure (the coin label) stands where the reward was, so the player reads it.
  set_object_active(Reward_figure, false);
  set_object_active(Bonus_figure, true);
}

void Level_complete::Skip_Level() {
  if (!rewarded_offer::network_or_bar()) return;
  set_pref_int(keys::skip, 1);
  rewarded_offer::show(rewarded_offer::Prefer::rewarded_interstitial);
}

void Level_complete::Lvl_Skip() {
  set_pref_int(keys::skip, 0);
  for (const GameMode* mode : kGameModes)
    if (mode->has_levels() && flag_set(mode->flag)) advance_level(*mode);
  call_later<&Level_complete::delay>(10.0);
}

}  // namespace bl
