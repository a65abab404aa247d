/*
 * Keeps the garage display in step with Bus_Index, which picks both the model in BUS and the
 * record in GUI_BUS, so the two lists must share one order. started() restores ownership and the
 * stored index, browsing goes through step_to(), and both the coin and the ad unlock end in
 * show_as_owned(). Is_Unlock_bool is the working copy of ownership, while the store keeps it under
 * each bus's Name.
 */
#include "menus/bus_selection.h"

#include "ads/reward_grants.h"
#include "core/game_modes.h"
#include "core/prefs.h"
#include "core/stored_index.h"
#include "menus/main_menu.h"
#include "menus/rewarded_offer.h"
#include "platform/log/log.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/object_switch.h"

namespace bl {

BL_REGISTER(BusSelection)

namespace {
constexpr const char* kOwnedText = "Owned";
}  // namespace

void BusSelection::started() {
  bus_selection = Handle<BusSelection>(this);
  // Registered under the same key that Watch_add_unlock_ raises, which ties the ad's reward to
  // Unlock_vehicle.
  reward_grants().add(keys::unlocbus, *this, &BusSelection::Unlock_vehicle);
  show_coins();
  for (BUS_GUI_Updater& bus : GUI_BUS)
    bus.Is_Unlock_bool = bus.Price == 0 || prefs().get_int(bus.Name, 0) != 0;
  Bus_Index = pref_int(keys::Bus);
  for (size_t i = 0; i < BUS.size(); ++i)
    if (int(i) != Bus_Index) set_object_active(BUS[i], false);
  if (SceneObject* bus = shown_bus()) bus->set_active(true);
  // Needs the ownership flags and Bus_Index set above, since it chooses between a price and
  // "Owned" from them.
  BUS_GUI_UPDATE();
  show_bus_at_index();
}

void BusSelection::show_coins() {
  if (Label* label = Bus_Cash_text.get()) label->text = std::to_string(pref_int(keys::mony));
}

// Can be null, so callers check the result before touching the record.
BUS_GUI_Updater* BusSelection::shown_record() { return stored_entry(GUI_BUS, Bus_Index, keys::Bus, "GUI_BUS"); }

SceneObject* BusSelection::shown_bus() {
  ObjectRef* ref = stored_entry(BUS, Bus_Index, keys::Bus, "BUS");
  return ref ? ref->get() : nullptr;
}

// The shown bus stands on the display spot.
void BusSelection::show_bus_at_index() {
  SceneObject* bus = shown_bus();
  if (!bus || !Bus_pos) return;
  bus->set_position(Bus_pos->position());
  bus->set_rotation(Bus_pos->rotation());
}

void BusSelection::BUS_GUI_UPDATE() {
  BUS_GUI_Updater* bus = shown_record();
  if (!bus) return;
  if (FillImage* bar = Power.get()) bar->fill = bus->Power;
  if (FillImage* bar = Steering.get()) bar->fill = bus->Steering;
  if (FillImage* bar = Passenger_capicty.get()) bar->fill = bus->Passenger_capicty;
  if (FillImage* bar = Capacity.get()) bar->fill = bus->Capacity;
  if (!bus->Is_Unlock_bool) {
    set_object_active(Buy_BUS_btn, true);
    set_object_active(Bus_addbutton, true);
    set_object_active(Next_Bus_Button, false);
    if (Label* price = BUS_Price.get()) price->text = std::to_string(bus->Price);
  } else {
    show_as_owned();
  }
}

// The price label says "Owned" rather than keep the price of the last bus browsed, which a
// player reads as this bus's price.
void BusSelection::show_as_owned() {
  if (Label* price = BUS_Price.get()) price->text = kOwnedText;
  set_object_active(Buy_BUS_btn, false);
  set_object_active(Bus_addbutton, false);
  set_object_active(Next_Bus_Button, true);
}

// The browsed-to bus is selected at once, owned or not.
void BusSelection::step_to(int index) {
  // The caller hides the old bus first: shown_bus() follows Bus_Index, so after this line the old
  // model can no longer be reached through it.
  Bus_Index = index;
  if (SceneObject* bus = shown_bus()) bus->set_active(true);
  show_bus_at_index();
  set_pref_int(keys::Bus, Bus_Index);
  BUS_GUI_UPDATE();
}

void BusSelection::Next_Bus() {
  if (BUS.empty()) {
    log::warn("the garage has no buses to browse");
    return;
  }
  if (SceneObject* bus = shown_bus()) bus->set_active(false);
  // Wraps past the end: with 5 buses, index 4 gives 5 % 5 = 0.
  step_to((Bus_Index + 1) % int(BUS.size()));
}

void BusSelection::Previou_Bus() {
  if (BUS.empty()) {
    log::warn("the garage has no buses to browse");
    return;
  }
  if (SceneObject* bus = shown_bus()) bus->set_active(false);
  int index = Bus_Index - 1;
  // Wraps below zero by adding the size, because % keeps a negative sign in C++: with 5 buses,
  // index 0 becomes -1, then 4.
  if (index < 0) index += int(BUS.size());
  step_to(index);
}

void BusSelection::Buy_Bus() {
  BUS_GUI_Updater* bus = shown_record();
  if (!bus) return;
  int coins = pref_int(keys::mony);
  // Exactly enough coins will do: 3000 coins against a price of 3000 buys the bus and leaves 0.
  if (coins < bus->Price) {
    show_afresh(Not_enough_coins);  // nothing is bought; the notice says why
    return;
  }
  // started() reads this key back; a bus without a name is marked owned in memory only.
  if (!bus->Name.empty()) prefs().set_int(bus->Name, 1);
  set_pref_int(keys::Bus, Bus_Index);
  bus->Is_Unlock_bool = true;
  set_pref_int(keys::mony, coins - bus->Price);
  show_coins();
  show_as_owned();
}

void BusSelection::Watch_add_unlock_() {
  // Leaving before the flag is raised means no unlock stays pending when no ad is shown.
  if (!rewarded_offer::network_or_bar()) return;
  set_pref_int(keys::unlocbus, 1);
  rewarded_offer::show(rewarded_offer::Prefer::rewarded_interstitial);
}

// Costs no coins, and clears the pending flag even if no record was found.
void BusSelection::Unlock_vehicle() {
  if (BUS_GUI_Updater* bus = shown_record()) {
    if (!bus->Name.empty()) prefs().set_int(bus->Name, 1);
    set_pref_int(keys::Bus, Bus_Index);
    bus->Is_Unlock_bool = true;
    show_coins();
    show_as_owned();
  }
  set_pref_int(keys::unlocbus, 0);
}

// Ownership is not checked here; BUS_GUI_UPDATE hides the proceed button while a locked bus is
// shown.
void BusSelection::Next_Button() {
  set_pref_int(keys::demo, 1);
  set_object_active(Loading, true);
  if (MainMenu* menu = MainMenu::Instance.get()) set_object_active(menu->BusSelection_, false);
  call_later<&BusSelection::Wait>(10.0);
}

void BusSelection::Wait() {
  for (const GameMode* mode : kGameModes) {
    if (!flag_set(mode->flag)) continue;
    set_object_active(Loading, true);
    rt().load_scene(mode->scene);
  }
}

}  // namespace bl
