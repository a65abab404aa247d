// Trigger volumes: box ghost objects, and the check after each substep that turns their
// overlaps into enter events.
#include "platform/physics/world_impl.h"

#include "platform/log/log.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <tuple>

namespace bl::physics {
namespace {

btTransform volume_pose(const VolumeRecord& record, glm::vec3 position, glm::quat rotation) {
  btTransform pose(to_bt_rotation(rotation), to_bt(position));
  pose.setOrigin(pose(record.center));
  return pose;
}

// Whether a body's shape truly intersects a volume at their current poses; the ghost's pair list
// only says that bounding boxes met, which for a turned box covers a lot of air. GJK alone
// answers this: penetration depth (EPA, as a contact test would compute) is not needed.
// GJK runs on the shapes' cores; the margins Bullet rounds them with are added back here.
// Every shape a body or volume can have (box, sphere, capsule) is convex.
bool shapes_intersect(const btCollisionObject& volume, const btCollisionObject& body) {
  const auto* a = static_cast<const btConvexShape*>(volume.getCollisionShape());
  const auto* b = static_cast<const btConvexShape*>(body.getCollisionShape());
  const btTransform& pose_a = volume.getWorldTransform();
  const btTransform& pose_b = body.getWorldTransform();
  btGjkEpaSolver2::sResults result;
  const btVector3 guess = pose_b.getOrigin() - pose_a.getOrigin();
  if (!btGjkEpaSolver2::Distance(a, pose_a, b, pose_b, guess, result)) {
    return result.status == btGjkEpaSolver2::sResults::Penetrating;
  }
  return result.distance < a->getMargin() + b->getMargin();
}

// A volume's bounds change only when it is moved, and set_volume_pose refreshes them itself.
// Asleep, it is passed by when the world refreshes the bounds of everything awake after each
// substep (Bullet never wakes an object that takes no part in contacts); bodies still meet it.
void rest(btGhostObject& ghost) { ghost.setActivationState(ISLAND_SLEEPING); }

}  // namespace

void World::Impl::refresh_overlaps() {
  // Bounds as of the poses this substep ended with, so the ghosts' pair lists are current.
  world.updateAabbs();
  volumes.for_each([&](uint64_t volume_id, VolumeRecord& volume) {
    if (!volume.enabled) return;
    std::vector<uint64_t>& now = overlap_scratch;
    now.clear();
    btGhostObject* ghost = volume.ghost.get();
    const btAlignedObjectArray<btCollisionObject*>& candidates = ghost->getOverlappingPairs();
    for (int i = 0; i < candidates.size(); ++i) {
      const uint64_t body_id = body_id_of(bodies, candidates[i]);
      if (body_id == 0) continue;
      // Static colliders (the ground, walls, houses) never arrive anywhere: a volume reports the
      // bodies that move, dynamic or kinematic. A finish that ends a drive for any body would
      // otherwise end it for the ground it stands on.
      const BodyRecord& record = *bodies.get(body_id);
      if (!record.kinematic && record.mass <= 0) continue;
      if (shapes_intersect(*ghost, *candidates[i])) now.push_back(body_id);
    }
    std::sort(now.begin(), now.end());
    for (uint64_t body_id : now) {
      if (std::binary_search(volume.inside.begin(), volume.inside.end(), body_id)) continue;
      const BodyRecord& body = *bodies.get(body_id);
      pending.push_back({volume.serial, body.serial,
                         EnterEvent{VolumeId{volume_id}, volume.user, BodyId{body_id}, body.user}});
    }
    volume.inside.swap(now);
  });
}

void World::Impl::publish_events() {
  const auto key = [](const PendingEnter& p) { return std::tie(p.volume_serial, p.body_serial); };
  std::sort(pending.begin(), pending.end(), [&](const PendingEnter& a, const PendingEnter& b) { return key(a) < key(b); });
  // A body that went in and out of a volume within one step entered it once.
  pending.erase(std::unique(pending.begin(), pending.end(),
                            [&](const PendingEnter& a, const PendingEnter& b) { return key(a) == key(b); }),
                pending.end());
  events.clear();
  for (const PendingEnter& p : pending) events.push_back(p.event);
  pending.clear();
}

VolumeId World::add_volume(const VolumeDef& def) {
  Impl& m = *impl_;
  glm::vec3 half_extents = def.half_extents;
  if (!is_finite(half_extents) || glm::any(glm::lessThan(half_extents, glm::vec3(0.001f)))) {
    log::error("physics: volume half extents ({}, {}, {}) are not positive sizes, clamped to 0.001 m",
               half_extents.x, half_extents.y, half_extents.z);
    half_extents = is_finite(half_extents) ? glm::max(half_extents, glm::vec3(0.001f)) : glm::vec3(0.001f);
  }
  VolumeRecord record;
  record.shape = std::make_unique<btBoxShape>(to_bt(half_extents));
  record.center = is_finite(def.center) ? to_bt(def.center) : btVector3(0, 0, 0);
  record.user = def.user;
  record.serial = m.next_serial++;
  record.ghost = std::make_unique<btGhostObject>();
  record.ghost->setCollisionShape(record.shape.get());
  record.ghost->setCollisionFlags(record.ghost->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  const glm::vec3 position = is_finite(def.position) ? def.position : glm::vec3(0.0f);
  if (position != def.position) log::error("physics: volume position is not finite, placed at the origin");
  record.ghost->setWorldTransform(volume_pose(record, position, def.rotation));

  const uint64_t id = m.volumes.add(std::move(record));
  VolumeRecord& added = *m.volumes.get(id);
  added.ghost->setUserIndex(static_cast<int>(GenerationalPool<VolumeRecord>::index_of(id)));
  added.ghost->setUserIndex2(kVolumeTag);
  m.world.addCollisionObject(added.ghost.get(), kVolumeGroup, kVolumeMask);
  rest(*added.ghost);
  return VolumeId{id};
}

void World::remove_volume(VolumeId id) {
  VolumeRecord* record = impl_->volume(id);
  if (!record) return;
  if (record->enabled) impl_->world.removeCollisionObject(record->ghost.get());
  impl_->volumes.remove(id.value);
}

bool World::is_valid(VolumeId id) const { return impl_->volume(id) != nullptr; }

void World::set_volume_enabled(VolumeId id, bool enabled) {
  VolumeRecord* record = impl_->volume(id);
  if (!record || record->enabled == enabled) return;
  record->enabled = enabled;
  // Out of the world while disabled: it costs nothing and no pair or ray can see it.
  if (enabled) {
    impl_->world.addCollisionObject(record->ghost.get(), kVolumeGroup, kVolumeMask);
    rest(*record->ghost);
  } else {
    impl_->world.removeCollisionObject(record->ghost.get());
    record->inside.clear();
  }
}

bool World::volume_enabled(VolumeId id) const {
  const VolumeRecord* record = impl_->volume(id);
  return record && record->enabled;
}

void World::set_volume_pose(VolumeId id, glm::vec3 position, glm::quat rotation) {
  VolumeRecord* record = impl_->volume(id);
  if (!record) return;
  if (!is_finite(position)) {
    log::error("physics: set_volume_pose with a position that is not finite ignored");
    return;
  }
  record->ghost->setWorldTransform(volume_pose(*record, position, rotation));
  if (record->enabled) impl_->world.updateSingleAabb(record->ghost.get());
}

}  // namespace bl::physics
