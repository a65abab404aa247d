/*
 * Opens web links, ages the pointer state by one frame, looks up input axes and draws random
 * numbers from a seeded engine.
 */
#include "platform/runtime/services.h"

#include "platform/log/log.h"

namespace bl {

bool App::open_link(const std::string& url) {
  // Links come from scene data and settings; anything but a web address could start a program.
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    log::warn("refused to open the link '{}': only http and https links are opened", url);
    return false;
  }
  // Recorded before launching, so a back-end's launch_link already finds it in opened_links().
  links_.push_back(url);
  launch_link(url);
  return true;
}

void Input::advance_frame() {
  if (pointer_ == PointerState::down) pointer_ = PointerState::held;
  else if (pointer_ == PointerState::up) pointer_ = PointerState::none;
}

float Input::axis(const std::string& name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

float Random::range(float min, float max) {
  if (max < min) std::swap(min, max);
  return std::uniform_real_distribution<float>(min, max)(engine_);
}

int Random::range_int(int min, int max) {
  if (max <= min) return min;
  // This distribution includes both ends, hence max - 1: range_int(0, 3) yields 0, 1 or 2.
  return std::uniform_int_distribution<int>(min, max - 1)(engine_);
}

}  // namespace bl
