#pragma once
// Audio as components see it: clips (named sound assets), audio sources that play them, and
// the master volume. The windowed game's mixer back-end (render/ and app/) plays the sources it
// finds playing; headless, a source plays until it is stopped or its clip has run out.
#include <string>

#include "platform/runtime/component.h"
#include "platform/runtime/reflect.h"

namespace bl {

// A sound asset, named as in assets/sounds/ (without extension). Empty name: no clip.
struct AudioClip {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
  friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

template <>
struct TypeTraits<AudioClip> {
  static const char* name() { return "audio clip"; }
  static void load(AudioClip& f, const json& j, LoadContext&);
  static Cursor read(const AudioClip& f) { return Cursor::of(f ? json(f.name) : json(nullptr)); }
};

// The master volume, 0..1, that scales every source.
float master_volume();
void set_master_volume(float v);

// The length of a clip in seconds, from its file when the mixer knows it; 0 when unknown.
float clip_length(const AudioClip& clip);

class AudioSource : public Component {
  BL_COMPONENT(AudioSource)
 public:
  static void describe(auto& c) {
    c.field("clip", &AudioSource::clip)
        .on_object()
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::play_on_awake)
        .field("volume", &AudioSource::volume)
        .field("spatial", &AudioSource::spatial)
        .field("minDistance", &AudioSource::min_distance)
        .field("maxDistance", &AudioSource::max_distance)
        .property("playing", [](const AudioSource& a) { return a.is_playing(); }).on_object()
        .method("Play", &AudioSource::play)
        .method("Stop", &AudioSource::stop);
  }

  AudioClip clip;
  bool loop = false;
  bool play_on_awake = false;
  float volume = 1.0f;
  float pitch = 1.0f;  // set by code (engine sound)
  float pan = 0.0f;    // -1 left .. 1 right, set by code; a spatial source's own place pans it
  // Spatial: heard from where its object is, by the scene's AudioListener: full volume within
  // min_distance, fading with distance to silence at max_distance, panned to its side.
  bool spatial = false;
  float min_distance = 5.0f;
  float max_distance = 60.0f;

  void play();
  void stop() { playing_ = false; }
  bool is_playing() const { return playing_; }
  // Seconds since play() (game time).
  double played_for() const;
  // Increments whenever play() restarts the clip, so a back-end can tell a restart.
  uint32_t play_count() const { return plays_; }

  void enabled() override {
    if (play_on_awake) play();
  }
  void disabled() override { playing_ = false; }
  void update() override;

 private:
  bool playing_ = false;
  double started_at_ = 0.0;
  uint32_t plays_ = 0;
};

}  // namespace bl
