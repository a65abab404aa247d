/*
 * Mirrors scene components into the physics world and back. A component adds its body or volume
 * when enabled, takes it out when disabled and is listed in a shared roster in between; its id is
 * empty while it is out of the world. Two frame hooks walk the roster: before a physics step
 * changed node poses are pushed into the world, after it non-kinematic bodies' poses are pulled
 * back and trigger entries delivered. Bodies and volumes carry their object's packed id, which
 * leads an entry back to the scene objects.
 */
#include "platform/physics/components.h"

#include <algorithm>

#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl::physics {
namespace {

void sync_before_step(Runtime& r);
void after_step(Runtime& r);

// The physics pieces that are in the world now, in the order they entered it. Created with the
// first of them; from then on it keeps the world and the nodes in step around every physics step.
struct Roster {
  Roster() {
    Runtime& r = rt();
    r.add_frame_hook(FramePhase::before_physics, [&r] { sync_before_step(r); });
    r.add_frame_hook(FramePhase::after_physics, [&r] { after_step(r); });
  }
  std::vector<Handle<Body>> bodies;
  std::vector<Handle<BoxTrigger>> triggers;
  std::vector<Handle<BoxCollider>> colliders;
};

template <typename T>
void roster_remove(std::vector<Handle<T>>& list, T* item) {
  // Also sweeps out handles whose component is gone, so a dead entry does not outlast the next
  // removal from its list.
  std::erase_if(list, [item](const Handle<T>& h) { return !h || h.get() == item; });
}

uint64_t user_of(const Component& c) { return c.object().id().packed(); }

}  // namespace

BL_REGISTER(Body)
BL_REGISTER(BoxTrigger)
BL_REGISTER(BoxCollider)

// ---------------------------------------------------------------- Body

void Body::enabled() {
  BodyDef d;
  d.position = object().position();
  d.rotation = object().rotation();
  d.half_extents = size * 0.5f;
  d.center = center;
  d.mass = mass;
  // The current flag, not kinematic_at_load: a switch made in play survives being disabled and
  // enabled again.
  d.kinematic = kinematic_;
  d.freeze_rotation = freeze_rotation;
  d.friction = friction;
  d.layer = object().layer();
  d.user = user_of(*this);
  World& w = rt().physics();
  id_ = w.add_body(d);
  // Restores the motion that disabled() saved, or that a setter stored while the body was out of
  // the world.
  w.set_linear_velocity(id_, velocity_);
  w.set_angular_velocity(id_, angular_velocity_);
  // add_body has just used this pose, so the first push_pose must not take it for a move by the
  // game and teleport a dynamic body.
  seen_pose_version_ = object().pose_version();
  rt().service<Roster>().bodies.push_back(Handle<Body>(this));
}

void Body::disabled() {
  World& w = rt().physics();
  // Read before remove_body: for an id it no longer knows the world answers zero, and the saved
  // motion would be lost.
  velocity_ = w.linear_velocity(id_);
  angular_velocity_ = w.angular_velocity(id_);
  w.remove_body(id_);
  id_ = {};
  roster_remove(rt().service<Roster>().bodies, this);
}

void Body::set_kinematic(bool k) {
  kinematic_ = k;
  if (id_) rt().physics().set_kinematic(id_, k);
}

// While the body is in the world velocity_ holds just the last value set or saved; the solver's
// own changes are seen only by asking the world.
glm::vec3 Body::velocity() const { return id_ ? rt().physics().linear_velocity(id_) : velocity_; }
glm::vec3 Body::angular_velocity() const { return id_ ? rt().physics().angular_velocity(id_) : angular_velocity_; }

void Body::set_velocity(glm::vec3 v) {
  velocity_ = v;
  ++velocity_version_;
  if (id_) rt().physics().set_linear_velocity(id_, v);
}

void Body::set_angular_velocity(glm::vec3 w) {
  angular_velocity_ = w;
  if (id_) rt().physics().set_angular_velocity(id_, w);
}

void Body::set_freeze_rotation(bool frozen) {
  // Written to the field as well, since enabled() builds the next body from it.
  freeze_rotation = frozen;
  if (id_) rt().physics().set_freeze_rotation(id_, frozen);
}

void Body::add_force(glm::vec3 force, glm::vec3 at) {
  // Out of the world the force is dropped, not kept for later as velocities are.
  if (id_) rt().physics().apply_force(id_, force, at);
}

void Body::push_pose() {
  if (!id_) return;
  // Kinematic bodies follow their node; a dynamic one only when the game moved the node itself.
  if (kinematic_ || object().pose_version() != seen_pose_version_) {
    rt().physics().set_pose(id_, object().position(), object().rotation());
    seen_pose_version_ = object().pose_version();
  }
  // Outside the pose test, so an object that changes layer without moving still reaches line-casts
  // on its new layer.
  rt().physics().set_layer(id_, object().layer());
}

void Body::pull_pose() {
  if (!id_ || kinematic_) return;
  World& w = rt().physics();
  object().sync_world_pose(w.position(id_), w.rotation(id_));
}

// ---------------------------------------------------------------- BoxTrigger

void BoxTrigger::enabled() {
  // remove() is final: switching the object off and on must not bring the volume back.
  if (removed_) return;
  VolumeDef d;
  d.position = object().position();
  d.rotation = object().rotation();
  d.half_extents = size * 0.5f;
  d.center = center;
  d.user = user_of(*this);
  World& w = rt().physics();
  id_ = w.add_volume(d);
  // A disabled trigger still gets its volume, so set_enabled can switch it later without adding
  // one.
  w.set_volume_enabled(id_, enabled_flag_);
  pushed_position_ = d.position;
  pushed_rotation_ = d.rotation;
  rt().service<Roster>().triggers.push_back(Handle<BoxTrigger>(this));
}

