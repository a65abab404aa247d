#include "level/annoucement.h"

#include "core/game_handler.h"
#include "platform/physics/components.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/scene_object.h"
#include "platform/runtime/tags.h"

namespace bl {

BL_REGISTER(Annoucement)

void Annoucement::Wait() {
  if (Game_Handler* hud = Game_Handler::instance.get())
    if (AudioSource* source = hud->Annoucement.get()) source->clip = Audio;
}

void Annoucement::trigger_entered(SceneObject& other) {
  if (other.tag() != tags::player) return;
  // All announcements share one source: a new one replaces the clip and starts from the top.
  if (Game_Handler* hud = Game_Handler::instance.get()) {
    if (AudioSource* source = hud->Annoucement.get()) {
      source->clip = Audio;
      source->play();
    }
  }
  if (auto* trigger = object().get_component<physics::BoxTrigger>()) trigger->set_enabled(false);
}

}  // namespace bl
