// The wandering animal: targets on the walk mesh within 100 units, re-drawn every 2 to 5 s;
// with no navigable point near its draw it keeps the target it has.
#include <gtest/gtest.h>

#include "fixture_scene.h"
#include "passengers/animal_random_walk.h"
#include "platform/navigation/nav_agent.h"

namespace bl::testing {
namespace {

class AnimalTest : public FixtureSceneTest {};

TEST_F(AnimalTest, PicksNavigablePointsWithinReachEveryTwoToFiveSeconds) {
  start("Passengers_Fixture");
  auto& dog = component<AnimalRandomWalk>("Dog");
  auto& agent = component<NavAgent>("Dog");
  int changes = 0;
  glm::vec3 last = dog.target_position();
  double last_change = 0.0;
  for (int f = 0; f < 60 * 30; ++f) {
    const glm::vec3 from = object("Dog").position();
    frames(1);
    if (dog.target_position() != last) {
      ++changes;
      const double gap = runtime_->time() - last_change;
      if (changes > 1) {
        EXPECT_GE(gap, 2.0 - 1e-6);
        EXPECT_LE(gap, 5.0 + 1.0 / 60.0);
      }
      last_change = runtime_->time();
      last = dog.target_position();
      // Within 100 of the draw, which is within 100 of the animal: never more than 200 away.
      EXPECT_LE(glm::length(last - from), 200.0f);
      EXPECT_NEAR(last.y, 0.05f, 0.1f) << "on the walk mesh (the ground)";
      ASSERT_TRUE(agent.destination());
      EXPECT_EQ(*agent.destination(), last);
    }
    EXPECT_GT(dog.time_left(), 0.0f);
    EXPECT_LE(dog.time_left(), 5.0f);
  }
  EXPECT_GE(changes, 6);
  EXPECT_LE(changes, 15);
}

TEST_F(AnimalTest, KeepsItsTargetWhenNothingNavigableIsNearTheDraw) {
  start("Passengers_Fixture");
  auto& dog = component<AnimalRandomWalk>("Dog");
  const glm::vec3 target = dog.target_position();
  // Far from the fixture's ground: every draw lands more than 100 units from the walk mesh.
  object("Dog").set_position({5000, 0, 5000});
  advance(12);
  EXPECT_EQ(dog.target_position(), target);
  ASSERT_TRUE(component<NavAgent>("Dog").destination());
  EXPECT_EQ(*component<NavAgent>("Dog").destination(), target);
}

}  // namespace
}  // namespace bl::testing
