/*
 * Takes yPosition's whole world position, not only its height; an empty reference leaves the
 * object where it is.
 */
#include "level/local_position.h"

#include "platform/runtime/field_types.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(LocalPosition)

void LocalPosition::enabled() {
  if (SceneObject* pose = yPosition.get()) object().set_position(pose->position());
}

}  // namespace bl
