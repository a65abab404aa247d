#pragma once
// What an earned reward grants. Each screen that offers a rewarded ad registers, when it starts,
// the reward flag it grants and the method that grants it; an earned reward then grants every
// raised flag, in a fixed order, through the screen registered for it. A flag whose screen is not
// loaded (gone, or never registered) is skipped and stays raised, to be granted at a later reward.
// The screens know ads/; ads/ knows no screen.
#include <array>
#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/progress_keys.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace bl {

class RewardGrants {
 public:
  // Coins before levels, levels before the doubled reward, the bus before the sky: one reward
  // that earns several flags pays them in this order.
  static constexpr std::array kOrder{keys::reward_2k, keys::watchad_lvl, keys::watchad_lv, keys::reward_2x,
                                     keys::unlocbus,  keys::sky,         keys::skip};

  // `screen` grants `flag` with `grant`; a later registration of the flag takes its place.
  template <typename Screen>
  void add(std::string_view flag, Screen& screen, void (Screen::*grant)()) {
    static_assert(std::is_base_of_v<Component, Screen>);
    entry(flag) = {Handle<Component>(&screen), [grant](Component& c) { (static_cast<Screen&>(c).*grant)(); }, {}};
  }
  // As above, and the flag's countdown panel (an object field of the screen, read when the
  // countdown runs out) closes through the same screen.
  template <typename Screen>
  void add(std::string_view flag, Screen& screen, void (Screen::*grant)(), ObjectRef Screen::*countdown) {
    add(flag, screen, grant);
    entry(flag).countdown = [countdown](Component& c) -> ObjectRef { return static_cast<Screen&>(c).*countdown; };
  }

  // Every raised flag (exactly 1; any other value is neither granted nor lowered) whose screen is
  // loaded, granted in kOrder.
  void grant_raised();
  // Closes the countdown panel of the screen registered for `flag`, if it is loaded and has one.
  void close_countdown(std::string_view flag);

 private:
  struct Entry {
    Handle<Component> screen;
    std::function<void(Component&)> grant;
    std::function<ObjectRef(Component&)> countdown;
  };
  Entry& entry(std::string_view flag);
  std::array<Entry, kOrder.size()> entries_;
};

// The current runtime's registry.
RewardGrants& reward_grants();

}  // namespace bl
