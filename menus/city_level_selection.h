#pragma once
// The city level panel: locks, the highlight of the newest unlocked level, the watch-an-ad
// marker of the first locked one, choosing a level, the ad unlock and the tutorial level.
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"
#include "platform/ui/ui.h"

namespace bl {

class CityLevelSelection : public Component {
  BL_COMPONENT(CityLevelSelection)
 public:
  static void describe(auto& c) {
    c.static_field("Instance", &CityLevelSelection::Instance)
        .field("LvBtn", &CityLevelSelection::LvBtn)
        .field("ActiveLvl", &CityLevelSelection::ActiveLvl)
        .field("Watch_add", &CityLevelSelection::Watch_add)
        .field("citylvl_index", &CityLevelSelection::citylvl_index)
        .field("Loading", &CityLevelSelection::Loading)
        .field("Level_pannel", &CityLevelSelection::Level_pannel)
        .field("Locked_notice", &CityLevelSelection::Locked_notice)
        .method("CityLv_unlock", &CityLevelSelection::CityLv_unlock)
        .method("LevelButton", &CityLevelSelection::LevelButton)
        .method("garag", &CityLevelSelection::garag)
        .method("Watch_video_lvl", &CityLevelSelection::Watch_video_lvl)
        .method("Level_unlock", &CityLevelSelection::Level_unlock)
        .method("Toturail_level_set", &CityLevelSelection::Toturail_level_set);
  }

  static inline Handle<CityLevelSelection> Instance;  // set when the panel starts

  std::vector<Handle<Button>> LvBtn;  // index = level number; child 1 of each is its lock overlay
  int citylvl_index = 0;              // the unlocked count, as last read
  ObjectRef Loading;
  ObjectRef Level_pannel;
  ObjectRef Locked_notice;  // "Locked", shown when a locked level is tapped (it hides itself)

  void started() override;

  void CityLv_unlock(int num);      // removes the lock overlays of the first `num` buttons
  void LevelButton(int Lvnumber);   // each level button, with its own number
  void garag();                     // delayed call: on to the weather panel
  void Watch_video_lvl();           // the ad unlock offer
  void Level_unlock();              // its grant, from the reward dispatch
  void Toturail_level_set();        // the tutorial level

 private:
  std::vector<ObjectRef> ActiveLvl;  // one highlight per level
  std::vector<ObjectRef> Watch_add;  // one watch-an-ad marker per level
};

}  // namespace bl
