// The engine's loops from the revs and the load: every loop resampled to the same engine speed,
// the two nearest sounding with equal power between them, louder under load, the turbo only
// when pushed at high revs.
#include <gtest/gtest.h>

#include <cmath>

#include "vehicle/engine_sound.h"

namespace bl::vehicle {
namespace {

constexpr std::array<float, 4> kLayers{600, 900, 1400, 2000};

TEST(EngineSoundMix, TheLoopsFollowTheRevs) {
  struct Case {
    float rpm, idle;
    int loudest;
  } cases[] = {{600, 600, 0}, {900, 600, 1}, {1400, 600, 2}, {2000, 600, 3}, {2300, 600, 3},
               {750, 750, 0}, {3800, 750, 3}, {1100, 600, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rpm);
    const EngineSoundMix mix = engine_sound_mix(c.rpm, c.idle, 2300, 1.0f, kLayers);
    const float engine = c.rpm * 600.0f / c.idle;  // the recordings' engine speed
    double power = 0.0;
    int loudest = 0;
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(mix.layers[i].pitch * kLayers[i], engine, 0.5f) << "loop " << i << " is off the note";
      power += mix.layers[i].gain * mix.layers[i].gain;
      if (mix.layers[i].gain > mix.layers[loudest].gain) loudest = i;
    }
    EXPECT_NEAR(power, 1.0, 1e-3) << "as loud between two loops as on one";
    EXPECT_EQ(loudest, c.loudest);
  }
}

TEST(EngineSoundMix, LoadMakesItLouderAndBlowsTheTurbo) {
  const EngineSoundMix coasting = engine_sound_mix(1800, 600, 2300, 0.0f, kLayers);
  const EngineSoundMix pushed = engine_sound_mix(1800, 600, 2300, 1.0f, kLayers);
  const EngineSoundMix idling = engine_sound_mix(600, 600, 2300, 1.0f, kLayers);
  auto loudness = [](const EngineSoundMix& m) {
    double p = 0;
    for (const LoopVoice& v : m.layers) p += v.gain * v.gain;
    return std::sqrt(p);
  };
  EXPECT_GT(loudness(pushed), 1.5 * loudness(coasting));
  EXPECT_GT(loudness(coasting), 0.3) << "coasting is quieter, never silent";
  EXPECT_EQ(coasting.turbo.gain, 0.0f);
  EXPECT_EQ(idling.turbo.gain, 0.0f);
  EXPECT_GT(pushed.turbo.gain, 0.3f);
  EXPECT_GT(pushed.turbo.pitch, engine_sound_mix(1200, 600, 2300, 1.0f, kLayers).turbo.pitch);
}

}  // namespace
}  // namespace bl::vehicle
