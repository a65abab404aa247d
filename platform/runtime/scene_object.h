#pragma once
// Scene objects: name, tag, physics layer, own active flag, a node (position, rotation, parent)
// and components. An object owns its children and its components; its scene owns it.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace bl {

class Scene;

class SceneObject {
 public:
  explicit SceneObject(std::string name = "Object");
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  ObjectRef ref() const { return ObjectRef(id_); }
  SlotId id() const { return id_; }

  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t) { tag_ = std::move(t); }
  int layer() const { return layer_; }
  void set_layer(int l) { layer_ = l; }

  // Activation. Activating runs created()/enabled() down the subtree, deactivating disabled().
  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const;
  void set_active(bool active);

  // Hierarchy.
  SceneObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  SceneObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  // Moves the object under `new_parent` (nullptr: a root of its scene); the world pose is kept
  // unless `keep_world_pose` is false.
  void set_parent(SceneObject* new_parent, bool keep_world_pose = true);
  Scene* scene() const { return scene_; }
  // A new child object (active; its components are created when the object becomes active).
  SceneObject& create_child(std::string name);
  // Depth-first search of the subtree (this object included) by name.
  SceneObject* find_in_children(std::string_view name);

  // Node: local pose relative to the parent, and world pose.
  glm::vec3 local_position() const { return local_position_; }
  glm::quat local_rotation() const { return local_rotation_; }
  void set_local_position(glm::vec3 p);
  void set_local_rotation(glm::quat q);
  glm::vec3 position() const;
  glm::quat rotation() const;
  void set_position(glm::vec3 p);
  void set_rotation(glm::quat q);
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::mat4 world_matrix() const;
  // Counts explicit pose changes of this object; physics uses it to notice teleports.
  uint64_t pose_version() const { return pose_version_; }
  // Writes the world pose without counting it as a teleport (physics writing back its results).
  void sync_world_pose(glm::vec3 p, glm::quat q);

  // Components.
  Component* add_component(std::unique_ptr<Component> c);
  template <typename T>
  T& add_component() {
    return static_cast<T&>(*add_component(std::make_unique<T>()));
  }
  template <typename T>
  T* get_component() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  T* get_component_in_children() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Survives scene loads (moved into the runtime's persistent scene).
  bool survives_loads() const;
  // Marks the object for destruction at the end of the frame.
  bool pending_destroy() const { return pending_destroy_; }

 private:
  friend class Scene;
  friend class Runtime;
  friend class Component;
  void run_activation(bool now_active);
  void ensure_created_and_enable();
  void disable_components();
  void destroy_components();
  std::unique_ptr<SceneObject> detach();  // takes this object out of its owner
  // Recomputes `active_chain_` down the subtree after this object's flag or parent changed.
  void refresh_active_chain();

  // Bumped by every change that can alter which components the frame's phases run (activation,
  // new objects and components, re-parenting, destruction, loads); the runtime's phase lists
  // are rebuilt when it moved.
  static uint64_t structure_version_;

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  bool active_chain_ = true;  // this object and all its ancestors are active_self
  bool pending_destroy_ = false;
  SlotId id_;
  Scene* scene_ = nullptr;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  glm::vec3 local_position_{0.0f};
  glm::quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  uint64_t pose_version_ = 0;
};

template <typename T>
T* SceneObject::get_component_in_children() const {
  if (auto* t = get_component<T>()) return t;
  for (auto& c : children_)
    if (auto* t = c->get_component_in_children<T>()) return t;
  return nullptr;
}

// Unity-style Euler angles in degrees: rotation = Y * X * Z (yaw, then pitch, then roll).
glm::quat euler_to_quat(glm::vec3 degrees);
// Euler angles in degrees, each in [0, 360).
glm::vec3 quat_to_euler(glm::quat q);

}  // namespace bl
