#include "level/rotater.h"

#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(Rotater)

void Rotater::update() {
  // About its own axes: the step is applied after (inside) the current rotation.
  SceneObject& o = object();
  o.set_local_rotation(o.local_rotation() * euler_to_quat(Rotation * rt().delta_time()));
}

}  // namespace bl
