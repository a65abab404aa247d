/*
 * Both checks are exact and case-sensitive, so a name missing from these lists counts as available
 * headless too.
 */
#include "platform/scenario/window.h"

#include <set>

namespace bl::scenario {

bool is_window_step(const std::string& kind) {
  static const std::set<std::string> steps = {"screenshot", "tap", "press", "release", "key", "resize"};
  return steps.count(kind) > 0;
}

bool is_window_root(const std::string& root) { return root == "view" || root == "ui"; }

}  // namespace bl::scenario
