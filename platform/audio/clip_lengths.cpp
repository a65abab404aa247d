/*
 * Works out a clip's length from the data size and byte rate in its WAV header, and remembers the
 * result by name.
 */
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/audio/audio.h"
#include "platform/runtime/asset_paths.h"

namespace bl {

// Clip lengths come from the WAV headers in assets/sounds/, read once per clip.
float clip_length(const AudioClip& clip) {
  static std::map<std::string, float> cache;
  if (!clip) return 0.0f;
  auto it = cache.find(clip.name);
  if (it != cache.end()) return it->second;
  float seconds = 0.0f;
  std::ifstream in(assets_dir() / "sounds" / (clip.name + ".wav"), std::ios::binary);
  char header[44];
  if (in.read(header, sizeof header)) {
    auto u32 = [&](int at) { return uint32_t((unsigned char)header[at]) | uint32_t((unsigned char)header[at + 1]) << 8 |
                                    uint32_t((unsigned char)header[at + 2]) << 16 | uint32_t((unsigned char)header[at + 3]) << 24; };
    uint32_t byte_rate = u32(28), data_size = u32(40);
    // For example, 176400 data bytes at 88200 bytes per second give 2 seconds.
    if (std::string(header, 4) == "RIFF" && byte_rate > 0) seconds = float(data_size) / float(byte_rate);
  }
  // Failures are stored as 0 too, so a file added later goes unnoticed until the next launch.
  cache[clip.name] = seconds;
  return seconds;
}

}  // namespace bl
