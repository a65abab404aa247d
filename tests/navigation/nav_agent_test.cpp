// Navigation agents on a crowd: walking around what is in the way, following a destination
// that moves, keeping apart, and what disabling, teleports and scene changes do.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "nav_test_scene.h"
#include "platform/log/log.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation.h"

namespace bl::testing {
namespace {

// The fragment opens with a comma because it goes after an object already in the scene's list, so
// several can be strung together, as the crowd test does. The name goes in unescaped: a quote in
// it would break the JSON.
std::string agent_at(const std::string& name, glm::vec3 p, float speed = 3.0f) {
  return ",\n{\"name\": \"" + name + "\", \"position\": [" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
         std::to_string(p.z) + "], \"components\": [{\"type\": \"NavAgent\", \"speed\": " + std::to_string(speed) +
         ", \"radius\": 0.4}]}";
}

class NavAgentTest : public NavSceneTest {
 protected:
  // Dereferences without a check, so the scene must be loaded and the named object must carry a
  // NavAgent; the tests call it only after load.
  NavAgent& agent(const std::string& name) { return *find(name)->get_component<NavAgent>(); }
};

TEST_F(NavAgentTest, WalksAroundTheWallToItsDestination) {
  make_nav_runtime({{"Walk", floor_with_wall(agent_at("Walker", {-4, 0, 0}))}});
  load("Walk");
  NavAgent& a = agent("Walker");
  EXPECT_TRUE(a.on_mesh());
  EXPECT_EQ(a.state_name(), "enabled");
  a.set_destination({4, 0, 0});
  // Sums the distance covered frame by frame, since the end position alone could not tell a detour
  // from a straight walk.
  float path = 0.0f;
  glm::vec3 last = find("Walker")->position();
  for (int i = 0; i < 60 * 10; ++i) {
    frames(1);
    glm::vec3 p = find("Walker")->position();
    path += glm::length(p - last);
    last = p;
    // The wall stands at x = 0 from z = -5 to 5: the walker never passes through it.
    if (std::abs(p.x) < 0.25f) {
      EXPECT_GT(std::abs(p.z), 5.0f) << "through the wall at frame " << i;
    }
  }
  EXPECT_NEAR(last.x, 4.0f, 0.3f);
  EXPECT_NEAR(last.z, 0.0f, 0.3f);
  // Round the wall's end at z = 5 the shortest way is twice the root of 4² + 5², about 12.8 m, so
  // 10 m parts it clearly from a straight crossing.
  EXPECT_GT(path, 8.0f + 2.0f) << "a detour round the wall, not the straight 8 m";
  EXPECT_LT(glm::length(a.velocity()), 0.1f) << "stands at its destination";
}

TEST_F(NavAgentTest, FollowsADestinationReissuedAsItMoves) {
  make_nav_runtime({{"Walk", floor_with_wall(agent_at("Walker", {-10, 0, -10}, 2.0f))}});
  load("Walk");
  NavAgent& a = agent("Walker");
  // A door gliding along x at 1 m/s, re-issued every frame as a passenger does.
  glm::vec3 door(-10, 0, 10);
  for (int i = 0; i < 60 * 12; ++i) {
    // After 12 s the door is only at about x = 2, short of the stop at 10, so the first gap is
    // measured behind a door still on the move.
    door.x = std::min(door.x + 1.0f / 60.0f, 10.0f);
    a.set_destination(door);
    frames(1);
  }
  ASSERT_TRUE(a.destination());
  // Compared exactly: the agent reports the point it was last given, not a nearby one on the mesh.
  EXPECT_EQ(*a.destination(), door);
  // Measured on the ground plane, so a difference in height between walker and door does not
  // count.
  auto gap = [&] {
    glm::vec3 p = find("Walker")->position();
    return glm::length(glm::vec2(p.x - door.x, p.z - door.z));
  };
  EXPECT_LT(gap(), 2.5f) << "close behind the moving door";
  for (int i = 0; i < 60 * 3; ++i) {
    a.set_destination(door);
    frames(1);
  }
  EXPECT_LT(gap(), 0.3f) << "at the door once it stops";
}

TEST_F(NavAgentTest, AgentsKeepApart) {
  std::string agents;
  // Lays the six out as two rows of three, 1 m apart: A4 starts at x = -11, z = 9. With two radii
  // making 0.8 m, none overlaps at the start.
  for (int i = 0; i < 6; ++i) agents += agent_at("A" + std::to_string(i), {-12.0f + float(i % 3), 0, 8.0f + float(i / 3)});
  make_nav_runtime({{"Crowd", floor_with_wall(agents)}});
  load("Crowd");
  // One shared destination on purpose: it presses the crowd together, where keeping apart is
  // hardest.
  for (int i = 0; i < 6; ++i) agent("A" + std::to_string(i)).set_destination({12, 0, 10});
  // The smallest distance over every pair and every frame, so a brief overlap on the way fails the
  // test too.
  float closest = 1e9f;
  for (int f = 0; f < 60 * 14; ++f) {
    frames(1);
    for (int i = 0; i < 6; ++i)
      for (int j = i + 1; j < 6; ++j)
        closest = std::min(closest, glm::length(find("A" + std::to_string(i))->position() -
                                                find("A" + std::to_string(j))->position()));
  }
  // Radius 0.4 each: they bump, but never stand inside each other.
  EXPECT_GT(closest, 0.5f);
  // Six bodies cannot share one point, so each need only end up within 3 m of it.
  for (int i = 0; i < 6; ++i) EXPECT_LT(glm::length(find("A" + std::to_string(i))->position() - glm::vec3(12, 0.05f, 10)), 3.0f);
}

TEST_F(NavAgentTest, DisabledAgentStopsAndCanBeMovedByHand) {
  make_nav_runtime({{"Walk", floor_with_wall(agent_at("Walker", {-10, 0, 10}))}});
  load("Walk");
  NavAgent& a = agent("Walker");
  a.set_destination({10, 0, 10});
  frames(30);
  a.set_enabled(false);
  EXPECT_EQ(a.state_name(), "disabled");
  EXPECT_FALSE(a.on_mesh());
  const glm::vec3 stopped = find("Walker")->position();
  frames(30);
  EXPECT_EQ(find("Walker")->position(), stopped);
  find("Walker")->set_position({0, 5, 0});  // on the wall: nothing snaps it back
  frames(5);
  EXPECT_EQ(find("Walker")->position(), glm::vec3(0, 5, 0));
  ASSERT_TRUE(a.destination());
  EXPECT_EQ(*a.destination(), glm::vec3(10, 0, 10)) << "the last destination is kept";
  // Enabled again where it was put down, it walks on to that destination.
  find("Walker")->set_position({-10, 0, 10});
  a.set_enabled(true);
  // The 20 m walk takes about 6.7 s at 3 m/s, which leaves some three seconds to spare.
  frames(60 * 10);
  EXPECT_NEAR(find("Walker")->position().x, 10.0f, 0.3f);
}

TEST_F(NavAgentTest, ATeleportedAgentWalksOnFromItsNewPlace) {
  make_nav_runtime({{"Walk", floor_with_wall(agent_at("Walker", {-10, 0, 10}))}});
  load("Walk");
  NavAgent& a = agent("Walker");
  a.set_destination({-10, 0, -10});
  frames(10);
  find("Walker")->set_position({10, 0, -10});  // put on the far side by the game
  frames(1);
  // One frame of walking covers about 0.05 m, within the tolerance; an agent pulled back to its
  // old place would be near x = -10.
  EXPECT_NEAR(find("Walker")->position().x, 10.0f, 0.1f);
  frames(60 * 12);
  EXPECT_NEAR(find("Walker")->position().x, -10.0f, 0.3f);
  EXPECT_NEAR(find("Walker")->position().z, -10.0f, 0.3f);
}

TEST_F(NavAgentTest, AWalkerTurnsToItsWayAtItsAngularSpeed) {
  make_nav_runtime({{"Walk", floor_with_wall(agent_at("Walker", {-10, 0, 10}, 2.0f))}});
  load("Walk");
  NavAgent& a = agent("Walker");
  a.angular_speed = 90.0f;
  SceneObject& walker = *find("Walker");
  // Facing -x, sent +x: a half turn, a degree and a half a frame at most.
  walker.set_rotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 1, 0)));
  a.set_destination({10, 0, 10});
  // Heading in degrees from the object's forward axis: 0 along +z, 90 along +x, -90 along -x. Each
  // call also checks that the walker has not tipped over.
  auto yaw = [&] {
    const glm::vec3 f = walker.rotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(f.y, 0.0f, 1e-5f) << "upright";
    return glm::degrees(std::atan2(f.x, f.z));
  };
  float last = yaw();
  int turning = 0;
  for (int i = 0; i < 60 * 3; ++i) {
    frames(1);
    const float now = yaw();
    // Wraps the difference into -180 to 180: a step from 179 to -179 counts as 2 degrees, not
    // -358.
    const float turned = std::remainder(now - last, 360.0f);
    EXPECT_LE(std::abs(turned), 90.0f / 60.0f + 1e-3f) << "frame " << i;
    if (std::abs(turned) > 0.5f) ++turning;
    last = now;
  }
  EXPECT_NEAR(last, 90.0f, 2.0f) << "faces +x, the way it walks";
  // 180 degrees at 1.5 a frame is 120 frames; asking for 100 leaves room for slower steps, while a
  // snap round would fail.
  EXPECT_GE(turning, 100) << "about two seconds of turning for the half turn";
}

