// How loud and on which side a spatial source is heard: whole within its near distance, fading
// with distance to silence at its far one, panned to its side; plain sources keep their own pan.
#include <gtest/gtest.h>

#include "platform/audio/listener.h"
#include "tests/platform/runtime_fixture.h"

namespace bl {
namespace {

constexpr glm::vec3 kEars{0, 0, 0}, kRight{1, 0, 0};

TEST(SpatialMix, GainFallsWithDistanceToNothingAtTheFarEdge) {
  struct Case {
    float z;
    float low, high;
  } cases[] = {
      {2, 1.0f, 1.0f},      // within minDistance
      {5, 1.0f, 1.0f},      // at it
      {10, 0.45f, 0.55f},   // twice as far: half
      {30, 0.1f, 0.2f},
      {55, 0.0f, 0.05f},    // easing out near the edge
      {60, 0.0f, 0.0f},     // at maxDistance
      {200, 0.0f, 0.0f},
  };
  float last = 2.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    const AudioMix m = spatial_mix(kEars, kRight, {0, 0, c.z}, 5.0f, 60.0f);
    EXPECT_GE(m.gain, c.low);
    EXPECT_LE(m.gain, c.high);
    EXPECT_LE(m.gain, last) << "never louder further away";
    last = m.gain;
  }
}

TEST(SpatialMix, PanFollowsTheSideAndTheListenersTurn) {
  EXPECT_NEAR(spatial_mix(kEars, kRight, {20, 0, 0}, 5, 60).pan, 1.0f, 1e-4f);
  EXPECT_NEAR(spatial_mix(kEars, kRight, {-20, 0, 0}, 5, 60).pan, -1.0f, 1e-4f);
  EXPECT_NEAR(spatial_mix(kEars, kRight, {0, 0, 20}, 5, 60).pan, 0.0f, 1e-4f);  // straight ahead
  // The listener turned to face +x: its right is -z, so a source at -z is on its right.
  EXPECT_NEAR(spatial_mix(kEars, {0, 0, -1}, {0, 0, -20}, 5, 60).pan, 1.0f, 1e-4f);
  // Close by it is all around: hardly panned at all.
  EXPECT_LT(spatial_mix(kEars, kRight, {0.5f, 0, 0}, 5, 60).pan, 0.15f);
}

TEST(SpatialMix, NonsenseDistancesStayInRange) {
  const AudioMix m = spatial_mix(kEars, kRight, {3, 0, 0}, -1.0f, -5.0f);
  EXPECT_GE(m.gain, 0.0f);
  EXPECT_LE(m.gain, 1.0f);
  EXPECT_GE(m.pan, -1.0f);
  EXPECT_LE(m.pan, 1.0f);
}

class Listener : public testing::RuntimeTest {};

TEST_F(Listener, TheEarsAreTheListenerOrElseTheCameraThatDrawsTheView) {
  make_runtime({{"Street", R"({"objects": [
    {"name": "Mirror", "components": [{"type": "Camera", "depth": 1}]},
    {"name": "Chase", "components": [{"type": "Camera", "depth": 5}]},
    {"name": "Ears", "active": false, "components": [{"type": "AudioListener"}]}
  ]})"}});
  load("Street");
  EXPECT_EQ(find_listener(*runtime_), find("Chase"));
  find("Ears")->set_active(true);
  EXPECT_EQ(find_listener(*runtime_), find("Ears"));
  for (const char* name : {"Ears", "Mirror", "Chase"}) find(name)->set_active(false);
  EXPECT_EQ(find_listener(*runtime_), nullptr);
}

}  // namespace
}  // namespace bl
