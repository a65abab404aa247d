#include "platform/character/character_movement.h"

#include "platform/runtime/scene_object.h"

namespace bl {

std::vector<CharacterMovement::TriggerHandler>& CharacterMovement::handlers() {
  static std::vector<TriggerHandler> h;
  return h;
}

void CharacterMovement::add_trigger_handler(TriggerHandler handler) { handlers().push_back(std::move(handler)); }

void CharacterMovement::trigger_entered(SceneObject& volume) {
  // A handler may deactivate the character; the volume stays valid for the others (the runtime
  // delivers with both objects alive), so each runs, as each behaviour would run its own.
  for (auto& h : handlers()) h(*this, volume);
}

}  // namespace bl
