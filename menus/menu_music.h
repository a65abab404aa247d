#pragma once
// Music for the menu scenes, as loud as the stored music volume. The first menu scene's tune
// survives the loads between menu scenes and plays on (a later scene's copy steps aside), and
// it ends when the game goes on to a scene that is not one of the menus (a drive).
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class Menu_Music : public Component {
  BL_COMPONENT(Menu_Music)
 public:
  static void describe(auto& c) {
    c.field("music", &Menu_Music::music)
        .field("menuScenes", &Menu_Music::menuScenes)
        .static_field("playing", &Menu_Music::playing);
  }

  Handle<AudioSource> music;            // the looping tune
  std::vector<std::string> menuScenes;  // the scenes it plays through

  static inline Handle<Menu_Music> playing;  // the tune on now, if any

  void started() override;
  void update() override;

 private:
  void follow_music_volume();
};

}  // namespace bl
