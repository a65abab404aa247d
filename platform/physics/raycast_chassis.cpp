// The wheels' Bullet action. It reaches the world's Bullet objects through World's internals
// (world_impl.h), which is why it lives in platform/physics.
#include "platform/physics/raycast_chassis.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/world_impl.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace bl::physics {
namespace {

constexpr int kTyrePasses = 4;            // Gauss-Seidel passes over the tyres; 4 settle a 6-wheeler
constexpr btScalar kMinFacing = 0.35;     // a hit steeper than about 70 degrees is a wall, not road
constexpr btScalar kBumpStopFactor = 20;  // how much stiffer than the spring the rubber stop is
constexpr btScalar kAnchorSpeed = 0.05;   // m/s at the tyre below which a held wheel sticks
constexpr btScalar kAnchorGain = 0.1;     // share of an anchored tyre's drift taken back each substep
constexpr btScalar kAnchorBreak = 0.25;   // m of drift: the wheel was dragged off its spot
constexpr btScalar kAbsShare = 0.85;      // of the grip that ABS and traction control let the wheel use along
constexpr btScalar kAirDensity = 1.2;     // kg/m^3
constexpr btScalar kHoldLearning = 0.25;  // share of the tyres' holding impulse taken over as force each substep
constexpr btScalar kPatchReach = 1.0;     // m a mesh patch reaches past its wheel's ray on every side
constexpr btScalar kPatchReachMin = 0.125;  // m: the least reach, on the finest meshes
constexpr size_t kPatchMost = 48;         // triangles in a patch above which its reach is halved

// The wheel's ray: everything solid but the bus itself. Bullet's own group test already leaves
// out trigger volumes, so a bus never rides on a bus stop's box.
//
// Boxes are hit exactly here instead of by Bullet: its ray test against a box is an iterative
// convex cast whose error grows with the box, about 0.2 m on a 2 km road slab, which would
// shake every spring. Other shapes (meshes, spheres) go through Bullet as usual.
struct WheelRay : btCollisionWorld::ClosestRayResultCallback {
  WheelRay(const btVector3& from, const btVector3& to, const btCollisionObject* self)
      : ClosestRayResultCallback(from, to), self(self) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == self || !ClosestRayResultCallback::needsCollision(proxy)) return false;
    if (object->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
    hit_box(*object);
    return false;
  }

  // The slab test in the box's own frame.
  void hit_box(const btCollisionObject& object) const {
    const auto& box = static_cast<const btBoxShape&>(*object.getCollisionShape());
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btTransform& pose = object.getWorldTransform();
    const btVector3 origin = pose.invXform(m_rayFromWorld);
    const btVector3 dir = pose.getBasis().transpose() * (m_rayToWorld - m_rayFromWorld);
    btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int axis = -1;
    for (int a = 0; a < 3; ++a) {
      if (std::abs(dir[a]) < SIMD_EPSILON) {
        if (std::abs(origin[a]) > half[a]) return;  // parallel to this slab and outside it
        continue;
      }
      btScalar t0 = (-half[a] - origin[a]) / dir[a], t1 = (half[a] - origin[a]) / dir[a];
      if (t0 > t1) std::swap(t0, t1);
      if (t0 > enter) enter = t0, axis = a;
      leave = std::min(leave, t1);
    }
    if (enter > leave || leave < 0 || enter > 1) return;
    btScalar fraction = std::max<btScalar>(enter, 0);
    if (fraction >= box_fraction) return;
    btVector3 normal(0, 0, 0);
    if (enter < 0 || axis < 0) {
      normal = -dir.normalized();  // starting inside: the box pushes straight back along the ray
    } else {
      normal[axis] = dir[axis] > 0 ? -1 : 1;
    }
    box_fraction = fraction;
    box_object = &object;
    box_normal = pose.getBasis() * normal;
  }

