#pragma once
// The level-complete screen: pays a won level, advances the mode's level index and unlock
// counter, shows the win, rating or failure panel, and leads on (next, replay, home), with a
// doubled reward and a level skip offered for rewarded ads.
#include <string>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"
#include "platform/ui/ui.h"

namespace bl {

struct GameMode;

class Level_complete : public Component {
  BL_COMPONENT(Level_complete)
 public:
  static constexpr void describe(auto& c) {
    c.field("Win_Pannel", &Level_complete::Win_Pannel)
        .field("Fail_Pannel", &Level_complete::Fail_Pannel)
        .field("RatusPanel", &Level_complete::RatusPanel)
        .field("Loading", &Level_complete::Loading)
        .field("Add_button", &Level_complete::Add_button)
        .field("NoThanx", &Level_complete::NoThanx)
        .field("All_buttons", &Level_complete::All_buttons)
        .field("Total_coinstxt", &Level_complete::Total_coinstxt)
        .field("Level_ammount", &Level_complete::Level_ammount)
        .static_field("instance", &Level_complete::instance)
        .field("Coim_Index", &Level_complete::Coim_Index)
        .field("level_am", &Level_complete::level_am)
        .field("total", &Level_complete::total)
        .field("Fail_reason", &Level_complete::Fail_reason)
        .field("Reward_figure", &Level_complete::Reward_figure)
        .field("Bonus_figure", &Level_complete::Bonus_figure)
        .field("Collisions_txt", &Level_complete::Collisions_txt)
        .method("Replay", &Level_complete::Replay)
        .method("Next_level", &Level_complete::Next_level)
        .method("Home_Button", &Level_complete::Home_Button)
        .method("Link", &Level_complete::Link)
        .method("Get_2X", &Level_complete::Get_2X)
        .method("Coin_2X", &Level_complete::Coin_2X)
        .method("Skip_Level", &Level_complete::Skip_Level)
        .method("Lvl_Skip", &Level_complete::Lvl_Skip)
        .method("delay", &Level_complete::delay)
        .method("free", &Level_complete::free)
        .method("delayhome", &Level_complete::delayhome);
  }

  ObjectRef Win_Pannel;
  ObjectRef Fail_Pannel;
  ObjectRef RatusPanel;
  ObjectRef Loading;
  ObjectRef Add_button;
  ObjectRef NoThanx;
  ObjectRef All_buttons;
  Handle<Label> Total_coinstxt;
  int Level_ammount = 1000;  // coins for a won city or off-road level
  static inline Handle<Level_complete> instance;  // set when the screen starts
  // What the win panel says of the hits: "No collisions", "1 collision", "3 collisions".
  static std::string collisions_line(int collisions, int red_lights = 0);
  int Coim_Index = 0;
  int level_am = 0;
  int total = 0;  // the doubled-reward bonus
  // What the player reads on the panels (scene set-up, each optional):
  Handle<Label> Fail_reason;  // the failure panel's line saying why the level was failed
  Handle<Label> Collisions_txt;  // the win panel's count of the hits the bus took and the red lights it ran (they cost no coins)
  ObjectRef Reward_figure;    // the coins a won level paid (the count-up); hidden in free mode, which pays none
  ObjectRef Bonus_figure;     // takes the reward figure's place once the doubled reward is granted

  void started() override;

  void Replay();
  void Next_level();
  void Home_Button();
  void Link(std::string url);
  void Get_2X();      // the doubled-reward offer
  void Coin_2X();     // its grant, from the reward dispatch
  void Skip_Level();  // the skip offer
  void Lvl_Skip();    // its grant, from the reward dispatch
  void delay();       // the next driving scene, or home after the last level
  void free();        // free mode's driving scene
  void delayhome();   // the menu

  // K <- K + 1; U <- U + 1 when U equals the new K.
  static void advance_level(const GameMode& mode);
};

}  // namespace bl
