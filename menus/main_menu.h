#pragma once
// The menu scene's controller: panel switches behind a loading overlay, the chosen mode and
// weather, the menu backdrop's sky, the 2000-coin offer, links and quit.
#include <string>

#include "platform/graphics/graphics.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class MainMenu : public Component {
  BL_COMPONENT(MainMenu)
 public:
  static void describe(auto& c) {
    c.static_field("Instance", &MainMenu::Instance)
        .field("Mainmenu", &MainMenu::Mainmenu)
        .field("BusSelection_", &MainMenu::BusSelection_)
        .field("City_Levels", &MainMenu::City_Levels)
        .field("Offroaf_Levels", &MainMenu::Offroaf_Levels)
        .field("Loading", &MainMenu::Loading)
        .field("Moods", &MainMenu::Moods)
        .field("DemoMain_Canvus", &MainMenu::DemoMain_Canvus)
        .field("Main_Canvus", &MainMenu::Main_Canvus)
        .field("Weather_pannel", &MainMenu::Weather_pannel)
        .field("DayMaterial", &MainMenu::DayMaterial)
        .field("rainMaterial", &MainMenu::rainMaterial)
        .field("nightMaterial", &MainMenu::nightMaterial)
        .field("DirectionalLight", &MainMenu::DirectionalLight)
        .field("Rain", &MainMenu::Rain)
        .field("number", &MainMenu::number)
        .method("OnPressbutt", &MainMenu::OnPressbutt)
        .method("Delaypanel", &MainMenu::Delaypanel)
        .method("Select_Mood", &MainMenu::Select_Mood)
        .method("Select_Weather", &MainMenu::Select_Weather)
        .method("SetSkySkybox", &MainMenu::SetSkySkybox)
        .method("SetNightSkybox", &MainMenu::SetNightSkybox)
        .method("SetRainSkybox", &MainMenu::SetRainSkybox)
        .method("Watch_Add_Get_coin", &MainMenu::Watch_Add_Get_coin)
        .method("Coin_add_Caller", &MainMenu::Coin_add_Caller)
        .method("Link", &MainMenu::Link)
        .method("Quit", &MainMenu::Quit);
  }

  static inline Handle<MainMenu> Instance;  // set when the menu starts

  ObjectRef Mainmenu;
  ObjectRef BusSelection_;  // the garage panel
  ObjectRef City_Levels;
  ObjectRef Offroaf_Levels;
  ObjectRef Loading;
  ObjectRef Moods;
  ObjectRef DemoMain_Canvus;
  ObjectRef Main_Canvus;
  ObjectRef Weather_pannel;
  MaterialRef DayMaterial;
  MaterialRef rainMaterial;
  MaterialRef nightMaterial;
  ObjectRef DirectionalLight;
  ObjectRef Rain;

  void created() override;
  void started() override;

  void OnPressbutt(int index);  // starts a 4.5 s panel switch to `index` (1 mode, 2 city, 3 off-road)
  Sequence Delaypanel();
  void Select_Mood(int Index_mod);    // 1 city, 2 off-road, 3 free
  void Select_Weather(int Weater);    // 1 day, 2 night, 3 rain
  void SetSkySkybox();
  void SetNightSkybox();
  void SetRainSkybox();
  void Watch_Add_Get_coin();  // the 2000-coin offer
  void Coin_add_Caller();     // its grant, from the reward dispatch
  void Link(std::string _string);
  void Quit();

 private:
  int number = 0;  // the target of the pending panel switch, read when the wait ends
};

}  // namespace bl