  // Bullet's closest hit, or the exact box hit when that is nearer.
  void merge_box_hit() {
    if (!box_object || box_fraction >= m_closestHitFraction) return;
    m_closestHitFraction = box_fraction;
    m_collisionObject = box_object;
    m_hitNormalWorld = box_normal;
    m_hitPointWorld = m_rayFromWorld.lerp(m_rayToWorld, box_fraction);
  }

  const btCollisionObject* self;
  mutable btScalar box_fraction = 1;
  mutable const btCollisionObject* box_object = nullptr;
  mutable btVector3 box_normal{0, 1, 0};
};

// Ground that can move under the wheel (a ferry, a traffic car); fixed ground is null.
btRigidBody* moving_ground(const btCollisionObject* hit) {
  auto* body = const_cast<btRigidBody*>(btRigidBody::upcast(hit));
  if (!body || (body->isStaticObject() && !body->isKinematicObject())) return nullptr;
  return body;
}

bool pushable(const btRigidBody* b) { return b && b->getInvMass() > 0; }

btScalar effective_mass(const btRigidBody& body, const btRigidBody* ground, const btVector3& at, const btVector3& dir) {
  btScalar denominator = body.computeImpulseDenominator(at, dir);
  if (pushable(ground)) denominator += ground->computeImpulseDenominator(at, dir);
  return denominator > SIMD_EPSILON ? 1 / denominator : 0;
}

// A mesh's triangles reported to a ray as Bullet's own mesh ray test reports them (normal into
// world space, the hit to the wheel's callback), so a hit read from a patch is the same hit.
struct PatchRay : btTriangleRaycastCallback {
  PatchRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result,
           const btCollisionObject& object)
      : btTriangleRaycastCallback(from, to, result.m_flags), result(result), object(object) {
    m_hitFraction = result.m_closestHitFraction;
  }
  btScalar reportHit(const btVector3& normal, btScalar fraction, int part, int index) override {
    btCollisionWorld::LocalShapeInfo shape{part, index};
    btCollisionWorld::LocalRayResult hit(&object, &shape, object.getWorldTransform().getBasis() * normal, fraction);
    return result.addSingleResult(hit, true);
  }
  btCollisionWorld::RayResultCallback& result;
  const btCollisionObject& object;
};

// Every broadphase proxy whose box meets the query box.
struct NearProxies : btBroadphaseAabbCallback {
  explicit NearProxies(std::vector<btBroadphaseProxy*>& out) : out(out) {}
  bool process(const btBroadphaseProxy* proxy) override {
    out.push_back(const_cast<btBroadphaseProxy*>(proxy));
    return true;
  }
  std::vector<btBroadphaseProxy*>& out;
};

bool is_fixed_mesh(const btCollisionObject& object) {
  return object.getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE && object.isStaticObject() &&
         !object.isKinematicObject();
}

}  // namespace

class RaycastChassis::Action : public btActionInterface {
 public:
  Action(btDiscreteDynamicsWorld& world, const GenerationalPool<BodyRecord>& bodies, BodyId chassis, glm::vec3 center,
         const ChassisLayout& layout, const DriveSource& drive);
  ~Action() override;

  void updateAction(btCollisionWorld* world, btScalar dt) override;
  void debugDraw(btIDebugDraw*) override {}

  int wheels_on_ground() const;
  void begin_step();

  BodyId chassis_;
  std::vector<WheelCommand> commands_;
  std::vector<WheelState> state_;
  float driven_speed_ = 0.0f;
  float tyre_grip_ = 0.0f;  // the layout's until the road changes

