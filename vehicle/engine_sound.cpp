#include "vehicle/engine_sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bl::vehicle {

EngineSoundMix engine_sound_mix(float rpm, float idle_rpm, float max_rpm, float load,
                                const std::array<float, 4>& layer_rpm) {
  EngineSoundMix mix;
  idle_rpm = std::max(idle_rpm, 1.0f);
  max_rpm = std::max(max_rpm, idle_rpm + 1.0f);
  load = std::clamp(load, 0.0f, 1.0f);
  // The engine speed in the recordings' terms.
  const float m = std::max(rpm, 0.0f) * layer_rpm[0] / idle_rpm;
  // Under load the engine is louder; coasting it drops to a murmur but never goes silent.
  const float loudness = 0.55f + 0.45f * load;
  size_t below = 0;
  while (below + 2 < layer_rpm.size() && m > layer_rpm[below + 1]) ++below;
  const float span = std::max(layer_rpm[below + 1] - layer_rpm[below], 1.0f);
  const float t = std::clamp((m - layer_rpm[below]) / span, 0.0f, 1.0f);
  // Equal power, so the sum sounds as loud mid-way between two loops as on either.
  mix.layers[below].gain = loudness * std::cos(t * std::numbers::pi_v<float> / 2.0f);
  mix.layers[below + 1].gain = loudness * std::sin(t * std::numbers::pi_v<float> / 2.0f);
  for (size_t i = 0; i < layer_rpm.size(); ++i) mix.layers[i].pitch = m / std::max(layer_rpm[i], 1.0f);
  // The turbo spools with the revs and is heard only while it is pushed.
  const float revs = std::clamp((rpm - idle_rpm) / (max_rpm - idle_rpm), 0.0f, 1.0f);
  mix.turbo.gain = load * revs * std::sqrt(revs);
  mix.turbo.pitch = 0.6f + 0.6f * revs;
  return mix;
}

}  // namespace bl::vehicle
