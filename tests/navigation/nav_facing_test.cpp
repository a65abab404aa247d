// How a walking character turns toward the way it walks: the whole way when the turn is within
// its step, else by exactly the step and the shorter way round, upright, across the half turn.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/navigation/nav_facing.h"

namespace bl::testing {
namespace {

constexpr float kPi = float(M_PI);

float yaw_of(const glm::quat& q) {
  const glm::vec3 f = q * glm::vec3(0, 0, 1);
  return std::atan2(f.x, f.z);
}

glm::quat yawed(float yaw) { return glm::angleAxis(yaw, glm::vec3(0, 1, 0)); }

// The signed angle from a to b, the shorter way round.
float angle_between(float a, float b) { return std::remainder(b - a, 2.0f * kPi); }

TEST(NavFacing, TurnsTowardTheVelocityByAtMostTheStep) {
  struct Case {
    const char* what;
    float from, to, step, expected;  // yaws in radians
  };
  const Case cases[] = {
      {"within the step: faces the way at once", 0.0f, 0.05f, 0.1f, 0.05f},
      {"within the step the other way", 0.0f, -0.05f, 0.1f, -0.05f},
      {"a wide turn left is one step", 0.0f, 1.5f, 0.1f, 0.1f},
      {"a wide turn right is one step", 0.0f, -1.5f, 0.1f, -0.1f},
      {"across the half turn from +170 to -170 degrees goes on through 180", glm::radians(170.0f),
       glm::radians(-170.0f), 0.1f, glm::radians(170.0f) + 0.1f},
      {"across the half turn the other way", glm::radians(-170.0f), glm::radians(170.0f), 0.1f,
       glm::radians(-170.0f) - 0.1f},
      {"a step of a half turn or more always arrives", 0.3f, -2.5f, kPi, -2.5f},
      {"facing backwards", glm::radians(179.9f), glm::radians(179.95f), 0.1f, glm::radians(179.95f)},
      {"no step at all keeps the heading", 1.0f, -1.0f, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    nav::TurnStep step;
    const float speed = 1.3f;
    const glm::quat q = nav::face_velocity(yawed(c.from), speed * std::sin(c.to), speed * std::cos(c.to), c.step, step);
    EXPECT_NEAR(angle_between(yaw_of(q), c.expected), 0.0f, 1e-4f) << c.what;
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-4f) << c.what;
    const glm::vec3 up = q * glm::vec3(0, 1, 0);
    EXPECT_NEAR(up.y, 1.0f, 1e-5f) << c.what << ": stays upright";
  }
}

TEST(NavFacing, ATiltedCharacterIsStoodUpOnItsHeading) {
  nav::TurnStep step;
  const glm::quat tilted = yawed(0.7f) * glm::angleAxis(0.4f, glm::vec3(1, 0, 0));
  const glm::quat q = nav::face_velocity(tilted, std::sin(0.7f), std::cos(0.7f), 0.1f, step);
  EXPECT_NEAR(yaw_of(q), 0.7f, 1e-4f);
  EXPECT_NEAR((q * glm::vec3(0, 1, 0)).y, 1.0f, 1e-5f);
}

TEST(NavFacing, StepsOfChangingLengthTurnByTheirOwnAngle) {
  // The step's sine and cosine are kept between calls: a frame of another length must not turn
  // by the last one's.
  nav::TurnStep step;
  float yaw = 0.0f;
  const float to = 2.0f;
  for (float dt : {1.0f / 60, 1.0f / 60, 1.0f / 30, 1.0f / 144}) {
    const float max_turn = glm::radians(90.0f) * dt;
    const float next = yaw_of(nav::face_velocity(yawed(yaw), std::sin(to), std::cos(to), max_turn, step));
    EXPECT_NEAR(next - yaw, max_turn, 1e-5f) << "dt " << dt;
    yaw = next;
  }
}

}  // namespace
}  // namespace bl::testing
