// The SDL_mixer back-end on the dummy audio driver: sources start, restart and stop their
// channels, volumes follow the master volume, spatial sources by their place, the pitch and pan
// reach what the mixer puts out, and clips that are missing or broken log a warning and play
// nothing.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include <cmath>
#include <fstream>

#include "platform/audio/audio.h"
#include "platform/audio/listener.h"
#include "platform/log/log.h"
#include "render/audio/mixer_audio.h"
#include "tests/platform/runtime_fixture.h"

namespace bl::render {
namespace {

// A mono 16-bit tone of `seconds`.
void write_wav(const std::filesystem::path& file, double seconds) {
  const uint32_t rate = 22050, frames = uint32_t(rate * seconds), bytes = frames * 2;
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (uint32_t i = 0; i < frames; ++i) u16(uint16_t(int16_t(8000 * std::sin(i * 0.1))));
}

class MixerAudioTest : public bl::testing::RuntimeTest {
 protected:
  void SetUp() override {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);  // CI has no sound card; nothing is heard
    sounds_ = std::filesystem::temp_directory_path() / ("buslane-sounds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(sounds_);
    write_wav(sounds_ / "engine.wav", 1.0);
    std::ofstream(sounds_ / "broken.wav") << "this is no sound at all";
    make_runtime({{"Bus", R"({"objects": [
      {"name": "Engine", "components": [{"type": "AudioSource", "clip": "engine", "loop": true, "volume": 0.5}]},
      {"name": "Missing", "components": [{"type": "AudioSource", "clip": "nope"}]},
      {"name": "Broken", "components": [{"type": "AudioSource", "clip": "broken"}]},
      {"name": "Ears", "position": [0, 0, 0], "components": [{"type": "AudioListener"}]},
      {"name": "Car", "position": [0, 0, 30], "components": [{"type": "AudioSource", "clip": "engine", "loop": true,
        "spatial": true, "minDistance": 5, "maxDistance": 60}]}
    ]})"}});
    load("Bus");
    audio_ = std::make_unique<MixerAudio>(sounds_);
    ASSERT_TRUE(audio_->open());
  }
  void TearDown() override {
    audio_.reset();
    set_master_volume(1.0f);
    std::filesystem::remove_all(sounds_);
    RuntimeTest::TearDown();
  }
  AudioSource* source(const std::string& name) { return find(name)->get_component<AudioSource>(); }
  void sync_frames(int n) {
    for (int i = 0; i < n; ++i) {
      frames(1);
      audio_->sync(*runtime_);
    }
  }
  std::filesystem::path sounds_;
  std::unique_ptr<MixerAudio> audio_;
};

TEST_F(MixerAudioTest, APlayingSourceSoundsAtItsVolumeTimesTheMasterUntilItStops) {
  sync_frames(1);
  EXPECT_EQ(audio_->playing(), 0);
  source("Engine")->play();
  sync_frames(1);
  EXPECT_EQ(audio_->playing(), 1);
  EXPECT_EQ(audio_->volume_of(*source("Engine")), 64);
  set_master_volume(0.5f);
  sync_frames(1);
  EXPECT_EQ(audio_->volume_of(*source("Engine")), 32);
  source("Engine")->pitch = 1.3f;  // the engine revs: resampled, still one channel
  source("Engine")->play();        // a restart keeps one channel
  sync_frames(2);
  EXPECT_EQ(audio_->playing(), 1);
  source("Engine")->stop();
  sync_frames(1);
  EXPECT_EQ(audio_->playing(), 0);
  source("Engine")->play();
  find("Engine")->set_active(false);  // switched off with its object
  sync_frames(1);
  EXPECT_EQ(audio_->playing(), 0);
}

TEST_F(MixerAudioTest, AMissingOrBrokenClipWarnsOnceAndPlaysNothing) {
  log::clear();
  source("Missing")->play();
  source("Broken")->play();
  sync_frames(3);
  source("Missing")->play();
  sync_frames(1);
  EXPECT_EQ(audio_->playing(), 0);
  int missing = 0, broken = 0;
  for (const log::Line& l : log::lines()) {
    if (l.level != log::Level::warning) continue;
    if (l.text.find("sound 'nope'") != std::string::npos) ++missing;
    if (l.text.find("sound 'broken': cannot play") != std::string::npos) ++broken;
  }
  EXPECT_EQ(missing, 1);
  EXPECT_EQ(broken, 1);
  EXPECT_EQ(audio_->chunk("../../etc/passwd"), nullptr);  // scene data cannot reach outside the folder
}

// The mixer's output, caught after mixing: what the player would hear.
struct Capture {
  std::mutex m;
  std::vector<Sint16> samples;  // interleaved left, right
  static void post_mix(void* self, Uint8* stream, int len) {
    auto* c = static_cast<Capture*>(self);
    std::lock_guard lock(c->m);
    auto* s = reinterpret_cast<const Sint16*>(stream);
    c->samples.insert(c->samples.end(), s, s + len / 2);
  }
  // Listens for a while and gives back the left and right channels' sums of squares and each
  // side's count of upward zero crossings.
  struct Heard {
    double left = 0, right = 0;
    int crossings = 0;
  };
  Heard listen(int ms) {
    { std::lock_guard lock(m); samples.clear(); }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    std::lock_guard lock(m);
    Heard h;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
      h.left += double(samples[i]) * samples[i];
      h.right += double(samples[i + 1]) * samples[i + 1];
      if (i >= 2 && samples[i - 2] < 0 && samples[i] >= 0) ++h.crossings;
    }
    return h;
  }
};

TEST_F(MixerAudioTest, ASpatialSourceIsHeardByDistanceAndSideAndOnlyWithinEarshot) {
  AudioSource* car = source("Car");
  car->play();
  sync_frames(1);
  const int at30 = audio_->volume_of(*car);
  EXPECT_GT(at30, 0);
  find("Car")->set_position({0, 0, 10});
  sync_frames(1);
  EXPECT_GT(audio_->volume_of(*car), at30) << "nearer is louder";
  find("Car")->set_position({0, 0, 80});  // beyond maxDistance: no channel at all
  sync_frames(1);
  EXPECT_EQ(audio_->volume_of(*car), -1);
  EXPECT_TRUE(car->is_playing()) << "still playing as far as the game knows";
  find("Car")->set_position({0, 0, 20});  // back in range, the loop sounds again
  sync_frames(1);
  EXPECT_GT(audio_->volume_of(*car), 0);
  find("Ears")->set_active(false);  // nobody listening: nowhere to hear it from
  sync_frames(1);
  EXPECT_EQ(audio_->volume_of(*car), -1);
}

TEST_F(MixerAudioTest, PitchAndPanReachTheMixersOutput) {
  Capture capture;
  Mix_SetPostMix(&Capture::post_mix, &capture);
  AudioSource* engine = source("Engine");
  engine->play();
  sync_frames(1);
  const Capture::Heard plain = capture.listen(400);
  ASSERT_GT(plain.left, 0.0);
  EXPECT_NEAR(plain.right / plain.left, 1.0, 0.05);
  engine->pitch = 2.0f;
  engine->pan = 0.8f;
  sync_frames(1);
  capture.listen(60);  // what was mixed before the change
  const Capture::Heard shifted = capture.listen(400);
  Mix_SetPostMix(nullptr, nullptr);
  EXPECT_GT(shifted.right, 10.0 * shifted.left) << "panned right";
  const double rate = double(shifted.crossings) / double(plain.crossings);
  EXPECT_GT(rate, 1.6) << "an octave up: twice the crossings per second";
  EXPECT_LT(rate, 2.4);
}

}  // namespace
}  // namespace bl::render
