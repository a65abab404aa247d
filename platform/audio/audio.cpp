/*
 * Holds the master volume and decides whether a source is playing by game time, not by sound
 * output. play() records the start, and update() ends a non-looping source once its clip length
 * has passed.
 */
#include "platform/audio/audio.h"

#include <algorithm>

#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/scenario/extensions.h"

namespace bl {

BL_REGISTER(AudioSource)

namespace {
float g_master_volume = 1.0f;

[[maybe_unused]] const bool volume_path = [] {
  scenario::add_root("volume", [](const std::string& rest) {
    if (!rest.empty()) throw scenario::PathError("volume has no field '" + rest + "'");
    return Cursor::of(double(master_volume()));
  });
  return true;
}();
}  // namespace

void TypeTraits<AudioClip>::load(AudioClip& f, const json& j, LoadContext&) {
  if (j.is_null()) { f = {}; return; }
  if (!j.is_string()) detail::type_mismatch("a clip name", j);
  f.name = j.get<std::string>();
}

float master_volume() { return g_master_volume; }
void set_master_volume(float v) { g_master_volume = std::clamp(v, 0.0f, 1.0f); }

void AudioSource::play() {
  // With no clip the source does not play, yet the start time and play count still change.
  playing_ = bool(clip);
  started_at_ = rt().time();
  ++plays_;
}

double AudioSource::played_for() const { return rt().time() - started_at_; }

void AudioSource::update() {
  if (!playing_ || loop) return;
  float length = clip_length(clip);
  // An unknown length is 0, so such a source plays until it is stopped or disabled.
  if (length > 0.0f && played_for() >= length) playing_ = false;
}

}  // namespace bl
