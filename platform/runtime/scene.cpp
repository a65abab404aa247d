/*
 * Owns a scene's root objects, hands them over between scenes and walks their subtrees depth
 * first.
 */
#include "platform/runtime/scene.h"

#include <algorithm>

namespace bl {

Scene::~Scene() = default;

SceneObject& Scene::create_root(std::string name) {
  auto o = std::make_unique<SceneObject>(std::move(name));
  SceneObject& ref = *o;
  adopt_root(std::move(o));
  return ref;
}

// Takes ownership and makes the object a root here, but sets scene_ on it alone; a caller moving a
// whole subtree must update the descendants.
void Scene::adopt_root(std::unique_ptr<SceneObject> object) {
  object->scene_ = this;
  object->parent_ = nullptr;
  object->refresh_active_chain();
  ++SceneObject::structure_version_;
  roots_.push_back(std::move(object));
}

// Returns null if the object is no root of this scene; otherwise the caller becomes the owner.
std::unique_ptr<SceneObject> Scene::release_root(SceneObject* object) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [object](auto& p) { return p.get() == object; });
  if (it == roots_.end()) return nullptr;
  std::unique_ptr<SceneObject> o = std::move(*it);
  roots_.erase(it);
  return o;
}

namespace {
void walk_subtree(SceneObject& o, const std::function<void(SceneObject&)>& visit) {
  visit(o);
  for (size_t i = 0; i < o.children().size(); ++i) walk_subtree(*o.children()[i], visit);
}
}  // namespace

void Scene::walk(const std::function<void(SceneObject&)>& visit) const {
  for (size_t i = 0; i < roots_.size(); ++i) walk_subtree(*roots_[i], visit);
}

}  // namespace bl
