// The debug overlay's place: never over a control, preferably over nothing drawn at all.
#include "render/ui/clear_spot.h"

#include <gtest/gtest.h>

namespace bl::render {
namespace {

bool overlaps(const Rect& a, const Rect& b) {
  return std::min(a.x + a.w, b.x + b.w) > std::max(a.x, b.x) && std::min(a.y + a.h, b.y + b.h) > std::max(a.y, b.y);
}

TEST(ClearSpot, KeepsOffTheControlsAndIfItCanOffEverythingElse) {
  const glm::vec2 window(1280, 720), size(280, 140);
  // Sky buttons at the top left, HUD boxes and buttons at the top right, the hint in the middle.
  const std::vector<Rect> controls = {{20, 128, 276, 50}, {980, 20, 280, 60}, {25, 446, 333, 230}};
  const std::vector<Rect> boxes = {{1070, 110, 190, 110}, {340, 145, 600, 50}};
  const Rect at = clear_spot(size, window, controls, boxes);
  for (const Rect& c : controls) EXPECT_FALSE(overlaps(at, c));
  for (const Rect& b : boxes) EXPECT_FALSE(overlaps(at, b));
  EXPECT_GE(at.x, 0);
  EXPECT_LE(at.x + at.w, window.x);
  EXPECT_LE(at.y + at.h, window.y);

  // Controls everywhere but a gap that only a spot over a HUD box fits: the box gives way.
  const Rect gap{600, 400, 300, 160};
  std::vector<Rect> crowded = {{0, 0, 1280, 400}, {0, 560, 1280, 160}, {0, 400, 600, 160}, {900, 400, 380, 160}};
  const Rect squeezed = clear_spot(size, window, crowded, {gap});
  for (const Rect& c : crowded) EXPECT_FALSE(overlaps(squeezed, c));

  // No room at all: the spot that covers the least.
  const Rect least = clear_spot(size, window, {{0, 0, 1280, 700}}, {});
  EXPECT_GT(least.y, 500);
}

}  // namespace
}  // namespace bl::render
