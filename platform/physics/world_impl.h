#pragma once
// The state behind physics::World, shared by its source files; nothing outside platform/physics
// includes this (game code stays free of Bullet).
#include "platform/physics/bullet_convert.h"
#include "platform/physics/generational_pool.h"
#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace bl::physics {

// What a Bullet object's user index 2 says it is. Objects that other code adds to the native
// world carry Bullet's default (-1) and are none of ours; the odd values keep it that way.
inline constexpr int kBodyTag = 0x0b0d1e5;
inline constexpr int kVolumeTag = 0x0b0d1e6;

// Broadphase filters. Volumes pair only with objects carrying kBodyFilter, i.e. this world's
// bodies; Bullet's default ray callbacks (group DefaultFilter) therefore never hit a volume.
// Static and kinematic bodies never pair with each other, as in Bullet's own defaults.
inline constexpr int kBodyFilter = 1 << 6;
inline constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter | kBodyFilter;
inline constexpr int kDynamicMask = btBroadphaseProxy::AllFilter;
inline constexpr int kFixedGroup = btBroadphaseProxy::StaticFilter | kBodyFilter;
inline constexpr int kFixedMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter ^ kBodyFilter;
inline constexpr int kVolumeGroup = btBroadphaseProxy::SensorTrigger;
inline constexpr int kVolumeMask = kBodyFilter;

struct BodyRecord {
  std::shared_ptr<void> mesh;  // a mesh shape's triangles (add_static_mesh), outliving the shape
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btRigidBody> body;
  btVector3 center{0, 0, 0};  // shape offset in body space; Bullet's centre of mass sits there
  btScalar mass = 0;          // as defined; a kinematic body keeps it for when it turns dynamic
  btVector3 inertia{0, 0, 0};
  bool kinematic = false;
  bool frozen = false;
  btScalar restitution = 0;  // of a dynamic body; fixed ones bounce whatever hits them by its own
  int layer = 0;
  uint64_t user = 0;
  uint64_t serial = 0;  // creation order, for event order

  bool dynamic() const { return !kinematic && mass > 0; }
};

struct VolumeRecord {
  std::unique_ptr<btBoxShape> shape;
  std::unique_ptr<btGhostObject> ghost;
  btVector3 center{0, 0, 0};
  bool enabled = true;
  uint64_t user = 0;
  uint64_t serial = 0;
  std::vector<uint64_t> inside;  // body ids overlapping after the last substep, sorted
};

// An enter found during a substep; sorted and made unique when the step ends.
struct PendingEnter {
  uint64_t volume_serial;
  uint64_t body_serial;
  EnterEvent event;
};

// Bullet's world, stepped a whole number of substeps at a time: each step() is split evenly and
// nothing carries into the next one, so every fixed step simulates the same time the same way.
class SteppedWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void step_whole(btScalar dt, int substeps) {
    const btScalar h = dt / btScalar(substeps);
    // Half a substep more than the whole ones, so that Bullet's division always counts all of
    // them; the half is dropped again, as is any carry.
    m_localTime = 0;
    stepSimulation(h * (btScalar(substeps) + btScalar(0.5)), substeps, h);
    m_localTime = 0;
  }
};

struct World::Impl {
  explicit Impl(const WorldDef& def);
  ~Impl();

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btGhostPairCallback ghost_pairs;
  SteppedWorld world{&dispatcher, &broadphase, &solver, &config};
  float substep;  // the longest substep; a step() takes as many as it needs, of equal length

  GenerationalPool<BodyRecord> bodies;
  GenerationalPool<VolumeRecord> volumes;
  uint64_t next_serial = 1;

  std::vector<PendingEnter> pending;
  std::vector<EnterEvent> events;
  std::vector<uint64_t> overlap_scratch;

  BodyRecord* body(BodyId id) { return bodies.get(id.value); }
  const BodyRecord* body(BodyId id) const { return bodies.get(id.value); }
  VolumeRecord* volume(VolumeId id) { return volumes.get(id.value); }
  const VolumeRecord* volume(VolumeId id) const { return volumes.get(id.value); }

  // Flags, mass and activation for the record's kind, then into the world with its filter.
  void add_to_world(BodyRecord& record);

  // Bullet's internal tick callback; the world's user info is the Impl.
  static void after_substep(btDynamicsWorld* world, btScalar substep);
  // After every substep: which bodies each enabled volume holds now, and who is new.
  void refresh_overlaps();
  // At the end of step(): the substeps' enters as one sorted, duplicate-free list.
  void publish_events();
};

// The body id a Bullet object stands for, or 0 when it is not one of this world's bodies.
uint64_t body_id_of(const GenerationalPool<BodyRecord>& bodies, const btCollisionObject* object);

// Bullet's pose of a body's centre of mass from the pose of its origin, and back.
btTransform center_of_mass_pose(const BodyRecord& record, glm::vec3 position, glm::quat rotation);
glm::vec3 origin_position(const BodyRecord& record);

}  // namespace bl::physics
