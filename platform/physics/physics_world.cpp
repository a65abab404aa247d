// World setup, the step and the hand-off to Bullet. Bodies, volumes and line-casts live in
// their own files (physics_bodies.cpp, physics_volumes.cpp, physics_line_cast.cpp).
#include "platform/physics/world_impl.h"

#include "platform/log/log.h"

#include <algorithm>
#include <cmath>

namespace bl::physics {
namespace {

constexpr float kDefaultSubstep = 1.0f / 120.0f;

// Volumes are found by the trigger check after each substep, not by the narrowphase: letting
// Bullet build contact manifolds for them would only compute, at stale poses, what is thrown away.
void near_callback_without_volumes(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                   const btDispatcherInfo& info) {
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (a->getUserIndex2() == kVolumeTag || b->getUserIndex2() == kVolumeTag) return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

float checked_substep(float substep) {
  if (substep > 0.0f && std::isfinite(substep)) return substep;
  log::error("physics: substep {} is not a positive time, using 1/120 s", substep);
  return kDefaultSubstep;
}

}  // namespace

void World::Impl::after_substep(btDynamicsWorld* world, btScalar) {
  static_cast<Impl*>(world->getWorldUserInfo())->refresh_overlaps();
}

World::Impl::Impl(const WorldDef& def) : substep(checked_substep(def.substep)) {
  broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghost_pairs);
  dispatcher.setNearCallback(&near_callback_without_volumes);
  world.setGravity(to_bt(def.gravity));
  world.getSolverInfo().m_restitutionVelocityThreshold =
      def.bounce_threshold >= 0.0f && std::isfinite(def.bounce_threshold) ? def.bounce_threshold : 2.0f;
  world.setInternalTickCallback(&Impl::after_substep, this, /*isPreTick=*/false);
  // Sleeping static bodies keep their bounds; every call that moves one refreshes them itself.
  world.setForceUpdateAllAabbs(false);
}

World::Impl::~Impl() {
  // Bullet's world would otherwise reach into objects the pools have already freed.
  bodies.for_each([&](uint64_t, BodyRecord& record) { world.removeRigidBody(record.body.get()); });
  volumes.for_each([&](uint64_t, VolumeRecord& record) {
    if (record.enabled) world.removeCollisionObject(record.ghost.get());
  });
}

World::World(const WorldDef& def) : impl_(std::make_unique<Impl>(def)) {}
World::~World() = default;

void World::step(float dt) {
  Impl& m = *impl_;
  m.pending.clear();
  m.events.clear();
  if (!std::isfinite(dt) || dt < 0.0f) {
    log::error("physics: step of {} s ignored", dt);
    return;
  }
  if (dt == 0.0f) return;
  // The fewest equal substeps no longer than the set one (a hair of rounding is not one more).
  const int substeps = std::max(1, static_cast<int>(std::ceil(dt / m.substep - 1e-4f)));
  m.world.step_whole(dt, substeps);
  m.publish_events();
}

const std::vector<EnterEvent>& World::enter_events() const { return impl_->events; }

}  // namespace bl::physics
