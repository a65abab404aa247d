/*
 * Keeps the object tree and calls component hooks as objects become active, inactive or destroyed.
 * A change of flag or parent notes whether the object was active, updates active_chain_ down the
 * subtree, bumps structure_version_, and runs hooks only if the outcome differs. Hooks come last
 * and may change the tree themselves, so the activation loops go by index and recheck state. Poses
 * are stored relative to the parent; world poses are worked out by walking up the parents.
 */
#include "platform/runtime/scene_object.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "platform/runtime/runtime.h"
#include "platform/runtime/scene.h"

namespace bl {

SlotRegistry<SceneObject>& object_registry() {
  static SlotRegistry<SceneObject> r;
  return r;
}

ObjectRef::ObjectRef(const SceneObject* object) {
  if (object) id_ = object->id();
}

SceneObject::SceneObject(std::string name) : name_(std::move(name)), id_(object_registry().add(this)) {}

SceneObject::~SceneObject() {
  // Hooks have run (Runtime::destroy); only memory and ids are released here, children first.
  children_.clear();
  // The id is removed last, so it still resolves to this object while the component destructors
  // run.
  components_.clear();
  object_registry().remove(id_);
}

uint64_t SceneObject::structure_version_ = 0;

bool SceneObject::active_in_hierarchy() const { return active_chain_ && scene_ && scene_->live(); }

void SceneObject::refresh_active_chain() {
  bool chain = active_self_ && (!parent_ || parent_->active_chain_);
  if (chain == active_chain_) return;  // the subtree below already agrees
  active_chain_ = chain;
  for (auto& c : children_) c->refresh_active_chain();
}

void SceneObject::set_active(bool active) {
  if (active_self_ == active) return;
  bool was = active_in_hierarchy();
  active_self_ = active;
  refresh_active_chain();
  ++structure_version_;
  bool now = active_in_hierarchy();
  if (was != now) run_activation(now);
}

void SceneObject::run_activation(bool now_active) {
  if (now_active) {
    ensure_created_and_enable();
  } else {
    disable_components();
  }
  for (size_t i = 0; i < children_.size(); ++i) {
    SceneObject* c = children_[i].get();
    // A child whose own flag is off was inactive before and stays so. The second test skips
    // children whose state a hook has meanwhile switched back.
    if (c->active_self_ && c->active_in_hierarchy() == now_active) c->run_activation(now_active);
  }
}

void SceneObject::ensure_created_and_enable() {
  for (size_t i = 0; i < components_.size(); ++i) {
    if (!active_in_hierarchy()) return;  // a hook deactivated us
    Component* c = components_[i].get();
    // The flag is set before the hook because created() may add a component, which re-enters this
    // loop from index 0; a late flag would let created() run twice.
    if (!c->created_) {
      c->created_ = true;
      c->created();
    }
    if (!c->enabled_ && active_in_hierarchy() && !c->destroyed_) {
      c->enabled_ = true;
      c->enabled();
    }
    if (!c->started_) rt().queue_start(*c);
  }
}

void SceneObject::disable_components() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->enabled_) continue;
    c->enabled_ = false;
    rt().stop_sequences(*c);
    c->disabled();
  }
}

// Children go first. A component gets disabled() only if it was enabled, and destroyed() only if
// created() ever ran; a second call skips it.
void SceneObject::destroy_components() {
  for (auto& child : children_) child->destroy_components();
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    if (c->enabled_) {
      c->enabled_ = false;
      c->disabled();
    }
    // Comes after disabled(), so that a sequence started in that hook ends too.
    rt().stop_sequences(*c);
    c->destroyed_ = true;
    if (c->created_) c->destroyed();
  }
}

// The returned pointer is the only owner: dropping it deletes the object. scene_ keeps its old
// value, which set_parent needs to compare scenes and to place a new root.
std::unique_ptr<SceneObject> SceneObject::detach() {
  if (parent_) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& p) { return p.get() == this; });
    std::unique_ptr<SceneObject> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return self;
  }
  return scene_ ? scene_->release_root(this) : nullptr;
}

namespace {
// The assignment is passed in because scene_ is private: the lambda in set_parent has member
// access, this free function has not.
void set_scene_recursive(SceneObject& o, Scene* s, void (*assign)(SceneObject&, Scene*)) {
  assign(o, s);
  for (auto& c : o.children()) set_scene_recursive(*c, s, assign);
}
}  // namespace

