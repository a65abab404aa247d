/*
 * Tries the box at grid positions and sorts them into three ranks: clear of everything, which ends
 * the scan at once, clear of the controls only, and least overlap with the controls. The first
 * find wins within a rank, so ties go to the upper left.
 */
#include "render/ui/clear_spot.h"

#include <algorithm>
#include <limits>

namespace bl::render {
namespace {

float overlap_area(const Rect& a, const Rect& b) {
  const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

// Area under two overlapping rects counts twice.
float covered(const Rect& box, const std::vector<Rect>& rects) {
  float sum = 0.0f;
  for (const Rect& r : rects) sum += overlap_area(box, r);
  return sum;
}

}  // namespace

Rect clear_spot(glm::vec2 size, glm::vec2 window, const std::vector<Rect>& keep_clear,
                const std::vector<Rect>& rather_clear) {
  constexpr float kMargin = 8.0f;
  // A 1280 by 720 window is scanned in steps of 12.
  const float step = std::max(8.0f, std::min(window.x, window.y) / 60.0f);
  // A box too big for the window still gets one position, at the margin.
  const float last_x = std::max(kMargin, window.x - size.x - kMargin);
  const float last_y = std::max(kMargin, window.y - size.y - kMargin);
  Rect first_free{}, least{};
  bool have_free = false;
  float least_covered = std::numeric_limits<float>::max();
  for (float y = kMargin; y <= last_y + 0.5f; y += step) {
    for (float x = kMargin; x <= last_x + 0.5f; x += step) {
      const Rect box{std::min(x, last_x), std::min(y, last_y), size.x, size.y};
      const float c = covered(box, keep_clear);
      if (c > 0.0f) {
        if (c < least_covered) least_covered = c, least = box;
        continue;
      }
      if (covered(box, rather_clear) == 0.0f) return box;
      if (!have_free) have_free = true, first_free = box;
    }
  }
  return have_free ? first_free : least;
}

}  // namespace bl::render
