// Line-casts: the nearest of this world's bodies on the given layers; volumes are never hit.
#include "platform/physics/world_impl.h"

#include <cmath>
#include <optional>

namespace bl::physics {
namespace {

// Keeps the nearest accepted hit of one cast. It refers to the pool instead of owning it, so it
// must not outlive the world being searched.
struct LayerRayCallback : btCollisionWorld::ClosestRayResultCallback {
  LayerRayCallback(const GenerationalPool<BodyRecord>& bodies, uint32_t layer_mask, const btVector3& from,
                   const btVector3& to, std::optional<uint64_t> ignored_user = std::nullopt)
      : ClosestRayResultCallback(from, to), bodies(bodies), layer_mask(layer_mask), ignored_user(ignored_user) {}

  // Replaces Bullet's group test: trigger volumes and objects that are not our bodies never count.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // For an object that is not ours body_id_of gives 0, which is no entry's id, so the lookup
    // yields null.
    const BodyRecord* body = bodies.get(body_id_of(bodies, object));
    // Layers are kept within 0..31, so the shift is defined: mask 5 takes layer 2 (5 >> 2 is 1)
    // but not layer 1 (5 >> 1 is 2, low bit 0). An empty ignored_user equals no user value, not
    // even 0, so it skips nothing.
    return body && ((layer_mask >> body->layer) & 1u) != 0 && body->user != ignored_user;
  }

  const GenerationalPool<BodyRecord>& bodies;
  uint32_t layer_mask;
  std::optional<uint64_t> ignored_user;
};

std::optional<RayHit> hit_of(const LayerRayCallback& ray, float length) {
  if (!ray.hasHit()) return std::nullopt;
  const BodyRecord* body = ray.bodies.get(body_id_of(ray.bodies, ray.m_collisionObject));
  if (!body) return std::nullopt;
  // The fraction runs from 0 at the start to 1 at the end: 0.25 of a cast 8 long is a distance of
  // 2.
  return RayHit{ray.m_closestHitFraction * length, to_glm(ray.m_hitPointWorld),
                to_glm(ray.m_hitNormalWorld.normalized()), body->user};
}

}  // namespace

std::optional<RayHit> World::line_cast(glm::vec3 from, glm::vec3 to, uint32_t layer_mask) const {
  return cast(from, to, layer_mask, std::nullopt);
}

std::optional<RayHit> World::line_cast_past(glm::vec3 from, glm::vec3 to, uint32_t layer_mask,
                                            uint64_t ignored_user) const {
  // The skip goes by user value, so it covers every body carrying that value, not just one.
  return cast(from, to, layer_mask, ignored_user);
}

std::optional<RayHit> World::cast(glm::vec3 from, glm::vec3 to, uint32_t layer_mask,
                                  std::optional<uint64_t> ignored_user) const {
  const float length = glm::length(to - from);
  // The negated test turns away a NaN length along with zero; a length that overflowed to infinity
  // fails the last one.
  if (layer_mask == 0 || !(length > 0.0f) || !std::isfinite(length)) return std::nullopt;
  LayerRayCallback ray(impl_->bodies, layer_mask, to_bt(from), to_bt(to), ignored_user);
  impl_->world.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
  return hit_of(ray, length);
}

std::optional<RayHit> World::line_cast_among(glm::vec3 from, glm::vec3 to, uint32_t layer_mask,
                                             const std::vector<BodyId>& candidates) const {
  const float length = glm::length(to - from);
  if (layer_mask == 0 || !(length > 0.0f) || !std::isfinite(length)) return std::nullopt;
  LayerRayCallback ray(impl_->bodies, layer_mask, to_bt(from), to_bt(to));
  btTransform ray_from, ray_to;
  ray_from.setIdentity();
  ray_from.setOrigin(ray.m_rayFromWorld);
  ray_to.setIdentity();
  ray_to.setOrigin(ray.m_rayToWorld);
  // What the broadphase walk would do for each body the ray's box meets, without the walk.
  for (BodyId id : candidates) {
    const BodyRecord* record = impl_->body(id);
    // rayTestSingle does not ask needsCollision itself, so the layer is tested here; a stale id is
    // passed over.
    if (!record || !ray.needsCollision(record->body->getBroadphaseHandle())) continue;
    btCollisionObject* object = record->body.get();
    // The candidates share one callback, whose closest fraction shrinks with each nearer hit, so
    // neither list order nor duplicates change the distance found.
    btCollisionWorld::rayTestSingle(ray_from, ray_to, object, object->getCollisionShape(),
                                    object->getWorldTransform(), ray);
  }
  return hit_of(ray, length);
}

}  // namespace bl::physics
