// What the bus's own wheels cost next to Bullet's btRaycastVehicle, the yardstick they replaced:
// the same 12 t four-wheeler on the same ground, driving a 40 m circle at about 30 km/h among 40
// parked cars, in a world of the same kind (Bullet's dynamic tree, 120 Hz substeps). The ground
// is a flat box slab or the 180 000-triangle city road mesh; on the mesh the wheel rays' search
// for the triangles under them is what a wheel costs.
//
// Time:          build/release/bench/wheels_bench --benchmark_filter='BM_Wheels/'
// Instructions:  bench/wheels_cost.sh   (callgrind; each side's updateAction, inclusive, over
//                500 counted steps, and their ratio, on the box and on the mesh)
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <valgrind/callgrind.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/road_mesh.h"
#include "platform/physics/raycast_chassis.h"

namespace bl {
namespace {

enum class Ground { box, mesh };
enum class Wheels { own, bullet };

constexpr float kStep = 0.02f, kSubstep = 1.0f / 120.0f;
constexpr float kMass = 12000.0f;
const glm::vec3 kHalf{1.25f, 0.6f, 5.0f};                          // the chassis box
constexpr float kWheelX = 1.05f, kWheelZ = 3.6f, kWheelY = -0.5f;  // wheel centres, body space
constexpr float kRadius = 0.5f, kTravel = 0.25f;
constexpr float kCruise = 8.3f;      // m/s
constexpr float kSteer = 0.25f;      // rad on the front wheels: a circle of about 30 m
constexpr float kDriveForce = 24000.0f;  // N below the cruising speed
constexpr int kParked = 40;

glm::vec3 parked_car(int i) { return {-100.0f + 5.0f * float(i), 0.9f, i % 2 ? 60.0f : -60.0f}; }
glm::vec3 wheel_at(int i) { return {i % 2 ? kWheelX : -kWheelX, kWheelY, i < 2 ? kWheelZ : -kWheelZ}; }

// The game's wheels on the game's world.
class OwnCar : public physics::DriveSource {
 public:
  explicit OwnCar(Ground ground) {
    if (ground == Ground::mesh) {
      world_.add_static_mesh(bench::road_mesh());
    } else {
      physics::BodyDef slab;
      slab.position = {0.0f, -0.5f, 0.0f};
      slab.half_extents = {bench::kCityHalf, 0.5f, bench::kCityHalf};
      slab.mass = 0.0f;
      world_.add_body(slab);
    }
    for (int i = 0; i < kParked; ++i) {
      physics::BodyDef car;
      car.position = parked_car(i);
      car.half_extents = {0.9f, 0.75f, 2.25f};
      car.kinematic = true;
      world_.add_body(car);
    }
    physics::BodyDef body;
    body.position = {0.0f, 1.3f, 0.0f};
    body.half_extents = kHalf;
    body.mass = kMass;
    bus_ = world_.add_body(body);
    physics::ChassisLayout layout;
    for (int i = 0; i < 4; ++i) layout.wheels.push_back({wheel_at(i), i >= 2});
    layout.wheel_radius = kRadius;
    layout.suspension_travel = kTravel;
    chassis_ = std::make_unique<physics::RaycastChassis>(world_, bus_, glm::vec3(0.0f), layout, *this);
    for (int i = 0; i < 2; ++i) chassis_->commands()[size_t(i)].steer = kSteer;
  }
  physics::DriveForce drive(float wheel_speed) const override { return {wheel_speed < kCruise ? kDriveForce : 0.0f, 0.0f}; }
  void step() {
    chassis_->begin_step();
    world_.step(kStep);
  }
  glm::vec3 position() const { return world_.position(bus_); }
  float speed() const { return glm::length(world_.linear_velocity(bus_)); }

