#include "level/offset.h"

#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(Offset)

void Offset::started() {
  MeshRenderer* r = object().get_component<MeshRenderer>();
  renderer_ = Handle<MeshRenderer>(r);
  if (!r || !r->material) return;
  // Materials are shared by name; scrolling this one must not scroll every other renderer that
  // uses it, so the renderer gets a copy of its own.
  const std::string own = r->material.name + " (" + object().name() + " " + std::to_string(component_id().packed()) + ")";
  if (own != r->material.name) {
    Material copy = *r->material.get();
    copy.name = own;
    material(own) = copy;
    r->material.name = own;
  }
}

void Offset::update() {
  MeshRenderer* r = renderer_.get();
  Material* m = r ? r->material.get() : nullptr;
  if (!m) return;
  const float t = float(rt().time());
  m->offsets["_MainTex"] = glm::vec2(t * XSpeed, t * YSpeed);
}

}  // namespace bl
