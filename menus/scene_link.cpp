/*
 * Passes the scene name a button supplies straight to the runtime's loader.
 */
#include "menus/scene_link.h"

#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"

namespace bl {

BL_REGISTER(Scene_Link)

void Scene_Link::Open(std::string scene) { rt().load_scene(scene); }

}  // namespace bl
