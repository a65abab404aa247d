#pragma once
// The off-road level panel: the city panel's behaviour under the off-road names and keys.
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"
#include "platform/ui/ui.h"

namespace bl {

class Offroad_BusLvSelection : public Component {
  BL_COMPONENT(Offroad_BusLvSelection)
 public:
  static void describe(auto& c) {
    c.static_field("Instance", &Offroad_BusLvSelection::Instance)
        .field("Offroad_LvBtn", &Offroad_BusLvSelection::Offroad_LvBtn)
        .field("ActiveLvl", &Offroad_BusLvSelection::ActiveLvl)
        .field("Watch_add", &Offroad_BusLvSelection::Watch_add)
        .field("Offroad_unlockLvl", &Offroad_BusLvSelection::Offroad_unlockLvl)
        .field("Loading", &Offroad_BusLvSelection::Loading)
        .field("Offroad_Level_pannel", &Offroad_BusLvSelection::Offroad_Level_pannel)
        .field("Locked_notice", &Offroad_BusLvSelection::Locked_notice)
        .method("offroad_Unlock_lvl_BUS", &Offroad_BusLvSelection::offroad_Unlock_lvl_BUS)
        .method("Level_Offroad_Button", &Offroad_BusLvSelection::Level_Offroad_Button)
        .method("garag", &Offroad_BusLvSelection::garag)
        .method("Watch_video_lvl", &Offroad_BusLvSelection::Watch_video_lvl)
        .method("Level_unlock", &Offroad_BusLvSelection::Level_unlock);
  }

  static inline Handle<Offroad_BusLvSelection> Instance;  // set when the panel starts

  std::vector<Handle<Button>> Offroad_LvBtn;  // index = level number; child 1 is the lock overlay
  int Offroad_unlockLvl = 0;                  // the unlocked count, as last read
  ObjectRef Loading;
  ObjectRef Offroad_Level_pannel;
  ObjectRef Locked_notice;  // "Locked", shown when a locked level is tapped (it hides itself)

  void started() override;

  void offroad_Unlock_lvl_BUS(int index);   // removes the lock overlays of the first `index` buttons
  void Level_Offroad_Button(int Lvnumber);  // each level button, with its own number
  void garag();                             // delayed call: on to the weather panel
  void Watch_video_lvl();                   // the ad unlock offer
  void Level_unlock();                      // its grant, from the reward dispatch

 private:
  std::vector<ObjectRef> ActiveLvl;
  std::vector<ObjectRef> Watch_add;
};

}  // namespace bl
