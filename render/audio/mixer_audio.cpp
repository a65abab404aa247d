#include "render/audio/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>

#include "platform/audio/audio.h"
#include "platform/audio/listener.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl::render {

// Pitch by resampling, and pan: the channel plays its clip as usual, and this effect replaces
// what it plays with the same clip read faster or slower (the engine's loops above all), each
// side at its own gain. One effect does both, since a separate panning effect would have to run
// after this one, which the mixer's registration order does not promise.
struct MixerAudio::Pitch {
  const Sint16* samples = nullptr;
  size_t frames = 0;
  int channels = 2;
  bool loop = true;
  double position = 0.0;         // in frames; the audio thread's alone
  std::atomic<float> rate{1.0f};
  std::atomic<float> left{1.0f}, right{1.0f};

  static void effect(int, void* stream, int len, void* self) {
    auto* p = static_cast<Pitch*>(self);
    auto* out = static_cast<Sint16*>(stream);
    const int ch = p->channels;
    const size_t out_frames = size_t(len) / (sizeof(Sint16) * size_t(ch));
    const double rate = p->rate.load();
    const float side[2] = {p->left.load(), p->right.load()};
    for (size_t f = 0; f < out_frames; ++f) {
      if (p->position >= double(p->frames)) {
        if (!p->loop || p->frames == 0) {
          std::fill(out + f * size_t(ch), out + out_frames * size_t(ch), Sint16(0));
          return;
        }
        p->position = std::fmod(p->position, double(p->frames));
      }
      size_t i = size_t(p->position);
      size_t j = i + 1 < p->frames ? i + 1 : (p->loop ? 0 : i);
      float t = float(p->position - double(i));
      for (int c = 0; c < ch; ++c) {
        float a = p->samples[i * size_t(ch) + size_t(c)], b = p->samples[j * size_t(ch) + size_t(c)];
        const float gain = ch == 2 ? side[c] : 1.0f;
        out[f * size_t(ch) + size_t(c)] = Sint16((a + (b - a) * t) * gain);
      }
      p->position += rate;
    }
  }
};

MixerAudio::MixerAudio(std::filesystem::path sounds_dir) : dir_(std::move(sounds_dir)) {}

MixerAudio::~MixerAudio() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (auto& [id, v] : voices_) stop(v);
  for (auto& [name, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudio::open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    log::warn("no audio device ({}); the game runs without sound", Mix_GetError());
    return false;
  }
  Mix_AllocateChannels(64);
  open_ = true;
  return true;
}

void MixerAudio::set_paused(bool paused) {
  if (!open_ || paused == paused_) return;
  paused_ = paused;
  if (paused) Mix_Pause(-1);
  else Mix_Resume(-1);
}

Mix_Chunk* MixerAudio::chunk(const std::string& clip) {
  auto it = chunks_.find(clip);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* c = nullptr;
  std::filesystem::path file = dir_ / (clip + ".wav");
  // Clip names come from scene files: keep them inside the sounds folder.
  if (clip.find("..") != std::string::npos || std::filesystem::path(clip).is_absolute()) {
    log::warn("sound '{}': not a file name in the sounds folder; it plays nothing", clip);
  } else if (!std::filesystem::is_regular_file(file)) {
    log::warn("sound '{}': no such file {}; it plays nothing", clip, file.string());
  } else if (!(c = Mix_LoadWAV(file.string().c_str()))) {
    log::warn("sound '{}': cannot play {} ({}); it plays nothing", clip, file.string(), Mix_GetError());
  }
  chunks_[clip] = c;
  return c;
}

void MixerAudio::stop(Voice& v) {
  if (v.channel >= 0) {
    Mix_UnregisterAllEffects(v.channel);  // after this the effect no longer runs
    Mix_HaltChannel(v.channel);
    channel_owner_.erase(v.channel);
  }
  v.channel = -1;
  v.pitch.reset();
}