 private:
  // One wheel's tyre contact during a substep.
  struct Contact {
    bool active = false;
    btVector3 point, apply_at, normal, forward, side;
    btRigidBody* ground = nullptr;  // a body that moves (dynamic or kinematic), else null
    btScalar load = 0;              // N
    btScalar mass_forward = 0, mass_side = 0;  // effective masses at apply_at
    btScalar drive = 0;             // impulse from the engine this substep
    btScalar resist_cap = 0;        // impulse the brakes and rolling resistance can give
    btScalar grip = 0;              // impulse the tyre can transmit at all
    btScalar forward_impulse = 0, side_impulse = 0;  // accumulated over the passes
    btScalar resist_impulse = 0;    // the holding-back share of forward_impulse
    bool skidding = false;          // the tyre ran out of grip
    bool held = false;              // brakes and grip kept the wheel where it wanted to be
    btScalar target_forward = 0, target_side = 0;    // contact speeds the anchor asks for
  };

  // A fixed mesh's triangles around one wheel's ray, in the mesh's own space. A wheel's ray moves
  // a few centimetres a substep, so the mesh's tree is searched once for the box around it and
  // the ray then meets only the triangles in the patch, until it leaves the box.
  struct MeshPatch {
    struct Triangle {
      btVector3 corner[3];
      btVector3 lo, hi;
      int part, index;
    };
    const btCollisionObject* object = nullptr;  // null: a free slot
    uint64_t body = 0;  // the mesh's body id: a new mesh where a removed one lay is another mesh
    btVector3 lo{0, 0, 0}, hi{0, 0, 0};
    btScalar reach = kPatchReach;
    bool used = false;
    std::vector<Triangle> triangles;
  };

  btRigidBody* body() const;
  // The wheel's ray against everything solid near the chassis (`near_`).
  void cast_wheel(size_t wheel, WheelRay& ray);
  void cast_mesh(size_t wheel, const btCollisionObject& object, uint64_t body, WheelRay& ray);
  void cast_and_spring(btCollisionWorld* world, btRigidBody& body, btScalar dt);
  void prepare_tyres(btRigidBody& body, btScalar dt);
  void solve_tyres(btRigidBody& body, btScalar dt);
  void update_anchors(btRigidBody& body);
  void apply_drag(btRigidBody& body, btScalar dt);
  void hold_parked(btRigidBody& body, btScalar dt);
  void set_forces(btRigidBody& body, const btVector3& force, const btVector3& torque);
  btVector3 contact_velocity(const btRigidBody& body, const Contact& c, const btVector3& at) const;
  void apply_at_contact(btRigidBody& body, Contact& c, const btVector3& impulse, const btVector3& at);

  btDiscreteDynamicsWorld& world_;
  const GenerationalPool<BodyRecord>& bodies_;
  ChassisLayout t_;
  const DriveSource& drive_;
  std::vector<btVector3> mount_;    // wheel centre at full extension, relative to the centre of mass
  std::vector<Contact> contacts_;
  std::vector<btVector3> anchor_;   // in the ground body's space (world space for fixed ground)
  std::vector<const btCollisionObject*> anchor_ground_;
  std::vector<btBroadphaseProxy*> near_;           // what the wheels' rays may meet this substep
  std::vector<std::vector<MeshPatch>> patches_;    // per wheel
  btVector3 spring_force_{0, 0, 0}, spring_torque_{0, 0, 0};    // what the springs push with now
  btVector3 hold_force_{0, 0, 0};    // what holds a parked bus on a slope
  btVector3 tyre_impulse_{0, 0, 0};  // the tyres' impulse on the chassis in the last substep
  btVector3 applied_force_{0, 0, 0}, applied_torque_{0, 0, 0};  // what of ours Bullet holds this step
};

RaycastChassis::RaycastChassis(World& world, BodyId chassis, glm::vec3 center, const ChassisLayout& layout,
                               const DriveSource& drive)
    : action_(std::make_unique<Action>(world.impl_->world, world.impl_->bodies, chassis, center, layout, drive)) {}

RaycastChassis::~RaycastChassis() = default;

