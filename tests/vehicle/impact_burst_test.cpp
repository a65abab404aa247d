// The burst a hit throws up: nothing for a nudge, more particles that last longer and fly further
// the harder the hit, all gone within a second, thrown back off what was struck, never under the
// road.
#include <gtest/gtest.h>

#include "platform/graphics/particles.h"
#include "vehicle/impact_burst.h"

namespace bl::vehicle {
namespace {

constexpr float kMin = 2500.0f, kFull = 150000.0f;  // the city bus's BusSounds thresholds

TEST(ImpactBurst, GrowsWithTheImpulseAndNudgesThrowNothing) {
  for (Ground ground : {Ground::paved, Ground::dirt}) {
    const char* name = ground == Ground::paved ? "sparks" : "dust";
    EXPECT_FALSE(burst_shape(0.0f, kMin, kFull, ground)) << name;
    EXPECT_FALSE(burst_shape(kMin * 0.99f, kMin, kFull, ground)) << name << ": a nudge";
    // A scrape, a knock, a crash, the hardest: each at least as big as the one before, and the
    // crash well beyond the scrape.
    BurstShape before{};
    for (float impulse : {kMin, 10000.0f, 40000.0f, kFull, kFull * 5.0f}) {
      const auto shape = burst_shape(impulse, kMin, kFull, ground);
      ASSERT_TRUE(shape) << name << " at " << impulse;
      EXPECT_GT(shape->count, 0);
      EXPECT_GE(shape->count, before.count) << name << " at " << impulse;
      EXPECT_GE(shape->life, before.life) << name << " at " << impulse;
      EXPECT_GE(shape->speed, before.speed) << name << " at " << impulse;
      EXPECT_LT(shape->life, 1.0f) << name << " at " << impulse;
      before = *shape;
    }
    const auto scrape = burst_shape(kMin, kMin, kFull, ground), crash = burst_shape(kFull, kMin, kFull, ground);
    EXPECT_GE(crash->count, 3 * scrape->count) << name;
    EXPECT_GT(crash->life, scrape->life + 0.2f) << name;
    EXPECT_EQ(burst_shape(kFull * 5.0f, kMin, kFull, ground)->count, crash->count) << name << ": capped at the full impulse";
  }
}

TEST(ImpactBurst, ParticlesFlyOffTheStruckSideAndAreGoneWithinASecond) {
  for (Ground ground : {Ground::paved, Ground::dirt}) {
    const char* name = ground == Ground::paved ? "sparks" : "dust";
    const BurstShape shape = *burst_shape(60000.0f, kMin, kFull, ground);
    ParticleField field;
    const glm::vec3 contact(10.0f, 0.8f, 5.0f), away(0.0f, 0.0f, -1.0f);  // a wall ahead pushed the bus back
    const double now = 100.0;
    emit_burst(field, shape, ground, contact, away, glm::vec3(0.0f), 0.05f, now, 7);
    ASSERT_EQ(field.all().size(), size_t(shape.count)) << name;
    EXPECT_EQ(field.live(now + 0.01), size_t(shape.count)) << name;
    EXPECT_EQ(field.live(now + 1.0), 0u) << name;
    for (const Particle& p : field.all()) {
      EXPECT_LT(glm::distance(p.position, contact), 0.5f) << name;
      EXPECT_GE(glm::dot(p.velocity, away), 0.0f) << name << ": into the wall";
      for (double t = 0.0; t < 1.0; t += 0.05) EXPECT_GE(p.position_at(now + t).y, 0.05f - 1e-4f) << name;
    }
    // Sprites are drawn only for the live ones, fading: brighter just after the hit than later.
    std::vector<ParticleSprite> early, late;
    field.sprites(now + 0.02, early);
    field.sprites(now + shape.life * 0.55, late);
    ASSERT_EQ(early.size(), size_t(shape.count));
    ASSERT_FALSE(late.empty());
    EXPECT_LT(late.size(), early.size() + 1);
    EXPECT_GT(early.front().color.a, late.front().color.a);
  }
}

TEST(ImpactBurst, StrikesTheFaceAgainstThePushAtTheEndThatLedIn) {
  // The city bus's box: 2.5 x 2.9 x 10.5 m about its middle, 1.75 m up. +x is its right, +z ahead.
  const glm::vec3 half(1.25f, 1.45f, 5.25f), center(0.0f, 1.75f, 0.0f);
  struct Case {
    const char* what;
    glm::vec3 push, velocity, expected;
  } cases[] = {
      {"driven straight into a wall", {0, 0, -1}, {0, 0, 6}, {0, 0.8f, 5.25f}},
      {"scraping a wall on its right, going ahead", {-1, 0, -0.05f}, {0.1f, 0, 2}, {1.25f, 0.8f, 5.25f}},
      {"scraping a wall on its left, reversing", {1, 0, 0}, {0, 0, -1.5f}, {-1.25f, 0.8f, -5.25f}},
      {"struck from behind, standing", {0, 0, 1}, {0, 0, 0}, {0, 0.8f, -5.25f}},
      {"its left flank into a car, turning left", {0.9f, 0, -0.3f}, {-1, 0, 3}, {-1.25f, 0.8f, 5.25f}},
  };
  for (const Case& c : cases) {
    const glm::vec3 p = struck_point(half, center, c.push, c.velocity, 0.8f);
    EXPECT_NEAR(glm::distance(p, c.expected), 0.0f, 0.01f) << c.what << ": at " << p.x << ", " << p.z;
  }
}

TEST(ParticleField, KeepsNoMoreThanItsCapacityAndForgetsTheDead) {
  ParticleField field;
  for (size_t i = 0; i < ParticleField::kCapacity + 300; ++i) {
    Particle p;
    p.born = 1.0 + double(i) * 1e-4;
    p.life = 0.5f;
    field.add(p);
  }
  EXPECT_EQ(field.all().size(), ParticleField::kCapacity);
  EXPECT_EQ(field.all().front().born, 1.0 + 300 * 1e-4) << "the oldest make way";
  Particle later;
  later.born = 5.0;
  field.add(later);  // the others' lives are over by then
  EXPECT_EQ(field.all().size(), 1u);
}

}  // namespace
}  // namespace bl::vehicle