void MixerAudio::apply_pitch(Voice& v, float pitch, float pan) {
  if (v.channel < 0) return;
  if (!v.pitch) {
    if (std::abs(pitch - 1.0f) < 1e-3f && std::abs(pan) < 1e-3f) return;
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    Mix_Chunk* c = chunk(v.clip);
    if (!c || format != AUDIO_S16SYS || channels <= 0) return;
    auto p = std::make_unique<Pitch>();
    p->samples = reinterpret_cast<const Sint16*>(c->abuf);
    p->channels = channels;
    p->frames = c->alen / (sizeof(Sint16) * size_t(channels));
    p->loop = Mix_Playing(v.channel) != 0;
    p->rate = pitch;
    if (!Mix_RegisterEffect(v.channel, &Pitch::effect, nullptr, p.get())) return;
    v.pitch = std::move(p);
  }
  v.pitch->rate = std::clamp(pitch, 0.1f, 4.0f);
  // Balance: the far side fades, the near one stays whole.
  pan = std::clamp(pan, -1.0f, 1.0f);
  v.pitch->left = pan > 0.0f ? 1.0f - pan : 1.0f;
  v.pitch->right = pan < 0.0f ? 1.0f + pan : 1.0f;
}

int MixerAudio::playing() const {
  int n = 0;
  for (auto& [id, v] : voices_)
    if (v.channel >= 0 && Mix_Playing(v.channel)) ++n;
  return n;
}

int MixerAudio::volume_of(const AudioSource& source) const {
  auto it = voices_.find(source.component_id().packed());
  if (it == voices_.end() || it->second.channel < 0) return -1;
  return Mix_Volume(it->second.channel, -1);
}

void MixerAudio::sync(Runtime& runtime) {
  if (!open_) return;
  std::set<uint64_t> seen;
  const float master = master_volume();
  const SceneObject* listener = find_listener(runtime);
  runtime.walk_objects([&](SceneObject& o) {
    if (!o.active_in_hierarchy()) return;
    for (auto& comp : o.components()) {
      auto* src = dynamic_cast<AudioSource*>(comp.get());
      if (!src || !src->is_playing()) continue;
      uint64_t id = src->component_id().packed();
      seen.insert(id);
      Voice& v = voices_[id];
      const AudioMix mix = mix_of(*src, listener);
      if (src->spatial && mix.gain <= 0.0f) {
        // Out of earshot: its channel goes to sources that can be heard; a loop comes back in
        // range below, a one-shot heard from nowhere is over.
        if (v.channel >= 0) stop(v);
        v.play_count = src->play_count();
        v.clip = src->clip.name;
        continue;
      }
      const bool restart = v.play_count != src->play_count() || v.clip != src->clip.name;
      if (restart || (v.channel < 0 && src->loop)) {
        stop(v);
        v.play_count = src->play_count();
        v.clip = src->clip.name;
        if (Mix_Chunk* c = chunk(v.clip)) {
          v.channel = Mix_PlayChannel(-1, c, src->loop ? -1 : 0);
          if (v.channel >= 0) {
            // A channel that finished may have gone to another source since; it is this one's now.
            if (auto prev = channel_owner_.find(v.channel); prev != channel_owner_.end() && prev->second != id)
              if (auto other = voices_.find(prev->second); other != voices_.end()) {
                Mix_UnregisterAllEffects(other->second.channel);
                other->second.channel = -1;
                other->second.pitch.reset();
              }
            channel_owner_[v.channel] = id;
            if (v.pitch) v.pitch->loop = src->loop;
          }
        }
      }
      if (v.channel >= 0) {
        Mix_Volume(v.channel, int(std::lround(128.0f * std::clamp(src->volume * mix.gain * master, 0.0f, 1.0f))));
        apply_pitch(v, src->pitch, mix.pan);
        if (v.pitch) v.pitch->loop = src->loop;
      }
    }
  });
  // Sources that stopped, were switched off or destroyed.
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (seen.count(it->first)) {
      ++it;
      continue;
    }
    stop(it->second);
    it = voices_.erase(it);
  }
}

}  // namespace bl::render