BodyId RaycastChassis::chassis() const { return action_->chassis_; }
std::vector<WheelCommand>& RaycastChassis::commands() { return action_->commands_; }
const std::vector<WheelState>& RaycastChassis::wheels() const { return action_->state_; }
float RaycastChassis::driven_wheel_speed() const { return action_->driven_speed_; }
int RaycastChassis::wheels_on_ground() const { return action_->wheels_on_ground(); }
void RaycastChassis::begin_step() { action_->begin_step(); }
void RaycastChassis::set_tyre_grip(float grip) { action_->tyre_grip_ = grip; }
float RaycastChassis::tyre_grip() const { return action_->tyre_grip_; }

RaycastChassis::Action::Action(btDiscreteDynamicsWorld& world, const GenerationalPool<BodyRecord>& bodies,
                               BodyId chassis, glm::vec3 center, const ChassisLayout& layout, const DriveSource& drive)
    : chassis_(chassis), world_(world), bodies_(bodies), t_(layout), drive_(drive) {
  const size_t n = t_.wheels.size();
  tyre_grip_ = t_.tyre_grip;
  for (const ChassisWheel& w : t_.wheels) mount_.push_back(to_bt(w.position - center));
  commands_.resize(n);
  state_.resize(n);
  contacts_.resize(n);
  anchor_.resize(n);
  anchor_ground_.resize(n, nullptr);
  patches_.resize(n);
  world_.addAction(this);
}

RaycastChassis::Action::~Action() { world_.removeAction(this); }

btRigidBody* RaycastChassis::Action::body() const {
  const BodyRecord* record = bodies_.get(chassis_.value);
  return record ? record->body.get() : nullptr;
}

int RaycastChassis::Action::wheels_on_ground() const {
  return int(std::count_if(state_.begin(), state_.end(), [](const WheelState& w) { return w.contact; }));
}

btVector3 RaycastChassis::Action::contact_velocity(const btRigidBody& body, const Contact& c, const btVector3& at) const {
  btVector3 v = body.getVelocityInLocalPoint(at - body.getCenterOfMassPosition());
  if (c.ground) v -= c.ground->getVelocityInLocalPoint(at - c.ground->getCenterOfMassPosition());
  return v;
}

void RaycastChassis::Action::apply_at_contact(btRigidBody& body, Contact& c, const btVector3& impulse, const btVector3& at) {
  body.applyImpulse(impulse, at - body.getCenterOfMassPosition());
  if (pushable(c.ground)) c.ground->applyImpulse(-impulse, at - c.ground->getCenterOfMassPosition());
}

void RaycastChassis::Action::updateAction(btCollisionWorld* world, btScalar dt) {
  btRigidBody* chassis = body();
  // Removed (object inactive) or kinematic (placed by the game): the wheels have nothing to do.
  if (!chassis || chassis->isStaticOrKinematicObject() || dt <= 0) {
    for (WheelState& w : state_) w.contact = w.anchored = w.sliding = false, w.load = 0;
    // Turning kinematic (or leaving the world) cleared Bullet's forces; none of ours is left.
    spring_force_ = spring_torque_ = hold_force_ = btVector3(0, 0, 0);
    applied_force_ = applied_torque_ = btVector3(0, 0, 0);
    return;
  }
  cast_and_spring(world, *chassis, dt);
  prepare_tyres(*chassis, dt);
  solve_tyres(*chassis, dt);
  update_anchors(*chassis);
  hold_parked(*chassis, dt);
  apply_drag(*chassis, dt);
  set_forces(*chassis, spring_force_ + hold_force_, spring_torque_);
}

