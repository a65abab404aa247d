#include "ads/reward_grants.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/prefs.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl {

RewardGrants::Entry& RewardGrants::entry(std::string_view flag) {
  auto it = std::find(kOrder.begin(), kOrder.end(), flag);
  // Only the game's own screens register, with the keys above: anything else is a programming error.
  if (it == kOrder.end()) throw std::logic_error("not a reward flag: " + std::string(flag));
  return entries_[size_t(it - kOrder.begin())];
}

void RewardGrants::grant_raised() {
  for (size_t i = 0; i < kOrder.size(); ++i) {
    if (!flag_set(kOrder[i])) continue;
    // The grant may load a scene or register again; it runs on a copy of what is registered now.
    Entry e = entries_[i];
    if (Component* screen = e.screen.get()) e.grant(*screen);
  }
}

void RewardGrants::close_countdown(std::string_view flag) {
  const Entry& e = entry(flag);
  Component* screen = e.screen.get();
  if (!screen || !e.countdown) return;
  if (SceneObject* panel = e.countdown(*screen).get()) panel->set_active(false);
}

RewardGrants& reward_grants() { return rt().service<RewardGrants>(); }

}  // namespace bl