 private:
  physics::World world_{physics::WorldDef{{0.0f, -9.81f, 0.0f}, kSubstep}};
  physics::BodyId bus_;
  std::unique_ptr<physics::RaycastChassis> chassis_;
};

// Bullet's vehicle on a plain Bullet world with the same contents.
class BulletCar {
 public:
  explicit BulletCar(Ground ground) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    if (ground == Ground::mesh) {
      const physics::MeshDef def = bench::road_mesh();
      for (const glm::vec3& v : def.vertices) vertices_.insert(vertices_.end(), {v.x, v.y, v.z});
      indices_.assign(def.indices.begin(), def.indices.end());
      arrays_ = std::make_unique<btTriangleIndexVertexArray>(int(indices_.size() / 3), indices_.data(), 3 * int(sizeof(int)),
                                                             int(def.vertices.size()), vertices_.data(),
                                                             3 * int(sizeof(btScalar)));
      add_fixed(std::make_unique<btBvhTriangleMeshShape>(arrays_.get(), true), btVector3(0, 0, 0), 0);
    } else {
      add_fixed(std::make_unique<btBoxShape>(btVector3(bench::kCityHalf, 0.5f, bench::kCityHalf)), btVector3(0, -0.5f, 0), 0);
    }
    for (int i = 0; i < kParked; ++i) {
      const glm::vec3 p = parked_car(i);
      btRigidBody& car = add_fixed(std::make_unique<btBoxShape>(btVector3(0.9f, 0.75f, 2.25f)), btVector3(p.x, p.y, p.z), 0);
      car.setCollisionFlags(car.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      car.setActivationState(DISABLE_DEACTIVATION);
    }
    auto box = std::make_unique<btBoxShape>(btVector3(kHalf.x, kHalf.y, kHalf.z));
    btVector3 inertia;
    box->calculateLocalInertia(kMass, inertia);
    btRigidBody& chassis = add_fixed(std::move(box), btVector3(0, 1.3f, 0), kMass, inertia);
    chassis.setActivationState(DISABLE_DEACTIVATION);

    // Springs that carry 12 t: Bullet's stiffness and damping are per kilogram of chassis.
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = 220000.0f / kMass;
    tuning.m_suspensionCompression = 22000.0f / kMass;
    tuning.m_suspensionDamping = 22000.0f / kMass;
    tuning.m_maxSuspensionTravelCm = 100.0f * kTravel;
    tuning.m_maxSuspensionForce = 250000.0f;
    tuning.m_frictionSlip = 1.2f;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, &chassis, &raycaster_);
    vehicle_->setCoordinateSystem(0, 1, 2);
    for (int i = 0; i < 4; ++i) {
      const glm::vec3 w = wheel_at(i);
      // Bullet hangs the wheel at rest length below its connection point: the same full droop.
      btWheelInfo& info = vehicle_->addWheel(btVector3(w.x, w.y + kTravel, w.z), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                             kTravel, kRadius, tuning, i < 2);
      info.m_rollInfluence = 0.1f;
    }
    for (int i = 0; i < 2; ++i) vehicle_->setSteeringValue(kSteer, i);
    world_.addAction(vehicle_.get());
  }
  ~BulletCar() {
    world_.removeAction(vehicle_.get());
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
  }
  void step() {
    const float force = vehicle_->getCurrentSpeedKmHour() / 3.6f < kCruise ? kDriveForce / 2 : 0.0f;
    for (int i = 2; i < 4; ++i) vehicle_->applyEngineForce(force, i);
    world_.stepSimulation(kStep, 4, kSubstep);
  }
  glm::vec3 position() const {
    const btVector3 p = vehicle_->getChassisWorldTransform().getOrigin();
    return {p.x(), p.y(), p.z()};
  }
  float speed() const { return std::abs(vehicle_->getCurrentSpeedKmHour()) / 3.6f; }

 private:
  btRigidBody& add_fixed(std::unique_ptr<btCollisionShape> shape, const btVector3& at, btScalar mass,
                         const btVector3& inertia = btVector3(0, 0, 0)) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    info.m_startWorldTransform.setOrigin(at);
    bodies_.push_back(std::make_unique<btRigidBody>(info));
    shapes_.push_back(std::move(shape));
    world_.addRigidBody(bodies_.back().get());
    return *bodies_.back();
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  btDefaultVehicleRaycaster raycaster_{&world_};
  std::vector<btScalar> vertices_;
  std::vector<int> indices_;
  std::unique_ptr<btTriangleIndexVertexArray> arrays_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
};

template <class Car>
void drive(benchmark::State& state, Ground ground, bool counted) {
  Car car(ground);
  for (int i = 0; i < 200; ++i) car.step();  // onto its springs and up to speed in its circle
  for (auto _ : state) {
    if (!counted) {
      car.step();
      continue;
    }
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < 500; ++i) car.step();
    CALLGRIND_TOGGLE_COLLECT;
  }
  // A car that fell through, rolled or drove off would be measuring something else.
  const glm::vec3 p = car.position();
  if (!(p.y > 0.3f && p.y < 2.0f) || glm::length(glm::vec2(p.x, p.z)) > 60.0f) state.SkipWithError("the car left its circle");
  state.counters["speed"] = car.speed();  // m/s at the end: both sides were driving
  if (counted) state.counters["steps"] = 500;
}

void BM_Wheels(benchmark::State& state) {
  const auto ground = Ground(state.range(0));
  if (Wheels(state.range(1)) == Wheels::own) {
    drive<OwnCar>(state, ground, false);
  } else {
    drive<BulletCar>(state, ground, false);
  }
}
BENCHMARK(BM_Wheels)->ArgNames({"mesh", "bullet"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

// 500 steps with callgrind's collection on around them only (bench/wheels_cost.sh).
void BM_WheelsCounted(benchmark::State& state) {
  const auto ground = Ground(state.range(0));
  if (Wheels(state.range(1)) == Wheels::own) {
    drive<OwnCar>(state, ground, true);
  } else {
    drive<BulletCar>(state, ground, true);
  }
}
BENCHMARK(BM_WheelsCounted)->ArgNames({"mesh", "bullet"})->ArgsProduct({{0, 1}, {0, 1}})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bl