// What the world's ray test would find, among the bodies near the chassis: each body whose box
// the ray's box meets and that the ray's filter takes goes through Bullet's test of that one body,
// a fixed mesh through the wheel's patch of it, and boxes through the exact slab test.
void RaycastChassis::Action::cast_wheel(size_t wheel, WheelRay& ray) {
  for (MeshPatch& p : patches_[wheel]) p.used = false;
  btVector3 lo = ray.m_rayFromWorld, hi = ray.m_rayFromWorld;
  lo.setMin(ray.m_rayToWorld), hi.setMax(ray.m_rayToWorld);
  btTransform from, to;
  from.setIdentity(), to.setIdentity();
  from.setOrigin(ray.m_rayFromWorld), to.setOrigin(ray.m_rayToWorld);
  for (btBroadphaseProxy* proxy : near_) {
    if (!TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax) || !ray.needsCollision(proxy)) continue;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    const uint64_t id = is_fixed_mesh(*object) ? body_id_of(bodies_, object) : 0;
    if (id) {
      cast_mesh(wheel, *object, id, ray);
    } else {
      btCollisionWorld::rayTestSingle(from, to, object, object->getCollisionShape(), object->getWorldTransform(), ray);
    }
  }
  ray.merge_box_hit();
  // A patch of a mesh the ray no longer meets (removed, or the wheel left it) is let go.
  for (MeshPatch& p : patches_[wheel])
    if (!p.used) p.object = nullptr;
}

void RaycastChassis::Action::cast_mesh(size_t wheel, const btCollisionObject& object, uint64_t body, WheelRay& ray) {
  // In the mesh's own space, as Bullet casts against a mesh.
  const btTransform to_local = object.getWorldTransform().inverse();
  const btVector3 from = to_local * ray.m_rayFromWorld, to = to_local * ray.m_rayToWorld;
  btVector3 lo = from, hi = from;
  lo.setMin(to), hi.setMax(to);

  std::vector<MeshPatch>& patches = patches_[wheel];
  MeshPatch* patch = nullptr;
  for (MeshPatch& p : patches)
    if (p.object == &object && p.body == body) patch = &p;
  const bool inside = patch && patch->lo.x() <= lo.x() && patch->lo.y() <= lo.y() && patch->lo.z() <= lo.z() &&
                      hi.x() <= patch->hi.x() && hi.y() <= patch->hi.y() && hi.z() <= patch->hi.z();
  if (!inside) {
    if (!patch) {
      for (MeshPatch& p : patches)
        if (!p.object) patch = &p;
      if (!patch) patch = &patches.emplace_back();
      patch->object = &object;
      patch->body = body;
      patch->reach = kPatchReach;
    }
    // Every triangle the ray can meet while it stays in the box: the tree reports each triangle
    // whose box meets the query box, and a triangle the ray crosses has its box around the ray.
    struct Collect : btTriangleCallback {
      explicit Collect(std::vector<MeshPatch::Triangle>& out) : out(out) {}
      void processTriangle(btVector3* t, int part, int index) override {
        MeshPatch::Triangle& tri = out.emplace_back();
        tri.corner[0] = t[0], tri.corner[1] = t[1], tri.corner[2] = t[2];
        tri.lo = t[0], tri.hi = t[0];
        tri.lo.setMin(t[1]), tri.lo.setMin(t[2]), tri.hi.setMax(t[1]), tri.hi.setMax(t[2]);
        tri.part = part, tri.index = index;
      }
      std::vector<MeshPatch::Triangle>& out;
    };
    const auto& mesh = static_cast<const btBvhTriangleMeshShape&>(*object.getCollisionShape());
    for (;;) {
      const btVector3 margin(patch->reach, patch->reach, patch->reach);
      patch->lo = lo - margin;
      patch->hi = hi + margin;
      patch->triangles.clear();
      Collect collect(patch->triangles);
      mesh.processAllTriangles(&collect, patch->lo, patch->hi);
      // On a fine mesh a smaller patch: testing its many triangles would cost more than the
      // searches saved.
      if (patch->triangles.size() <= kPatchMost || patch->reach <= kPatchReachMin) break;
      patch->reach /= 2;
    }
    // Back on coarser triangles, the next search reaches further again.
    if (patch->triangles.size() < kPatchMost / 4) patch->reach = std::min(2 * patch->reach, kPatchReach);
  }
  patch->used = true;
  PatchRay cast(from, to, ray, object);
  for (MeshPatch::Triangle& t : patch->triangles) {
    if (!TestAabbAgainstAabb2(lo, hi, t.lo, t.hi)) continue;
    cast.processTriangle(t.corner, t.part, t.index);
  }
}

