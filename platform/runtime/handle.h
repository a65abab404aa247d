#pragma once
// Handles to scene objects and components. They never dangle: once the target is destroyed
// they read as empty. Everything that is not the owner of an object holds one of these.
#include <string>

#include "platform/runtime/slot_registry.h"

namespace bl {

class SceneObject;
class Component;

// The process-wide registries behind the handles.
SlotRegistry<SceneObject>& object_registry();
SlotRegistry<Component>& component_registry();

class ObjectRef {
 public:
  ObjectRef() = default;
  explicit ObjectRef(SlotId id) : id_(id) {}
  ObjectRef(const SceneObject* object);  // empty for nullptr

  SceneObject* get() const { return object_registry().get(id_); }
  SceneObject* operator->() const { return get(); }
  SceneObject& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  SlotId id() const { return id_; }
  friend bool operator==(const ObjectRef&, const ObjectRef&) = default;

 private:
  SlotId id_;
};

// A handle to a component of type T (or a class derived from it).
template <typename T>
class Handle {
 public:
  Handle() = default;
  Handle(T* component) { if (component) id_ = component->component_id(); }

  T* get() const { return static_cast<T*>(component_registry().get(id_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  SlotId id() const { return id_; }
  void reset() { id_ = {}; }
  friend bool operator==(const Handle&, const Handle&) = default;

 private:
  SlotId id_;
};

}  // namespace bl
