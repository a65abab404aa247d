#pragma once
// The garage: one bus at a time on the display spot, its stat bars and price, buying with
// coins, unlocking by a rewarded ad, and the proceed button that loads the driving scene.
#include <string>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"
#include "platform/ui/ui.h"

namespace bl {

// One bus of the garage, edited in the scene. `Name` is the bus's ownership key in the store.
struct BUS_GUI_Updater {
  std::string Name;
  int Price = 0;  // 0: free, owned from the start, its key never read
  bool Is_Unlock_bool = false;
  float Power = 0.0f;
  float Steering = 0.0f;
  float Passenger_capicty = 0.0f;
  float Capacity = 0.0f;

  static void describe(auto& r) {
    r.field("Name", &BUS_GUI_Updater::Name)
        .field("Price", &BUS_GUI_Updater::Price)
        .field("Is_Unlock_bool", &BUS_GUI_Updater::Is_Unlock_bool)
        .field("Power", &BUS_GUI_Updater::Power)
        .field("Steering", &BUS_GUI_Updater::Steering)
        .field("Passenger_capicty", &BUS_GUI_Updater::Passenger_capicty)
        .field("Capacity", &BUS_GUI_Updater::Capacity);
  }
};

class BusSelection : public Component {
  BL_COMPONENT(BusSelection)
 public:
  static constexpr void describe(auto& c) {
    c.field("BUS", &BusSelection::BUS)
        .static_field("bus_selection", &BusSelection::bus_selection)
        .field("Bus_Cash_text", &BusSelection::Bus_Cash_text)
        .field("BUS_Price", &BusSelection::BUS_Price)
        .field("Buy_BUS_btn", &BusSelection::Buy_BUS_btn)
        .field("Bus_addbutton", &BusSelection::Bus_addbutton)
        .field("Next_Bus_Button", &BusSelection::Next_Bus_Button)
        .field("Bus_Index", &BusSelection::Bus_Index)
        .field("Bus_pos", &BusSelection::Bus_pos)
        .field("Loading", &BusSelection::Loading)
        .field("GUI_BUS", &BusSelection::GUI_BUS)
        .field("Power", &BusSelection::Power)
        .field("Steering", &BusSelection::Steering)
        .field("Passenger_capicty", &BusSelection::Passenger_capicty)
        .field("Capacity", &BusSelection::Capacity)
        .field("Not_enough_coins", &BusSelection::Not_enough_coins)
        .method("BUS_GUI_UPDATE", &BusSelection::BUS_GUI_UPDATE)
        .method("Next_Bus", &BusSelection::Next_Bus)
        .method("Previou_Bus", &BusSelection::Previou_Bus)
        .method("Buy_Bus", &BusSelection::Buy_Bus)
        .method("Watch_add_unlock_", &BusSelection::Watch_add_unlock_)
        .method("Unlock_vehicle", &BusSelection::Unlock_vehicle)
        .method("Next_Button", &BusSelection::Next_Button)
        .method("Wait", &BusSelection::Wait);
  }

  std::vector<ObjectRef> BUS;  // the bus models; index = bus index
  static inline Handle<BusSelection> bus_selection;  // set when the garage starts
  Handle<Label> Bus_Cash_text;
  Handle<Label> BUS_Price;
  Handle<Button> Buy_BUS_btn;
  Handle<Button> Bus_addbutton;
  Handle<Button> Next_Bus_Button;  // the proceed button
  int Bus_Index = 0;
  ObjectRef Bus_pos;
  ObjectRef Loading;
  std::vector<BUS_GUI_Updater> GUI_BUS;
  Handle<FillImage> Power;
  Handle<FillImage> Steering;
  Handle<FillImage> Passenger_capicty;
  Handle<FillImage> Capacity;
  ObjectRef Not_enough_coins;  // the notice a buy with too few coins shows (it hides itself)

  void started() override;

  void BUS_GUI_UPDATE();     // bars, price and buttons for the shown bus
  void Next_Bus();
  void Previou_Bus();
  void Buy_Bus();
  void Watch_add_unlock_();  // the ad unlock offer
  void Unlock_vehicle();     // its grant, from the reward dispatch
  void Next_Button();        // proceed: delayed "Wait"
  void Wait();               // loads the driving scene of the stored mode

  // Writes the coin label (the main menu's coin reward uses it too).
  void show_coins();

 private:
  BUS_GUI_Updater* shown_record();
  SceneObject* shown_bus();
  void show_bus_at_index();
  void step_to(int index);
  void show_as_owned();
};

}  // namespace bl