void RaycastChassis::Action::cast_and_spring(btCollisionWorld* world, btRigidBody& body, btScalar dt) {
  const btTransform& pose = body.getCenterOfMassTransform();
  btVector3 force_sum(0, 0, 0), torque_sum(0, 0, 0);
  const btVector3 up = pose.getBasis().getColumn(1);
  const btScalar radius = t_.wheel_radius, travel = t_.suspension_travel;
  const btScalar reach = travel + 2 * radius;  // from the tyre's top at the bump stop to its bottom at full droop
  auto ray_from = [&](size_t i) { return pose * mount_[i] + up * (travel + radius); };
  // One broadphase query for all the wheels' rays together instead of a walk of the world's
  // tree per ray: the few bodies near the chassis are all any ray can meet.
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (size_t i = 0; i < contacts_.size(); ++i) {
    const btVector3 from = ray_from(i), to = from - up * reach;
    lo.setMin(from), lo.setMin(to), hi.setMax(from), hi.setMax(to);
  }
  near_.clear();
  // A chassis somewhere not finite meets nothing: the trees' box tests mean nothing there.
  if (!contacts_.empty() && is_finite(to_glm(lo)) && is_finite(to_glm(hi))) {
    NearProxies near(near_);
    world->getBroadphase()->aabbTest(lo, hi, near);
  }
  for (size_t i = 0; i < contacts_.size(); ++i) {
    Contact& c = contacts_[i];
    WheelState& w = state_[i];
    c = Contact{};
    const btVector3 from = ray_from(i);
    const btVector3 to = from - up * reach;
    WheelRay ray(from, to, &body);
    cast_wheel(i, ray);
    const btVector3 normal = ray.hasHit() ? ray.m_hitNormalWorld.normalized() : up;
    const btScalar facing = normal.dot(up);
    if (!ray.hasHit() || facing < kMinFacing) {
      w.contact = false;
      w.load = 0;
      w.compression = 0;
      anchor_ground_[i] = nullptr;
      continue;
    }
    c.active = true;
    c.point = ray.m_hitPointWorld;
    c.normal = normal;
    c.ground = moving_ground(ray.m_collisionObject);
    if (anchor_ground_[i] != ray.m_collisionObject) w.anchored = false;
    anchor_ground_[i] = ray.m_collisionObject;

    const btScalar compression = reach * (1 - ray.m_closestHitFraction);
    const btScalar closing = -contact_velocity(body, c, c.point).dot(normal) / facing;
    btScalar force = t_.suspension_stiffness * std::min(compression, travel) + t_.suspension_damping * closing;
    force = std::clamp<btScalar>(force, 0, t_.max_suspension_force);
    // Past the bump stop the tyre is pressed into the body: the stop pushes however hard it must.
    if (compression > travel) force += kBumpStopFactor * t_.suspension_stiffness * (compression - travel);
    const btVector3 push = normal * force;
    force_sum += push;
    torque_sum += (c.point - pose.getOrigin()).cross(push);
    if (pushable(c.ground)) c.ground->applyImpulse(-push * dt, c.point - c.ground->getCenterOfMassPosition());
    c.load = force;
    w.contact = true;
    w.compression = float(std::min(compression, travel));
    w.load = float(force);
  }
  spring_force_ = force_sum;
  spring_torque_ = torque_sum;
}

// The springs push as forces, not impulses: Bullet integrates them in the next substep together
// with gravity, so a bus at rest reads as at rest instead of bouncing by g * dt every substep.
// Bullet keeps forces until its step ends, so only the change is added.
void RaycastChassis::Action::set_forces(btRigidBody& body, const btVector3& force, const btVector3& torque) {
  body.applyCentralForce(force - applied_force_);
  body.applyTorque(torque - applied_torque_);
  applied_force_ = force;
  applied_torque_ = torque;
}

