// Rigid bodies: creation with their shape, kinds (dynamic, kinematic, static), poses and motion.
#include "platform/physics/world_impl.h"

#include "platform/log/log.h"

#include <algorithm>

namespace bl::physics {
namespace {

constexpr float kMinExtent = 0.001f;

// Only the components the shape uses must be sizes: a sphere reads x, a capsule x and y.
glm::vec3 checked_extents(Shape shape, glm::vec3 half_extents) {
  glm::vec3 used = half_extents;
  if (shape == Shape::sphere) used.y = used.z = used.x;
  if (shape == Shape::capsule) used.z = used.x;
  if (is_finite(used) && glm::all(glm::greaterThanEqual(used, glm::vec3(kMinExtent)))) return used;
  log::error("physics: half extents ({}, {}, {}) are not positive sizes, clamped to {} m", half_extents.x,
             half_extents.y, half_extents.z, kMinExtent);
  return is_finite(used) ? glm::max(used, glm::vec3(kMinExtent)) : glm::vec3(kMinExtent);
}

std::unique_ptr<btCollisionShape> make_shape(Shape shape, glm::vec3 half_extents) {
  switch (shape) {
    case Shape::sphere:
      return std::make_unique<btSphereShape>(half_extents.x);
    case Shape::capsule: {
      // Bullet's capsule height is the cylinder between the caps.
      const float cylinder = 2.0f * std::max(0.0f, half_extents.y - half_extents.x);
      return std::make_unique<btCapsuleShape>(half_extents.x, cylinder);
    }
    case Shape::box:
      break;
  }
  return std::make_unique<btBoxShape>(to_bt(half_extents));
}

bool valid_layer(int layer) { return layer >= 0 && layer < 32; }

// Kinematic and static bodies have infinite mass for the solver; Bullet marks mass 0 static and
// a kinematic body additionally kinematic, as its own examples do.
void configure_kind(BodyRecord& record) {
  btRigidBody& body = *record.body;
  const bool dynamic = record.dynamic();
  if (dynamic) {
    body.setMassProps(record.mass, record.inertia);
  } else {
    body.setMassProps(0, btVector3(0, 0, 0));
  }
  int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (!dynamic) flags |= btCollisionObject::CF_STATIC_OBJECT;
  if (record.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  body.updateInertiaTensor();
  body.setAngularFactor(record.frozen ? 0.0f : 1.0f);
  // Bullet multiplies the two bodies' restitutions: a fixed body's 1 leaves what hits it to
  // decide how it bounces (and two dynamic bodies bounce off each other less than off a wall).
  body.setRestitution(dynamic ? record.restitution : 1.0f);
  if (!dynamic && !record.kinematic) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
  }
  // A kinematic body's velocity is derived from how far it moved since this pose; start at rest.
  body.setInterpolationWorldTransform(body.getWorldTransform());
  body.clearForces();
}

}  // namespace

btTransform center_of_mass_pose(const BodyRecord& record, glm::vec3 position, glm::quat rotation) {
  btTransform pose(to_bt_rotation(rotation), to_bt(position));
  pose.setOrigin(pose(record.center));
  return pose;
}

glm::vec3 origin_position(const BodyRecord& record) {
  const btTransform& pose = record.body->getWorldTransform();
  return to_glm(pose.getOrigin() - pose.getBasis() * record.center);
}

uint64_t body_id_of(const GenerationalPool<BodyRecord>& bodies, const btCollisionObject* object) {
  if (object->getUserIndex2() != kBodyTag || object->getUserIndex() < 0) return 0;
  const uint64_t id = bodies.id_at(static_cast<uint32_t>(object->getUserIndex()));
  const BodyRecord* record = bodies.get(id);
  return record && record->body.get() == object ? id : 0;
}

void World::Impl::add_to_world(BodyRecord& record) {
  configure_kind(record);
  btRigidBody* body = record.body.get();
  const bool dynamic = record.dynamic();
  world.addRigidBody(body, dynamic ? kDynamicGroup : kFixedGroup, dynamic ? kDynamicMask : kFixedMask);
  // Never asleep: a sleeping body would not notice its ground being moved or removed.
  // A static body sleeps as Bullet's own static bodies do (addRigidBody cannot put a formerly
  // kinematic one to sleep, hence the forced state).
  body->forceActivationState(dynamic || record.kinematic ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

BodyId World::add_body(const BodyDef& def) {
  Impl& m = *impl_;
  BodyRecord record;
  record.shape = make_shape(def.shape, checked_extents(def.shape, def.half_extents));
  record.center = is_finite(def.center) ? to_bt(def.center) : btVector3(0, 0, 0);
  if (!(def.mass >= 0.0f) || !std::isfinite(def.mass)) {
    log::error("physics: mass {} is not a mass, the body is static", def.mass);
  } else {
    record.mass = def.mass;
  }
  if (record.mass > 0) record.shape->calculateLocalInertia(record.mass, record.inertia);
  record.kinematic = def.kinematic;
  record.frozen = def.freeze_rotation;
  if (valid_layer(def.layer)) {
    record.layer = def.layer;
  } else {
    log::error("physics: layer {} is outside 0..31, the body is on layer 0", def.layer);
  }
  record.user = def.user;
  record.serial = m.next_serial++;

  btRigidBody::btRigidBodyConstructionInfo info(record.mass, nullptr, record.shape.get(), record.inertia);
  info.m_friction = def.friction;
  record.body = std::make_unique<btRigidBody>(info);
  const glm::vec3 position = is_finite(def.position) ? def.position : glm::vec3(0.0f);
  if (position != def.position) log::error("physics: body position is not finite, placed at the origin");
  record.body->setCenterOfMassTransform(center_of_mass_pose(record, position, def.rotation));

  const uint64_t id = m.bodies.add(std::move(record));
  BodyRecord& added = *m.bodies.get(id);
  added.body->setUserIndex(static_cast<int>(GenerationalPool<BodyRecord>::index_of(id)));
  added.body->setUserIndex2(kBodyTag);
  m.add_to_world(added);
  return BodyId{id};
}

void World::remove_body(BodyId id) {
  BodyRecord* record = impl_->body(id);
  if (!record) return;
  impl_->world.removeRigidBody(record->body.get());
  impl_->bodies.remove(id.value);
}

bool World::is_valid(BodyId id) const { return impl_->body(id) != nullptr; }

void World::set_kinematic(BodyId id, bool kinematic) {
  BodyRecord* record = impl_->body(id);
  if (!record || record->kinematic == kinematic) return;
  // Bullet picks a body's broadphase filter and island role when it is added, so re-add it.
  impl_->world.removeRigidBody(record->body.get());
  record->kinematic = kinematic;
  impl_->add_to_world(*record);
}

bool World::is_kinematic(BodyId id) const {
  const BodyRecord* record = impl_->body(id);
  return record && record->kinematic;
}

void World::set_pose(BodyId id, glm::vec3 position, glm::quat rotation) {
  BodyRecord* record = impl_->body(id);
  if (!record) return;
  if (!is_finite(position)) {
    log::error("physics: set_pose with a position that is not finite ignored");
    return;
  }
  const btTransform pose = center_of_mass_pose(*record, position, rotation);
  record->body->setCenterOfMassTransform(pose);
  // Bullet keeps a kinematic body's old interpolation pose so as to derive a velocity from the
  // move; this is a teleport, and a jump across the map must not fling what it lands next to.
  record->body->setInterpolationWorldTransform(pose);
  // Line-casts before the next step must already find it here.
  impl_->world.updateSingleAabb(record->body.get());
}

glm::vec3 World::position(BodyId id) const {
  const BodyRecord* record = impl_->body(id);
  return record ? origin_position(*record) : glm::vec3(0.0f);
}

glm::quat World::rotation(BodyId id) const {
  const BodyRecord* record = impl_->body(id);
  return record ? to_glm(record->body->getWorldTransform().getRotation()) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void World::set_linear_velocity(BodyId id, glm::vec3 v) {
  BodyRecord* record = impl_->body(id);
  if (!record || (!record->dynamic() && !record->kinematic)) return;
  if (!is_finite(v)) {
    log::error("physics: linear velocity that is not finite ignored");
    return;
  }
  record->body->setLinearVelocity(to_bt(v));
}

void World::set_angular_velocity(BodyId id, glm::vec3 w) {
  BodyRecord* record = impl_->body(id);
  if (!record || (!record->dynamic() && !record->kinematic)) return;
  if (!is_finite(w)) {
    log::error("physics: angular velocity that is not finite ignored");
    return;
  }
  // The angular factor only filters forces and impulses; the integrator would still turn a
  // frozen body by a velocity set here.
  record->body->setAngularVelocity(record->frozen ? btVector3(0, 0, 0) : to_bt(w));
}

glm::vec3 World::linear_velocity(BodyId id) const {
  const BodyRecord* record = impl_->body(id);
  return record ? to_glm(record->body->getLinearVelocity()) : glm::vec3(0.0f);
}

glm::vec3 World::angular_velocity(BodyId id) const {
  const BodyRecord* record = impl_->body(id);
  return record ? to_glm(record->body->getAngularVelocity()) : glm::vec3(0.0f);
}

void World::apply_force(BodyId id, glm::vec3 force, glm::vec3 at_world_point) {
  BodyRecord* record = impl_->body(id);
  if (!record || !record->dynamic()) return;
  if (!is_finite(force) || !is_finite(at_world_point)) {
    log::error("physics: force that is not finite ignored");
    return;
  }
  btRigidBody& body = *record->body;
  body.applyForce(to_bt(force), to_bt(at_world_point) - body.getCenterOfMassPosition());
}

void World::set_surface(BodyId id, float friction, float restitution) {
  BodyRecord* record = impl_->body(id);
  if (!record) return;
  if (!(friction >= 0.0f && friction <= 10.0f) || !(restitution >= 0.0f && restitution <= 1.0f)) {
    log::error("physics: surface friction {} or restitution {} out of range, ignored", friction, restitution);
    return;
  }
  record->restitution = restitution;
  record->body->setFriction(friction);
  if (record->dynamic()) record->body->setRestitution(restitution);
}

void World::set_freeze_rotation(BodyId id, bool frozen) {
  BodyRecord* record = impl_->body(id);
  if (!record) return;
  record->frozen = frozen;
  record->body->setAngularFactor(frozen ? 0.0f : 1.0f);
  if (frozen) record->body->setAngularVelocity(btVector3(0, 0, 0));
}

void World::set_layer(BodyId id, int layer) {
  BodyRecord* record = impl_->body(id);
  if (!record) return;
  if (!valid_layer(layer)) {
    log::error("physics: layer {} is outside 0..31, the body stays on layer {}", layer, record->layer);
    return;
  }
  record->layer = layer;
}

}  // namespace bl::physics
