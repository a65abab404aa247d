#pragma once
// The soak test's monkey: plays whatever scene the runtime has loaded the way a restless player
// would, and checks the progress store's invariants after every step. It knows no scene: it taps
// buttons it finds active, drives with random inputs, calls pause/resume/restart methods of the
// classes named in its options when such components exist, and switches the network on and off.
//
//   bl::reliability::Monkey monkey(runtime, {.seed = 7});
//   for (int i = 0; i < 10000 && monkey.violations().empty(); ++i) monkey.step();
//   // monkey.violations(): what broke; monkey.history(): the steps that led there (seeded, so a
//   // run repeats exactly over the same scenes).
//
// Header-only so that both a soak program and a unit test can take it as it is.
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/progress_keys.h"
#include "platform/runtime/reflect.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/ui.h"

namespace bl::reliability {

struct MonkeyOptions {
  uint32_t seed = 1;
  double frame_seconds = 1.0 / 60.0;
  int max_frames_per_step = 30;  // after each action the game runs 1..this many frames
  // How often each action is picked, relative to the others.
  int tap_weight = 6, drive_weight = 3, game_call_weight = 1, network_weight = 1, wait_weight = 3;
  // Methods the monkey may call on components of these classes, when the scene has them.
  std::map<std::string, std::vector<std::string>> game_calls = {
      {"Game_Handler", {"Pause", "Resume_", "Restart_City", "Restart_Offroad"}}};
  // Progress counters that only ever grow.
  std::vector<std::string> never_fall = {std::string(keys::cityunlck_lvl), std::string(keys::ofrodunlock)};
};

class Monkey {
 public:
  Monkey(Runtime& runtime, MonkeyOptions options = {})
      : rt_(runtime), options_(std::move(options)), rng_(options_.seed) {
    check_invariants();  // the starting state must hold too, and sets the counters' floor
  }

  // One random action, the frames after it, then the invariants. False once something broke.
  bool step() {
    ++steps_;
    act();
    const int frames = std::uniform_int_distribution<int>(1, options_.max_frames_per_step)(rng_);
    for (int i = 0; i < frames; ++i) rt_.frame(options_.frame_seconds);
    check_invariants();
    return violations_.empty();
  }

  const std::vector<std::string>& violations() const { return violations_; }
  const std::vector<std::string>& history() const { return history_; }
  size_t steps() const { return steps_; }
  // How many actions of each kind were taken ("tap", "drive", "call", "network", "wait").
  const std::map<std::string, int>& counts() const { return counts_; }

 private:
  enum class Action { tap, drive, game_call, network, wait };

  void act() {
    const std::vector<int> weights = {options_.tap_weight, options_.drive_weight, options_.game_call_weight,
                                      options_.network_weight, options_.wait_weight};
    auto action = static_cast<Action>(std::discrete_distribution<int>(weights.begin(), weights.end())(rng_));
    switch (action) {
      case Action::tap: return tap();
      case Action::drive: return drive();
      case Action::game_call: return game_call();
      case Action::network: return toggle_network();
      case Action::wait: return note("wait", "wait");
    }
  }

  // A button a player could tap now: on an active object, and accepting taps.
  std::vector<ObjectRef> tappable_buttons() const {
    std::vector<ObjectRef> found;
    rt_.walk_objects([&found](SceneObject& o) {
      if (!o.active_in_hierarchy()) return;
      if (Button* b = o.get_component<Button>(); b && b->interactable) found.push_back(o.ref());
    });
    return found;
  }

  void tap() {
    std::vector<ObjectRef> buttons = tappable_buttons();
    if (buttons.empty()) return note("wait", "wait (no button to tap)");
    ObjectRef pick = buttons[std::uniform_int_distribution<size_t>(0, buttons.size() - 1)(rng_)];
    note("tap", "tap '" + pick->name() + "'");
    pick->get_component<Button>()->press();
  }

  void drive() {
    Input::Drive& d = rt_.input().drive;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    d.throttle = unit(rng_);
    d.brake = unit(rng_) < 0.3f ? unit(rng_) : 0.0f;
    d.steer = unit(rng_) * 2.0f - 1.0f;
    d.handbrake = unit(rng_) < 0.1f;
    note("drive", "drive throttle " + std::to_string(d.throttle) + " brake " + std::to_string(d.brake) + " steer " +
                      std::to_string(d.steer) + (d.handbrake ? " handbrake" : ""));
  }

  void game_call() {
    struct Candidate {
      SlotId component;
      std::string label, method;
    };
    std::vector<Candidate> candidates;
    rt_.walk_objects([&](SceneObject& o) {
      if (!o.active_in_hierarchy()) return;
      for (auto& c : o.components()) {
        auto it = options_.game_calls.find(c->class_info().name);
        if (it == options_.game_calls.end()) continue;
        for (const std::string& m : it->second)
          if (c->class_info().method(m)) candidates.push_back({c->component_id(), it->first + "." + m, m});
      }
    });
    if (candidates.empty()) return note("wait", "wait (no game method to call)");
    const Candidate& pick = candidates[std::uniform_int_distribution<size_t>(0, candidates.size() - 1)(rng_)];
    note("call", "call " + pick.label);
    if (Component* c = component_registry().get(pick.component)) {
      std::string error = c->call(pick.method);
      if (!error.empty()) violations_.push_back("step " + std::to_string(steps_) + ": " + error);
    }
  }

  void toggle_network() {
    const bool now = !rt_.app().network_reachable();
    rt_.app().set_network_reachable(now);
    note("network", now ? "network on" : "network off");
  }

  void note(const char* kind, std::string what) {
    ++counts_[kind];
    history_.push_back("step " + std::to_string(steps_) + ": " + std::move(what));
  }

  void violation(const std::string& what) {
    violations_.push_back("step " + std::to_string(steps_) + " (after " +
                          (history_.empty() ? std::string("the start") : history_.back()) + "): " + what);
  }

  template <size_t N>
  void at_most_one_set(const std::array<std::string_view, N>& flags, const char* what) {
    std::string set;
    int count = 0;
    for (std::string_view flag : flags) {
      if (!keys::is_set(rt_.store().get_int(flag))) continue;
      ++count;
      set += (set.empty() ? "" : ", ") + std::string(flag);
    }
    if (count > 1) violation(std::string("more than one ") + what + " flag is set: " + set);
  }

  void check_invariants() {
    ProgressStore& store = rt_.store();
    at_most_one_set(keys::mode_flags, "mode");
    at_most_one_set(keys::weather_flags, "weather");
    if (int mony = store.get_int(keys::mony); mony < 0) violation("mony is " + std::to_string(mony));
    for (const std::string& key : options_.never_fall) {
      const int now = store.get_int(key);
      auto [it, first] = floors_.try_emplace(key, now);
      if (!first && now < it->second)
        violation(key + " fell from " + std::to_string(it->second) + " to " + std::to_string(now));
      it->second = std::max(it->second, now);
    }
  }

  Runtime& rt_;
  MonkeyOptions options_;
  std::mt19937 rng_;
  size_t steps_ = 0;
  std::vector<std::string> history_, violations_;
  std::map<std::string, int> counts_;
  std::map<std::string, int> floors_;  // the highest value seen of each never-falling counter
};

}  // namespace bl::reliability