void RaycastChassis::Action::begin_step() {
  // Bullet cleared every force when its last step ended; the springs still push.
  applied_force_ = applied_torque_ = btVector3(0, 0, 0);
  btRigidBody* chassis = body();
  if (!chassis || chassis->isStaticOrKinematicObject()) return;
  set_forces(*chassis, spring_force_ + hold_force_, spring_torque_);
}

// A parked bus on a slope: the held tyres cancel the pull of gravity each substep, but only
// after Bullet has let it move the bus a little. Learning that holding force and applying it
// as a force beside gravity leaves the tyres almost nothing to do, so the bus reads as at rest.
void RaycastChassis::Action::hold_parked(btRigidBody& body, btScalar dt) {
  const bool any_anchored = std::any_of(state_.begin(), state_.end(), [](const WheelState& w) { return w.anchored; });
  const bool skid = std::any_of(state_.begin(), state_.end(), [](const WheelState& w) { return w.sliding; });
  if (!any_anchored || skid || body.getLinearVelocity().length() > kAnchorSpeed) {
    hold_force_ = btVector3(0, 0, 0);
    return;
  }
  // Only the push along the road is taken over: learning the tyres' turning moments as well
  // would feed the body's roll back into itself.
  hold_force_ += kHoldLearning * tyre_impulse_ / dt;
}

void RaycastChassis::Action::prepare_tyres(btRigidBody& body, btScalar dt) {
  const btMatrix3x3& basis = body.getCenterOfMassTransform().getBasis();
  const btVector3 right = basis.getColumn(0), up = basis.getColumn(1), ahead = basis.getColumn(2);
  const btVector3 com = body.getCenterOfMassPosition();

  int driven = 0;
  btScalar driven_sum = 0;
  for (size_t i = 0; i < contacts_.size(); ++i) {
    Contact& c = contacts_[i];
    if (!c.active) continue;
    const btScalar steer = commands_[i].steer;
    const btVector3 heading = ahead * std::cos(steer) + right * std::sin(steer);
    btVector3 forward = heading - c.normal * heading.dot(c.normal);
    forward = forward.length2() > SIMD_EPSILON ? forward.normalized() : ahead;
    c.forward = forward;
    c.side = c.normal.cross(forward);
    // Tyre forces act as if the centre of mass sat com_height above this contact: the figure that
    // sets how far the bus leans and pitches, whatever its collision box looks like.
    const btScalar lever = (com - c.point).dot(up);
    c.apply_at = c.point + up * (lever - t_.com_height);
    if (t_.wheels[i].driven) {
      driven_sum += contact_velocity(body, c, c.point).dot(forward);
      ++driven;
    }
  }
  driven_speed_ = float(driven ? driven_sum / driven : body.getLinearVelocity().dot(ahead));
  const DriveForce drive = drive_.drive(driven_speed_);

  for (size_t i = 0; i < contacts_.size(); ++i) {
    Contact& c = contacts_[i];
    if (!c.active) continue;
    const bool powered = t_.wheels[i].driven && driven > 0;
    c.mass_forward = effective_mass(body, c.ground, c.apply_at, c.forward);
    c.mass_side = effective_mass(body, c.ground, c.apply_at, c.side);
    c.grip = tyre_grip_ * c.load * dt;
    btScalar resist = commands_[i].brake_force + t_.rolling_resistance * c.load;
    if (powered) {
      c.drive = drive.force / driven * dt;
      resist += drive.resist / driven;
    }
    c.resist_cap = resist * dt;
    if (state_[i].anchored) {
      // Take back part of the drift from the spot each substep, so the wheel stays put for good.
      const btVector3 spot = c.ground ? c.ground->getWorldTransform() * anchor_[i] : anchor_[i];
      const btVector3 drift = c.point - spot;
      if (drift.length() > kAnchorBreak) {
        state_[i].anchored = false;  // dragged off its spot, or the bus was put somewhere else
      } else {
        c.target_forward = -kAnchorGain * drift.dot(c.forward) / dt;
        c.target_side = -kAnchorGain * drift.dot(c.side) / dt;
      }
    }
  }
}

