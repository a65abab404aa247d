// Traffic cars: cruising, turning on arcs, keeping their gap, stopping for the bus, continuing
// on the network and coming back unseen from dead ends.
#include <gtest/gtest.h>

#include <set>

#include "platform/audio/audio.h"
#include "platform/graphics/graphics.h"
#include "platform/log/log.h"
#include "platform/physics/components.h"
#include "tests/traffic/traffic_world.h"
#include "traffic/traffic_car.h"

namespace bl::testing {
namespace {

// One simulated frame of 60 per second; run() feeds the runtime nothing but whole steps of this
// size.
constexpr double kFrame = 1.0 / 60.0;
constexpr int kBusLayer = 8, kCarLayer = 9;
constexpr float kHalfLength = 2.0f;  // cars are 4 m long
constexpr float kStopGap = 3.0f;

// The object stays switched off while its body and tuning are filled in, so the car first wakes
// with its final values. The returned reference is to a component of an object that lives in `r`,
// so it must not outlive that runtime.
TrafficCar& make_car(Runtime& r, const std::string& name, glm::vec3 at, SceneObject& path, float cruise) {
  SceneObject& o = r.create_object(name);
  o.set_active(false);
  o.set_layer(kCarLayer);
  o.set_position(at);
  auto& body = o.add_component<physics::Body>();
  body.size = {2.0f, 1.5f, 2 * kHalfLength};
  // Half the 1.5 m height, so the box stands on the object's origin instead of being sunk into the
  // road.
  body.center = {0.0f, 0.75f, 0.0f};
  body.mass = 1200.0f;  // dynamic in the scene file: the car makes itself kinematic
  auto& car = o.add_component<TrafficCar>();
  car.path = path.ref();
  car.cruiseSpeed = cruise;
  car.acceleration = 3.0f;
  car.braking = 6.0f;
  car.turnRadius = 8.0f;
  car.reachDistance = 2.0f;
  car.stopGap = kStopGap;
  car.slowGap = 15.0f;
  // A bit mask, one bit per layer: bits 8 and 9 give 256 + 512 = 768, so the car senses the bus
  // and other cars alike.
  car.sensorLayers = (1 << kBusLayer) | (1 << kCarLayer);
  car.sightDistance = 150.0f;
  car.spawnClearance = 20.0f;
  o.set_active(true);
  return car;
}

// The 12 m box is centred on the object along z, so its rear lies 6 m behind `at`; tests work out
// their stopping points from that.
SceneObject& make_bus(Runtime& r, glm::vec3 at) {
  SceneObject& bus = r.create_object("Bus");
  bus.set_active(false);
  bus.set_tag("Player");
  bus.set_layer(kBusLayer);
  bus.set_position(at);
  auto& body = bus.add_component<physics::Body>();
  body.size = {2.5f, 3.0f, 12.0f};
  body.center = {0.0f, 1.5f, 0.0f};
  body.kinematic_at_load = true;
  bus.set_active(true);
  return bus;
}

// Yaw 0 looks along +z and 180 along -z, which is how the tests put path entries in or out of
// view.
SceneObject& make_camera(Runtime& r, glm::vec3 at, float yaw) {
  SceneObject& cam = r.create_object("Camera");
  cam.set_position(at);
  cam.set_rotation(euler_to_quat({0, yaw, 0}));
  cam.add_component<Camera>();
  return cam;
}

// Rounds the time up to whole frames, so at least `seconds` pass. The callback runs after each
// frame and sees the state that frame left behind; an empty one is skipped.
void run(Runtime& r, double seconds, const std::function<void()>& each_frame = {}) {
  for (int i = 0; i < int(std::ceil(seconds / kFrame)); ++i) {
    r.frame(kFrame);
    if (each_frame) each_frame();
  }
}

// Both ends are included: the small tolerance keeps the last point when repeated addition
// overshoots z1 slightly. From 0 to 400 by 50 gives 9 points. `step` must be positive, or the loop
// never ends.
std::vector<glm::vec3> straight(float x, float z0, float z1, float step) {
  std::vector<glm::vec3> p;
  for (float z = z0; z <= z1 + 1e-3f; z += step) p.push_back({x, 0, z});
  return p;
}

TEST(TrafficCar, CruisesAsAKinematicBody) {
  Runtime r;
  SceneObject& road = make_path(r, "Road", straight(0, 0, 400, 50));
  open_paths({&road});
  TrafficCar& car = make_car(r, "Car", {0, 0, -5}, road, 10.0f);
  run(r, 6.0);
  EXPECT_TRUE(car.object().get_component<physics::Body>()->is_kinematic());
  EXPECT_NEAR(car.speed, 10.0f, 1e-3);
  EXPECT_NEAR(car.object().position().x, 0.0f, 1e-3);
  // With an empty road the gap reads -1, which cannot be confused with a real distance.
  EXPECT_EQ(car.gapAhead, -1.0f);
}

// Its engine's note rises with its speed and falls back at rest: a car that stops behind the bus
// idles.
TEST(TrafficCar, ItsEngineNoteFollowsItsSpeed) {
  Runtime r;
  SceneObject& road = make_path(r, "Road", straight(0, 0, 200, 50));
  open_paths({&road});
  SceneObject& bus = make_bus(r, {0, 0, 80});
  TrafficCar& car = make_car(r, "Car", {0, 0, -10}, road, 10.0f);
  // make_car has already switched the car on; turning it off and on around the child's creation
  // puts the sound source in place before the car next wakes.
  car.object().set_active(false);
  auto& engine = car.object().create_child("EngineNoise").add_component<AudioSource>();
  car.object().set_active(true);
  struct Heard {
    float speed, pitch;
  };
  std::vector<Heard> heard;
  run(r, 14.0, [&] { heard.push_back({car.speed, engine.pitch}); });
  // Both start at values no correct run leaves: 0 remains if the car never passes 9.9 m/s, and 10
  // lies far above the expected pitches.
  float at_cruise = 0.0f, slowest_pitch = 10.0f;
  for (const Heard& h : heard) {
    if (h.speed > 9.9f) at_cruise = h.pitch;
    slowest_pitch = std::min(slowest_pitch, h.pitch);
  }
  EXPECT_NEAR(at_cruise, 1.25f, 0.01f) << "half again the idle's note at cruising speed";
  EXPECT_EQ(car.speed, 0.0f) << "it stopped behind the bus";
  EXPECT_NEAR(engine.pitch, 0.75f, 1e-3f) << "and idles there";
  EXPECT_NEAR(slowest_pitch, 0.75f, 1e-3f);
  (void)bus;
}

TEST(TrafficCar, StopsBehindTheBusAndGoesOnWhenTheBusMovesAway) {
  Runtime r;
  SceneObject& road = make_path(r, "Road", straight(0, 0, 200, 50));
  open_paths({&road});
  SceneObject& bus = make_bus(r, {0, 0, 80});  // its rear is at z = 74
  TrafficCar& car = make_car(r, "Car", {0, 0, -10}, road, 10.0f);
  // Tracks the furthest point reached over the whole run, because a car that overshot and then
  // backed up would still pass the check on its final position.
  float farthest_front = -1e9f;
  run(r, 14.0, [&] { farthest_front = std::max(farthest_front, car.front().z); });
  EXPECT_EQ(car.speed, 0.0f);
  EXPECT_NEAR(car.front().z, 74.0f - kStopGap, 0.05f);  // drove right up to its gap
  EXPECT_LE(farthest_front, 74.0f - kStopGap + 0.05f);  // and never into the bus
  EXPECT_NEAR(car.gapAhead, kStopGap, 0.05f);

  bus.set_position({30, 0, 80});  // the bus pulls off the road
  // At 3 m/s² for 3 s the car can reach about 9 m/s and cover some 13.5 m, taking its front from
  // 71 to about 84.5, past where the bus stood.
  run(r, 3.0);
  EXPECT_GT(car.speed, 5.0f);
  EXPECT_GT(car.front().z, 80.0f);
}

TEST(TrafficCar, KeepsItsGapBehindASlowerCar) {
  Runtime r;
  SceneObject& road = make_path(r, "Road", straight(0, 0, 600, 50));
  open_paths({&road});
  TrafficCar& slow = make_car(r, "Slow", {0, 0, 25}, road, 4.0f);
  // Waypoint 0 lies 25 m behind this car's start, so it has to aim for the one at z = 50.
  slow.waypointIndex = 1;  // the waypoint ahead of it
  TrafficCar& fast = make_car(r, "Fast", {0, 0, 0}, road, 10.0f);
  float closest = 1e9f;
  // Rear of the slow car minus front of the fast one. The minimum over all frames also catches a
  // brief dip while the fast car is still braking.
  run(r, 20.0, [&] { closest = std::min(closest, (slow.object().position().z - kHalfLength) - fast.front().z); });
  EXPECT_GE(closest, kStopGap - 0.05f);
  EXPECT_NEAR(fast.speed, slow.speed, 0.5f);  // it has settled behind the slower one
  EXPECT_LT(fast.speed, 10.0f);
}

TEST(TrafficCar, TurnsOnArcsNoTighterThanItsRadius) {
  Runtime r;
  SceneObject& corner = make_path(r, "Corner", {{0, 0, 0}, {0, 0, 40}, {40, 0, 40}, {80, 0, 40}});
  open_paths({&corner});
  TrafficCar& car = make_car(r, "Car", {0, 0, -5}, corner, 10.0f);
  float last_yaw = 0.0f, worst = 0.0f;
  run(r, 9.0, [&] {
    float yaw = quat_to_euler(car.object().rotation()).y;
    // The remainder takes the short way round, so a step from 359 to 1 degrees counts as 2, not
    // 358.
    float turn = std::abs(std::remainder(yaw - last_yaw, 360.0f));
    // On a circle the heading changes by distance over radius: at 10 m/s and 8 m that is 1.25
    // radians, about 72 degrees, per second, scaled here to one fixed step.
    float allowed = glm::degrees(car.speed * Runtime::fixed_delta_time() / car.turnRadius);
    worst = std::max(worst, turn - allowed);
    last_yaw = yaw;
  });
  EXPECT_LE(worst, 1e-3f);
  // It began its arc before the corner and came out of it on the new leg, heading along +x.
  EXPECT_NEAR(quat_to_euler(car.object().rotation()).y, 90.0f, 1.0f);
  EXPECT_GT(car.object().position().x, 25.0f);
  EXPECT_NEAR(car.object().position().z, 40.0f, 0.5f);
}

TEST(TrafficCar, ContinuesOnARandomPathOfNextWay) {
  std::set<std::string> taken;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    // A fresh runtime for each seed, so every run starts from the same scene and differs only in
    // its random choices.
    Runtime r;
    r.random().seed(seed);
    SceneObject& first = make_path(r, "First", {{0, 0, 0}, {0, 0, 40}});
    SceneObject& ahead = make_path(r, "Ahead", {{0, 0, 55}, {0, 0, 200}});
    // From the end at (0, 0, 40) this entry is 17 m away and about 28 degrees to the right, while
    // "Ahead" is 15 m straight on, so both link.
    SceneObject& right = make_path(r, "Right", {{8, 0, 55}, {40, 0, 200}});
    open_paths({&first, &ahead, &right});
    ASSERT_EQ(names_of(container_of(first).nextWay), (std::vector<std::string>{"Ahead", "Right"}));
    TrafficCar& car = make_car(r, "Car", {0, 0, -5}, first, 10.0f);
    run(r, 6.0);
    ASSERT_TRUE(car.path);
    taken.insert(car.path->name());
    // No re-entry means the car drove on over the link instead of being moved to an entry
    // elsewhere.
    EXPECT_EQ(car.reentries, 0);
  }
  EXPECT_EQ(taken, (std::set<std::string>{"Ahead", "Right"}));
}

TEST(TrafficCar, DeadEndReentersWhereThePlayerCannotSee) {
  Runtime r;
  SceneObject& dead = make_path(r, "Dead", {{0, 0, 0}, {0, 0, 30}});
  SceneObject& seen = make_path(r, "Seen", {{0, 0, 100}, {0, 0, 130}});
  SceneObject& hidden = make_path(r, "Hidden", {{-60, 0, -100}, {-60, 0, -200}});
  open_paths({&dead, &seen, &hidden});
  ASSERT_TRUE(container_of(dead).nextWay.empty());
  // The entries of "Dead" and "Seen" are 30 m and 130 m ahead, inside the 150 m sight distance;
  // that of "Hidden" is behind the camera, which leaves it as the one choice.
  make_camera(r, {0, 5, -30}, 0.0f);  // looking up the road, toward "Seen"
  make_bus(r, {0, 0, -25});
  TrafficCar& car = make_car(r, "Car", {0, 0, -5}, dead, 10.0f);
  run(r, 6.0);
  ASSERT_TRUE(car.path);
  EXPECT_EQ(car.path->name(), "Hidden");
  EXPECT_EQ(car.reentries, 1);
  EXPECT_NEAR(car.object().position().x, -60.0f, 1e-3);
  EXPECT_LT(car.object().position().z, -100.0f);  // driving its new path away from the entry
}

TEST(TrafficCar, WaitsAtADeadEndUntilAnEntryIsOutOfSight) {
  Runtime r;
  SceneObject& dead = make_path(r, "Dead", {{0, 0, 0}, {0, 0, 30}});
  SceneObject& other = make_path(r, "Other", {{0, 0, 100}, {0, 0, 130}});
  open_paths({&dead, &other});
  SceneObject& cam = make_camera(r, {0, 5, -30}, 0.0f);  // sees every entry
  TrafficCar& car = make_car(r, "Car", {0, 0, -5}, dead, 10.0f);
  run(r, 8.0);
  EXPECT_EQ(car.path->name(), "Dead");
  EXPECT_EQ(car.reentries, 0);
  EXPECT_EQ(car.speed, 0.0f);
  const glm::vec3 parked = car.object().position();
  EXPECT_GT(parked.z, 30.0f - 2.0f - 0.1f);  // within reach of the end

  // Both entries now lie behind the camera. The short run that follows shows that a waiting car
  // keeps checking and leaves soon after one is free.
  cam.set_rotation(euler_to_quat({0, 180, 0}));  // the player looks back
  run(r, 0.1);
  EXPECT_EQ(car.reentries, 1);
  EXPECT_NE(car.object().position(), parked);
}

TEST(TrafficCar, DoesNotReenterOnTopOfAnotherCar) {
  Runtime r;
  SceneObject& dead = make_path(r, "Dead", {{0, 0, 0}, {0, 0, 30}});
  SceneObject& free_path = make_path(r, "Free", {{300, 0, 0}, {300, 0, 100}});
  SceneObject& taken_path = make_path(r, "Taken", {{-300, 0, 0}, {-300, 0, 100}});
  open_paths({&dead, &free_path, &taken_path});
  // It stands 5 m from that entry, well inside the 20 m spawn clearance, and a cruise speed of 0
  // keeps it there for every seed.
  make_car(r, "Parked", {-300, 0, 5}, taken_path, 0.0f);  // stands on the entry of "Taken"
  make_camera(r, {0, 5, -300}, 180.0f);                   // nothing of the network in view
  std::set<std::string> chosen;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    r.random().seed(seed);
    TrafficCar& car = make_car(r, "Car" + std::to_string(seed), {0, 0, 29}, dead, 10.0f);
    // The car starts 1 m from this waypoint, inside its 2 m reach, so 0.1 s is enough to bring on
    // the re-entry.
    car.waypointIndex = 1;  // at the end of "Dead" already
    run(r, 0.1);
    ASSERT_TRUE(car.path);
    EXPECT_EQ(car.reentries, 1);
    chosen.insert(car.path->name());
    // All seeds share one runtime, so a car left active could block the entry it took and narrow
    // the next car's choice.
    car.object().set_active(false);
  }
  // "Dead" belongs here too: a car may come back at the start of the path it has just finished.
  EXPECT_EQ(chosen, (std::set<std::string>{"Dead", "Free"}));
}

TEST(TrafficCar, MissingTuningLeavesTheCarParkedWithAWarning) {
  // The log is not tied to a Runtime, so messages from earlier tests could otherwise satisfy the
  // check below.
  log::clear();
  Runtime r;
  SceneObject& road = make_path(r, "Road", straight(0, 0, 100, 50));
  open_paths({&road});
  TrafficCar& car = make_car(r, "Lazy", {0, 0, 0}, road, 0.0f);
  run(r, 1.0);
  EXPECT_TRUE(log::contains("Traffic car 'Lazy' stays parked: its scene sets no usable cruiseSpeed"));
  EXPECT_EQ(car.object().position(), glm::vec3(0, 0, 0));
}

}  // namespace
}  // namespace bl::testing
