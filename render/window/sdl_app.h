#pragma once
// The App services on a desktop: links open in the user's browser, the screen saver is held off
// while the game asks for it, and the vertical-sync count drives the swap interval.
#include "platform/runtime/services.h"

namespace bl::render {

class SdlApp : public App {
 public:
  void set_sleep_timeout(SleepTimeout t) override;
  // 0: no vsync; 1 or more: adaptive vsync where the driver has it, else plain vsync.
  void set_vsync_count(int n) override;

 protected:
  void launch_link(const std::string& url) override;
};

// Applies a vsync count to the current GL context; returns the swap interval in force.
int apply_swap_interval(int vsync_count);

}  // namespace bl::render