// The tyres' impulses solved together: each pass takes every wheel's contact speed as the other
// wheels have left it, so the sideways hold is shared out instead of applied once per wheel.
void RaycastChassis::Action::solve_tyres(btRigidBody& body, btScalar dt) {
  tyre_impulse_ = btVector3(0, 0, 0);
  for (int pass = 0; pass < kTyrePasses; ++pass) {
    for (size_t i = 0; i < contacts_.size(); ++i) {
      Contact& c = contacts_[i];
      if (!c.active || c.grip <= 0) continue;
      const btVector3 v = contact_velocity(body, c, c.apply_at);
      const btScalar along = v.dot(c.forward), across = v.dot(c.side);
      // Brakes, rolling resistance and engine braking hold the wheel back, up to what they can.
      const btScalar wanted = c.resist_impulse + (c.target_forward - along) * c.mass_forward;
      c.resist_impulse = std::clamp(wanted, -c.resist_cap, c.resist_cap);
      const btScalar along_limit = (t_.abs ? kAbsShare : 1) * c.grip;
      const btScalar forward = std::clamp(c.drive + c.resist_impulse, -along_limit, along_limit);
      // The friction circle: what the tyre spends along, it cannot spend across.
      const btScalar across_limit = std::sqrt(std::max<btScalar>(c.grip * c.grip - forward * forward, 0));
      const btScalar wanted_side = c.side_impulse + (c.target_side - across) * c.mass_side;
      const btScalar side = std::clamp(wanted_side, -across_limit, across_limit);
      c.skidding = forward != c.drive + c.resist_impulse || side != wanted_side;
      c.held = std::abs(wanted) <= c.resist_cap && !c.skidding;
      const btVector3 impulse = c.forward * (forward - c.forward_impulse) + c.side * (side - c.side_impulse);
      apply_at_contact(body, c, impulse, c.apply_at);
      tyre_impulse_ += impulse;
      c.forward_impulse = forward;
      c.side_impulse = side;
    }
  }
  for (size_t i = 0; i < contacts_.size(); ++i) {
    WheelState& w = state_[i];
    w.steer = commands_[i].steer;
    w.sliding = contacts_[i].active && contacts_[i].skidding;
    if (contacts_[i].active) {
      w.rolling_speed = float(contact_velocity(body, contacts_[i], contacts_[i].point).dot(contacts_[i].forward));
    } else {
      w.rolling_speed *= 0.995f;  // a wheel in the air spins down slowly
    }
    w.spin = std::fmod(w.spin + w.rolling_speed / t_.wheel_radius * float(dt), 6.2831853f);
  }
}

void RaycastChassis::Action::update_anchors(btRigidBody& body) {
  for (size_t i = 0; i < contacts_.size(); ++i) {
    WheelState& w = state_[i];
    const Contact& c = contacts_[i];
    if (!c.active || !commands_[i].hold || !c.held) {
      w.anchored = false;
      continue;
    }
    if (w.anchored) continue;
    btVector3 v = contact_velocity(body, c, c.point);
    v -= c.normal * v.dot(c.normal);
    if (v.length() < kAnchorSpeed) {
      w.anchored = true;
      anchor_[i] = c.ground ? c.ground->getWorldTransform().invXform(c.point) : c.point;
    }
  }
}

void RaycastChassis::Action::apply_drag(btRigidBody& body, btScalar dt) {
  const btVector3 v = body.getLinearVelocity();
  const btScalar speed = v.length();
  if (speed < 0.01f || t_.drag_area <= 0) return;
  const btScalar impulse = std::min(0.5f * kAirDensity * t_.drag_area * speed * speed * dt, speed / body.getInvMass());
  body.applyCentralImpulse(-v / speed * impulse);
}

}  // namespace bl::physics
