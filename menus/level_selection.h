#pragma once
// A level panel (the city's and the off-road one share this path): locks, the highlight of the
// newest unlocked level, the watch-an-ad marker of the first locked one, choosing a level and the
// ad unlock. Each panel names its fields and methods the way its scene wires them and says which
// mode's keys it keeps.
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/ui/ui.h"

namespace bl {

struct GameMode;

class LevelSelection : public Component {
 public:
  // The methods both panels declare under the same names; each panel's own table takes these in.
  static constexpr void describe(auto& c) {
    c.method("garag", &LevelSelection::garag)
        .method("Watch_video_lvl", &LevelSelection::Watch_video_lvl)
        .method("Level_unlock", &LevelSelection::Level_unlock);
  }

  std::vector<Handle<Button>> buttons;  // index = level number; child 1 of each is its lock overlay
  int unlocked = 0;                     // the unlocked count, as last read
  ObjectRef Loading;
  ObjectRef panel;
  ObjectRef Locked_notice;  // "Locked", shown when a locked level is tapped (it hides itself)

  void started() override;

  void remove_locks(int count);     // removes the lock overlays of the first `count` buttons
  void choose_level(int number);    // each level button, with its own number
  void garag();                     // delayed call: on to the weather panel
  void Watch_video_lvl();           // the ad unlock offer
  void Level_unlock();              // its grant, from the reward dispatch

 protected:
  virtual const GameMode& mode() const = 0;
  std::vector<ObjectRef> ActiveLvl;  // one highlight per level
  std::vector<ObjectRef> Watch_add;  // one watch-an-ad marker per level
};

}  // namespace bl
