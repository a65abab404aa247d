#pragma once
// Switching a wired scene object on or off. An unwired or destroyed reference is skipped, as a
// scene missing an optional panel should not stop the screen.
#include "platform/runtime/handle.h"
#include "platform/runtime/scene_object.h"

namespace bl {

inline void set_object_active(const ObjectRef& o, bool active) {
  if (SceneObject* obj = o.get()) obj->set_active(active);
}

template <typename T>
void set_object_active(const Handle<T>& c, bool active) {
  if (T* comp = c.get()) comp->object().set_active(active);
}

}  // namespace bl
