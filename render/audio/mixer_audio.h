#pragma once
// The audio back-end on SDL_mixer: each playing AudioSource gets a mixer channel with its clip
// (assets/sounds/<clip>.wav), looping or once, at its volume x the master volume, at its pitch
// and pan. A spatial source is placed by where the scene is heard from (find_listener: distance
// and side); out of earshot it has no channel, and a loop gets one again when it comes in range.
// A restart (play() again) restarts the channel. A clip that is missing or broken logs
// one warning and plays nothing; the game goes on.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/runtime/handle.h"

struct Mix_Chunk;

namespace bl {
class Runtime;
class AudioSource;
}

namespace bl::render {

class MixerAudio {
 public:
  explicit MixerAudio(std::filesystem::path sounds_dir);
  ~MixerAudio();
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  // Opens the audio device; false (and a warning) when there is none: the game runs silent.
  bool open();
  bool is_open() const { return open_; }
  // Silences everything and holds the clips where they are (the window lost focus).
  void set_paused(bool paused);
  // Brings the channels in line with the scene's audio sources. Once per frame.
  void sync(Runtime& runtime);
  // The clip's sound, loaded once; null when it cannot be played.
  Mix_Chunk* chunk(const std::string& clip);
  // Channels that are sounding now.
  int playing() const;
  // The mixer volume (0..128) of the source's channel, or -1 when it has none.
  int volume_of(const AudioSource& source) const;

 private:
  struct Pitch;
  struct Voice {
    int channel = -1;
    uint32_t play_count = 0;
    std::string clip;
    std::unique_ptr<Pitch> pitch;
  };
  void stop(Voice& v);
  void apply_pitch(Voice& v, float pitch, float pan);

  std::filesystem::path dir_;
  bool open_ = false;
  bool paused_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::map<uint64_t, Voice> voices_;  // by AudioSource id
  std::map<int, uint64_t> channel_owner_;
};

}  // namespace bl::render
