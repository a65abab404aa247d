// What a hit does to the bus (tests/fixtures/scenes/Vehicle_Crash.json): against a wall at town
// speed it rebounds a little, then its brakes stop it; a glancing hit slides it along the wall;
// a nudge at walking pace just stops it. Never a jump, a tunnel through the wall or a NaN, and
// each hit counts once.
#include "tests/vehicle/vehicle_fixture.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "vehicle/bus_sounds.h"

namespace bl::vehicle::testing {
namespace {

class Impact : public VehicleScene {
 protected:
  // The bus coasting at `kmh` from `at` (heading +z) for `seconds`, the wall's face a plane.
  struct Run {
    float rebound = 0.0f;        // m/s: the fastest it went backwards
    float rise = 0.0f;           // m its origin rose above where it rolled before the hit
    float deepest = 1e9f;        // m: the nearest any corner of its box came to the wall's face (negative: through)
    float along_before = 0.0f;   // m/s along the wall just before the first touch
    float along_after = 0.0f;    // ... half a second after it
    bool finite = true;
    int impacts = 0;
    float end_speed = 0.0f;      // m/s
  };
  Run crash(const std::string& wall_name, glm::vec3 at, float kmh, float seconds, float brake_after_hit = -1.0f) {
    load("Vehicle_Crash");
    bus_->set_position(at);
    settle();
    const float ride = position().y;
    SceneObject* wall = find(wall_name);
    // The face the bus meets: the wall's side towards where the bus starts.
    const glm::vec3 half = wall->get_component<physics::BoxCollider>()->size * 0.5f;
    const glm::quat turn = wall->rotation();
    const glm::vec3 across = glm::abs(half.x) < glm::abs(half.z) ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
    glm::vec3 normal = turn * across;
    if (glm::dot(at - wall->position(), normal) < 0.0f) normal = -normal;
    const float face = glm::dot(wall->position(), normal) + glm::dot(across, half);
    const glm::vec3 along = glm::normalize(glm::cross(normal, glm::vec3(0, 1, 0)));
    auto gap = [&] {
      float nearest = 1e9f;
      for (float x : {-1.25f, 1.25f})
        for (float z : {-6.0f, 6.0f})
          nearest = std::min(nearest, glm::dot(position() + bus_->rotation() * glm::vec3(x, 1.75f, z), normal) - face);
      return nearest;
    };
    launch_at(kmh);
    Run r;
    int touched_at = -1;
    for (int i = 0, n = int(seconds / 0.02f); i < n; ++i) {
      const float before = std::abs(glm::dot(body_->velocity(), along));
      runtime_->frame(0.02);
      const glm::vec3 v = body_->velocity(), p = position();
      r.finite = r.finite && std::isfinite(v.x + v.y + v.z + p.x + p.y + p.z);
      r.rebound = std::max(r.rebound, -speed());
      r.rise = std::max(r.rise, p.y - ride);
      const float g = gap();
      r.deepest = std::min(r.deepest, g);
      if (touched_at < 0 && g < 0.05f) {
        touched_at = i;
        r.along_before = before;
      }
      if (touched_at >= 0 && i == touched_at + 25) r.along_after = std::abs(glm::dot(v, along));
      if (brake_after_hit >= 0.0f && touched_at >= 0 && i >= touched_at + int(brake_after_hit / 0.02f)) drive().brake = 1.0f;
    }
    EXPECT_GE(touched_at, 0) << "the bus never reached " << wall_name;
    r.impacts = bus_->get_component<BusSounds>()->impacts();
    r.end_speed = glm::length(body_->velocity());
    return r;
  }
};

TEST_F(Impact, AFrontalHitAtTownSpeedReboundsALittleAndTheBrakesStopIt) {
  // 24 km/h into FrontWall (its face at z = 39.5), the brake pressed a second after the hit.
  const Run r = crash("FrontWall", {0.0f, 0.05f, 28.0f}, 24.0f, 5.0f, 1.0f);
  EXPECT_TRUE(r.finite);
  EXPECT_GT(r.rebound, 0.7f) << "the bus stopped dead";
  EXPECT_LT(r.rebound, 1.4f);
  EXPECT_LT(r.rise, 0.25f) << "the bus jumped";
  EXPECT_GT(r.deepest, -0.15f) << "the bus went into the wall";
  EXPECT_LT(r.end_speed, 0.05f) << "the brakes did not stop the rebound";
  EXPECT_EQ(r.impacts, 1);
}

TEST_F(Impact, ANudgeAtWalkingPaceJustStops) {
  const Run r = crash("FrontWall", {0.0f, 0.05f, 31.0f}, 5.0f, 4.0f);
  EXPECT_TRUE(r.finite);
  EXPECT_LT(r.rebound, 0.25f) << "a nudge bounced the bus back";
  EXPECT_GT(r.deepest, -0.1f);
  EXPECT_LE(r.impacts, 1);
}

TEST_F(Impact, AGlancingHitSlidesAlongTheWall) {
  // SideWall runs 30 degrees to the bus's path: the front right corner meets it.
  const Run r = crash("SideWall", {-80.0f, 0.05f, 44.0f}, 24.0f, 4.0f);
  EXPECT_TRUE(r.finite);
  ASSERT_GT(r.along_before, 4.0f);
  EXPECT_GT(r.along_after, 0.8f * r.along_before) << "the wall held the bus instead of letting it slide";
  EXPECT_LT(r.rise, 0.25f);
  EXPECT_GT(r.deepest, -0.15f) << "the bus went into the wall";
  EXPECT_EQ(r.impacts, 1);
}

}  // namespace
}  // namespace bl::vehicle::testing
