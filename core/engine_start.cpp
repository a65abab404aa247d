/*
 * Finds the control afresh on each call through the current Game_Handler, so a missing handler
 * also yields null.
 */
#include "core/engine_start.h"

#include "core/game_handler.h"
#include "platform/runtime/scene_object.h"

namespace bl {

SceneObject* shown_engine_start() {
  Game_Handler* handler = Game_Handler::instance.get();
  SceneObject* control = handler ? handler->Engine_start.get() : nullptr;
  return control && control->active_in_hierarchy() ? control : nullptr;
}

}  // namespace bl
