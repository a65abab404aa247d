#pragma once
// Switching a wired scene object on or off. An unwired or destroyed reference is skipped, as a
// scene missing an optional panel should not stop the screen.
#include "platform/runtime/handle.h"
#include "platform/runtime/scene_object.h"

namespace bl {

inline void set_object_active(const ObjectRef& o, bool active) {
  if (SceneObject* obj = o.get()) obj->set_active(active);
}

// Shows a notice that hides itself (Hide_after_shown) afresh: a second tap gives it its full
// time again.
inline void show_afresh(const ObjectRef& o) {
  set_object_active(o, false);
  set_object_active(o, true);
}

template <typename T>
void set_object_active(const Handle<T>& c, bool active) {
  if (T* comp = c.get()) comp->object().set_active(active);
}

}  // namespace bl
