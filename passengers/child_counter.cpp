/*
 * Takes a one-time copy of the child names at start; children added or renamed later do not show
 * up.
 */
#include "passengers/child_counter.h"

#include "platform/runtime/field_types.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(ChildCounter)
BL_REGISTER(ChildCount)

void ChildCounter::started() {
  childNames.clear();
  if (SceneObject* parent = parentObject.get())
    for (const auto& child : parent->children()) childNames.push_back(child->name());
}

}  // namespace bl
