#include "menus/menu_music.h"

#include <algorithm>

#include "core/prefs.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(Menu_Music)

void Menu_Music::started() {
  if (Menu_Music* other = playing.get(); other && other != this) {
    rt().destroy(object());  // the tune already on plays on without a restart
    return;
  }
  playing = Handle<Menu_Music>(this);
  rt().keep_across_loads(object());
  if (AudioSource* source = music.get()) {
    source->loop = true;
    follow_music_volume();
    source->play();
  }
}

void Menu_Music::update() {
  Scene* scene = rt().active_scene();
  bool in_menus = scene && std::find(menuScenes.begin(), menuScenes.end(), scene->name()) != menuScenes.end();
  if (!in_menus) {
    rt().destroy(object());
    return;
  }
  follow_music_volume();
}

// The settings' music slider stores the volume as it moves; the tune follows it at once.
void Menu_Music::follow_music_volume() {
  if (AudioSource* source = music.get()) source->volume = std::clamp(prefs().get_float(keys::Music_volium, 1.0f), 0.0f, 1.0f);
}

}  // namespace bl
