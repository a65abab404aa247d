#pragma once
// The engine's voice from the drivetrain: which of the recorded loops sound how loud and how fast
// for the engine's speed and load. Pure arithmetic, tested on its own.
#include <array>

namespace bl::vehicle {

// One loop's share: volume factor (0..1) and playback rate (1 = as recorded).
struct LoopVoice {
  float gain = 0.0f;
  float pitch = 1.0f;
};

struct EngineSoundMix {
  std::array<LoopVoice, 4> layers;  // idle, low, mid, high
  LoopVoice turbo;
};

// The engine at `rpm` (between the bus's `idle_rpm` and `max_rpm`) with the accelerator at
// `load` (0..1). `layer_rpm` holds the engine speed each loop was recorded at, rising. Every loop
// is resampled to the same engine speed, so they sound one note and crossfade without beating;
// the bus's idle plays the idle loop as recorded, whatever engine it has.
EngineSoundMix engine_sound_mix(float rpm, float idle_rpm, float max_rpm, float load,
                                const std::array<float, 4>& layer_rpm);

}  // namespace bl::vehicle