void SceneObject::set_parent(SceneObject* new_parent, bool keep_world_pose) {
  if (new_parent == parent_) return;
  for (SceneObject* p = new_parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  glm::vec3 world_p = position();
  glm::quat world_q = rotation();
  bool was = active_in_hierarchy();
  Scene* target_scene = new_parent ? new_parent->scene_ : scene_;
  std::unique_ptr<SceneObject> self = detach();
  if (!self) return;
  if (target_scene != scene_)
    set_scene_recursive(*this, target_scene, [](SceneObject& o, Scene* s) { o.scene_ = s; });
  if (new_parent) {
    parent_ = new_parent;
    new_parent->children_.push_back(std::move(self));
  } else if (scene_) {
    scene_->adopt_root(std::move(self));
  }
  refresh_active_chain();
  ++structure_version_;
  // The pose is restored before any hook runs, so enabled() sees the object in its final place.
  if (keep_world_pose) {
    set_position(world_p);
    set_rotation(world_q);
  }
  bool now = active_in_hierarchy();
  if (was != now) run_activation(now);
}

SceneObject& SceneObject::create_child(std::string name) {
  auto o = std::make_unique<SceneObject>(std::move(name));
  o->scene_ = scene_;
  o->parent_ = this;
  SceneObject& ref = *o;
  children_.push_back(std::move(o));
  ref.refresh_active_chain();
  ++structure_version_;
  if (ref.active_in_hierarchy()) ref.run_activation(true);
  return ref;
}

SceneObject* SceneObject::find_in_children(std::string_view name) {
  if (name_ == name) return this;
  for (auto& c : children_)
    if (auto* f = c->find_in_children(name)) return f;
  return nullptr;
}

void SceneObject::set_local_position(glm::vec3 p) {
  local_position_ = p;
  ++pose_version_;
}
void SceneObject::set_local_rotation(glm::quat q) {
  local_rotation_ = glm::normalize(q);
  ++pose_version_;
}

// Each ancestor rotates the point, then adds its own offset; there is no scale. With a parent at
// (10, 0, 0) turned 90 degrees about Y, local (0, 0, 1) becomes (1, 0, 0), then world (11, 0, 0).
glm::vec3 SceneObject::position() const {
  glm::vec3 p = local_position_;
  for (const SceneObject* o = parent_; o; o = o->parent_) p = o->local_position_ + o->local_rotation_ * p;
  return p;
}

glm::quat SceneObject::rotation() const {
  glm::quat q = local_rotation_;
  for (const SceneObject* o = parent_; o; o = o->parent_) q = o->local_rotation_ * q;
  return q;
}

// Undoes position(): with that same parent, world (11, 0, 0) gives the offset (1, 0, 0), which
// turns back to local (0, 0, 1).
void SceneObject::set_position(glm::vec3 p) {
  if (parent_) p = glm::inverse(parent_->rotation()) * (p - parent_->position());
  set_local_position(p);
}

void SceneObject::set_rotation(glm::quat q) {
  if (parent_) q = glm::inverse(parent_->rotation()) * q;
  set_local_rotation(q);
}

void SceneObject::sync_world_pose(glm::vec3 p, glm::quat q) {
  if (parent_) {
    glm::quat inv = glm::inverse(parent_->rotation());
    p = inv * (p - parent_->position());
    q = inv * q;
  }
  local_position_ = p;
  local_rotation_ = glm::normalize(q);
}

glm::mat4 SceneObject::world_matrix() const {
  return glm::translate(glm::mat4(1.0f), position()) * glm::mat4_cast(rotation());
}

// On an active object created() and enabled() run before this returns, so values the caller sets
// afterwards come too late for those hooks.
Component* SceneObject::add_component(std::unique_ptr<Component> c) {
  c->owner_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  ++structure_version_;
  if (active_in_hierarchy()) ensure_created_and_enable();
  return raw;
}

bool SceneObject::survives_loads() const {
  Runtime* r = Runtime::current();
  return r && scene_ == &r->persistent_scene();
}

glm::quat euler_to_quat(glm::vec3 d) {
  glm::vec3 r = glm::radians(d);
  glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

glm::vec3 quat_to_euler(glm::quat q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto M = [&](int row, int col) { return m[col][row]; };
  // For Y * X * Z this element is -sin(x). The clamp keeps a rounding overshoot past 1 from
  // turning asin into NaN.
  float sx = std::clamp(-M(1, 2), -1.0f, 1.0f);
  float x = std::asin(sx), y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(M(0, 2), M(2, 2));
    z = std::atan2(M(1, 0), M(1, 1));
  } else {
    // Near x = 90 or -90 the y and z turns share one axis, so z is set to 0 and y takes both: (90,
    // 30, 10) comes back as (90, 20, 0).
    y = std::atan2(-M(2, 0), M(0, 0));
    z = 0.0f;
  }
  glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
  // -90 becomes 270. A tiny negative such as -0.0001 would end up at 359.9999, so values that
  // close to 360 count as 0.
  for (int i = 0; i < 3; ++i) {
    d[i] = std::fmod(d[i], 360.0f);
    if (d[i] < 0) d[i] += 360.0f;
    if (d[i] >= 359.9995f) d[i] = 0.0f;
  }
  return d;
}

}  // namespace bl