void BoxTrigger::disabled() {
  rt().physics().remove_volume(id_);
  id_ = {};
  roster_remove(rt().service<Roster>().triggers, this);
}

void BoxTrigger::set_enabled(bool e) {
  enabled_flag_ = e;
  if (id_) rt().physics().set_volume_enabled(id_, e);
}

void BoxTrigger::remove() {
  // Set even when there is no volume now, because enabled() tests it before adding one.
  removed_ = true;
  if (id_) {
    rt().physics().remove_volume(id_);
    id_ = {};
    roster_remove(rt().service<Roster>().triggers, this);
  }
}

void BoxTrigger::push_pose() {
  if (!id_) return;
  const glm::vec3 p = object().position();
  const glm::quat q = object().rotation();
  if (p == pushed_position_ && q == pushed_rotation_) return;
  rt().physics().set_volume_pose(id_, p, q);
  pushed_position_ = p;
  pushed_rotation_ = q;
}

// ---------------------------------------------------------------- BoxCollider

void BoxCollider::enabled() {
  BodyDef d;
  d.position = object().position();
  d.rotation = object().rotation();
  d.half_extents = size * 0.5f;
  d.center = center;
  d.mass = 0.0f;
  d.layer = object().layer();
  d.user = user_of(*this);
  id_ = rt().physics().add_body(d);
  pushed_position_ = d.position;
  pushed_rotation_ = d.rotation;
  rt().service<Roster>().colliders.push_back(Handle<BoxCollider>(this));
}

void BoxCollider::disabled() {
  rt().physics().remove_body(id_);
  id_ = {};
  roster_remove(rt().service<Roster>().colliders, this);
}

void BoxCollider::push_pose() {
  // Static colliders rarely move; a collider on a moving object (a bus part) follows it. An
  // unmoved one is left alone, so Bullet keeps it in its tree of static proxies.
  if (!id_) return;
  const glm::vec3 p = object().position();
  const glm::quat q = object().rotation();
  if (p == pushed_position_ && q == pushed_rotation_) return;
  rt().physics().set_pose(id_, p, q);
  pushed_position_ = p;
  pushed_rotation_ = q;
}

// ---------------------------------------------------------------- queries

namespace {
bool on_layers(const SceneObject& o, uint32_t layer_mask) {
  // The range test comes first because shifting by a negative count or by 32 and more is
  // undefined. With mask 0x21 layers 0 and 5 pass: 1 << 5 is 32, and 0x21 & 32 is not zero.
  const int layer = o.layer();
  return layer >= 0 && layer <= 31 && (layer_mask & (1u << layer));
}
}  // namespace

void for_each_solid(uint32_t layer_mask, const std::function<void(const SolidBox&)>& visit) {
  Roster& roster = rt().service<Roster>();
  World& w = rt().physics();
  // Bodies where the world has them (a car moved in this fixed step is still at its old pose
  // there); static colliders where their node is.
  for (size_t i = 0; i < roster.bodies.size(); ++i) {
    Body* b = roster.bodies[i].get();
    if (!b || !b->id() || !on_layers(b->object(), layer_mask)) continue;
    const glm::quat q = w.rotation(b->id());
    // The world reports the object's origin, so the box's offset is turned and added here: origin
    // (10, 0, 0), a quarter turn about y and center (1, 0, 0) give (10, 0, -1).
    visit({b->id(), &b->object(), w.position(b->id()) + q * b->center, q, b->size * 0.5f});
  }
  for (size_t i = 0; i < roster.colliders.size(); ++i) {
    BoxCollider* c = roster.colliders[i].get();
    if (!c || !c->id() || !on_layers(c->object(), layer_mask)) continue;
    SceneObject& o = c->object();
    const glm::quat q = o.rotation();
    visit({c->id(), &o, o.position() + q * c->center, q, c->size * 0.5f});
  }
}

// ---------------------------------------------------------------- sync and entries

void deliver_enter(SceneObject& body, SceneObject& volume) {
  if (!body.active_in_hierarchy() || !volume.active_in_hierarchy()) return;
  auto* trigger = volume.get_component<BoxTrigger>();
  if (!trigger || !trigger->is_enabled() || trigger->is_removed()) return;
  rt().deliver_enter(body, volume);
}

namespace {

void sync_before_step(Runtime& r) {
  Roster& roster = r.service<Roster>();
  for (size_t i = 0; i < roster.bodies.size(); ++i)
    if (Body* b = roster.bodies[i].get()) b->push_pose();
  for (size_t i = 0; i < roster.triggers.size(); ++i)
    if (BoxTrigger* t = roster.triggers[i].get()) t->push_pose();
  for (size_t i = 0; i < roster.colliders.size(); ++i)
    if (BoxCollider* c = roster.colliders[i].get()) c->push_pose();
}

void after_step(Runtime& r) {
  Roster& roster = r.service<Roster>();
  // Poses come first, so entry handlers find the nodes where the step left the bodies.
  for (size_t i = 0; i < roster.bodies.size(); ++i)
    if (Body* b = roster.bodies[i].get()) b->pull_pose();
  // Entries are collected during the step and delivered after it, each checked again: an earlier
  // entry's handler may have switched off or destroyed what a later one names.
  std::vector<std::pair<ObjectRef, ObjectRef>> entries;
  // Copied out as object references, so the delivery loop does not depend on the world's event
  // list while handlers run.
  for (const EnterEvent& e : r.physics().enter_events())
    entries.emplace_back(ObjectRef(SlotId::unpack(e.body_user)), ObjectRef(SlotId::unpack(e.volume_user)));
  for (auto& [body, volume] : entries)
    if (body && volume) deliver_enter(*body, *volume);
}

}  // namespace

}  // namespace bl::physics
