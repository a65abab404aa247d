#pragma once
// Small services the runtime offers every component: the app (links, quit, sleep, vsync,
// network reachability), player input as the game reads it, random numbers, and values that
// must outlive a scene.
#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace bl {

enum class SleepTimeout { system, never };

// App services. The headless back-end records what was asked; the windowed one acts on it.
class App {
 public:
  virtual ~App() = default;
  // Whether the network can be reached now.
  virtual bool network_reachable() const { return network_; }
  virtual void set_network_reachable(bool reachable) { network_ = reachable; }
  // Opens an external link; only http:// and https:// links are opened, others are refused and logged.
  virtual bool open_link(const std::string& url);
  // Asks the app to quit at the end of the frame.
  virtual void quit() { quit_ = true; }
  bool quit_requested() const { return quit_; }
  virtual void set_sleep_timeout(SleepTimeout t) { sleep_ = t; }
  SleepTimeout sleep_timeout() const { return sleep_; }
  virtual void set_vsync_count(int n) { vsync_ = n; }
  int vsync_count() const { return vsync_; }
  const std::vector<std::string>& opened_links() const { return links_; }

 protected:
  // The back-end's way to open a link; the headless one only records it.
  virtual void launch_link(const std::string& url) {}

 private:
  bool network_ = true;
  bool quit_ = false;
  SleepTimeout sleep_ = SleepTimeout::system;
  int vsync_ = 1;
  std::vector<std::string> links_;
};

enum class PointerState { none, down, held, up };

// Input as components read it: pointer button 0, named axes and the selected UI element. The
// windowed back-end and the scenario runner both write it once per frame.
class Input {
 public:
  bool pointer_down() const { return pointer_ == PointerState::down; }
  bool pointer_held() const { return pointer_ == PointerState::down || pointer_ == PointerState::held; }
  bool pointer_up() const { return pointer_ == PointerState::up; }
  PointerState pointer() const { return pointer_; }
  void set_pointer(PointerState s) { pointer_ = s; }
  // "down" and "up" last one frame and then turn into "held" and "none".
  void advance_frame();

  float axis(const std::string& name) const;
  void set_axis(const std::string& name, float value) { axes_[name] = value; }
  bool ui_selected() const { return ui_selected_; }
  void set_ui_selected(bool s) { ui_selected_ = s; }

  // Driving input of the player (keys, gamepad, touch controls) as the vehicle reads it.
  struct Drive {
    float throttle = 0.0f;  // 0..1
    float brake = 0.0f;     // 0..1
    float steer = 0.0f;     // -1..1
    bool handbrake = false;
  };
  Drive drive;
  // Walking input of the player (the walking driver): x strafe/turn, y forward, -1..1.
  glm::vec2 walk{0.0f};

 private:
  PointerState pointer_ = PointerState::none;
  std::map<std::string, float> axes_;
  bool ui_selected_ = false;
};

// Uniform random numbers, seeded so that a headless run repeats exactly.
class Random {
 public:
  explicit Random(uint64_t seed = 20261223) : engine_(seed) {}
  void seed(uint64_t s) { engine_.seed(s); }
  // A float in [min, max].
  float range(float min, float max);
  // An int in [min, max) (max excluded); min when the range is empty.
  int range_int(int min, int max);

 private:
  std::mt19937_64 engine_;
};

}  // namespace bl