TEST_F(NavAgentTest, TimeFrozenAgentsStandStill) {
  make_nav_runtime({{"Walk", floor_with_wall(agent_at("Walker", {-10, 0, 10}))}});
  load("Walk");
  agent("Walker").set_destination({10, 0, 10});
  frames(10);
  // Frozen only after ten frames under way, so the test covers an agent with a route, not one that
  // never set off.
  runtime_->set_time_scale(0.0f);
  const glm::vec3 at = find("Walker")->position();
  frames(30);
  EXPECT_EQ(find("Walker")->position(), at);
}

TEST_F(NavAgentTest, EachSceneWalksOnItsOwnMesh) {
  // Scene B's floor lies far from A's; a scene without geometry has no mesh at all.
  std::string far_floor = R"({"objects": [
    {"name": "Floor", "position": [500, -0.5, 0], "components": [{"type": "NavSurface", "size": [20, 1, 20]}]}]})";
  make_nav_runtime({{"A", floor_with_wall()}, {"B", far_floor}, {"Bare", R"({"objects": [
      {"name": "Walker", "components": [{"type": "NavAgent"}]}]})"}});
  glm::vec3 hit;
  load("A");
  // Both floors' places are probed after each load: a mesh left over from the scene before would
  // answer at the wrong one.
  EXPECT_TRUE(nav::sample_position({3, 1, 3}, 2, 1, hit));
  EXPECT_FALSE(nav::sample_position({500, 1, 0}, 2, 1, hit));
  load("B");
  EXPECT_FALSE(nav::sample_position({3, 1, 3}, 2, 1, hit));
  EXPECT_TRUE(nav::sample_position({500, 1, 0}, 2, 1, hit));
  // Cleared just before the load, so the message found below can only come from the bare scene.
  log::clear();
  load("Bare");
  EXPECT_FALSE(nav::sample_position({0, 0, 0}, 100, 1, hit));
  EXPECT_TRUE(log::contains("has no walk mesh (Bare.nav)"));
  NavAgent& a = agent("Walker");
  EXPECT_EQ(a.state_name(), "enabled");
  // Enabled and on the mesh are separate states: without a mesh the agent stays enabled, and
  // giving it a destination must not move it.
  EXPECT_FALSE(a.on_mesh());
  a.set_destination({5, 0, 5});
  frames(10);
  EXPECT_EQ(find("Walker")->position(), glm::vec3(0.0f)) << "no mesh: it stays where it is";
}

}  // namespace
}  // namespace bl::testing
