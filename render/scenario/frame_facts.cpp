/*
 * Answers questions about a drawn frame from two kinds of input: the painter's record of elements
 * and texts, and raw RGBA bytes. The record functions compare rectangles in window coordinates,
 * and is_covered adds the hit rules for overlays and UI items. The pixel functions read four bytes
 * a pixel, ignore alpha and return shares or means from 0 to 1, except step_width, which counts
 * columns. Nothing is kept between calls.
 */
#include "render/scenario/frame_facts.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/ui/ui.h"

namespace bl::render {
namespace {

glm::vec2 centre(const Rect& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }

bool intersect(const Rect& a, const Rect& b) {
  constexpr float kSlack = 0.5f;  // rectangles that only touch do not overlap
  float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > kSlack && h > kSlack;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> overlapping_controls(const UiRecord& record) {
  std::vector<std::pair<std::string, std::string>> out;
  const auto& el = record.elements;
  for (size_t i = 0; i < el.size(); ++i) {
    if (!el[i].interactive) continue;
    // Starting after i reports each pair once and never pairs an element with itself.
    for (size_t j = i + 1; j < el.size(); ++j)
      if (el[j].interactive && intersect(el[i].rect, el[j].rect)) out.emplace_back(el[i].name, el[j].name);
  }
  return out;
}

std::vector<std::string> texts_outside(const UiRecord& record, glm::vec2 window) {
  constexpr float kSlack = 0.5f;
  std::vector<std::string> out;
  for (const DrawnText& t : record.texts) {
    const Rect& r = t.rect;
    if (r.x < -kSlack || r.y < -kSlack || r.x + r.w > window.x + kSlack || r.y + r.h > window.y + kSlack)
      out.push_back(t.text);
  }
  return out;
}

std::vector<std::string> texts_inside(const UiRecord& record, const Rect& r) {
  std::vector<std::string> out;
  for (const DrawnText& t : record.texts)
    if (r.contains(centre(t.rect))) out.push_back(t.text);
  return out;
}

std::optional<double> read_number(const std::string& text) {
  // strtod skips leading blanks by itself, so " 27" has to be refused here; trailing text such as
  // "27 km" is caught by the end check. The cast matters because isspace is undefined for negative
  // char values.
  if (text.empty() || std::isspace((unsigned char)text.front())) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  return v;
}

bool is_covered(const DrawnElement& e, const std::vector<UiItem>& items, const OverlayLayout& overlays) {
  const glm::vec2 c = centre(e.rect);
  // An overlay's button is reachable only if the overlays report that very button at its centre.
  if (e.overlay_button >= 0) return overlays.hit(c) != e.overlay_button;
  if (overlays.covers(c)) return true;
  const int hit = hit_test(items, c);
  if (e.ui_item < 0) return hit >= 0;  // a touch control gets only the touches no UI takes
  if (hit < 0 || hit == e.ui_item) return false;
  const UiItem& own = items[size_t(e.ui_item)];
  // A tap on a control's own child (its caption, its icon) still operates the control.
  if (own.control && items[size_t(hit)].control == own.control) return false;
  // A higher index is drawn later and so lies on top; a hit on a lower one means nothing above
  // took the tap.
  return hit > e.ui_item;
}

float one_colour_share(const std::vector<uint8_t>& rgba) {
  const size_t pixels = rgba.size() / 4;
  if (pixels == 0) return 0.0f;
  // Sixteen levels for each of three channels make 4096 bins. The colour (200, 100, 50) shifts
  // down to 12, 6 and 3 and lands in bin 3171.
  std::vector<uint32_t> bins(4096, 0);
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* p = &rgba[i * 4];
    ++bins[(size_t(p[0] >> 4) << 8) | (size_t(p[1] >> 4) << 4) | size_t(p[2] >> 4)];
  }
  return float(*std::max_element(bins.begin(), bins.end())) / float(pixels);
}

namespace {
// The mean over the pixels of `of` (0..255 a pixel), as 0..1; 0 for no pixels.
template <class PerPixel>
float mean_of_pixels(const std::vector<uint8_t>& rgba, PerPixel of) {
  const size_t pixels = rgba.size() / 4;
  if (pixels == 0) return 0.0f;
  double sum = 0.0;
  for (size_t i = 0; i < pixels; ++i) sum += of(&rgba[i * 4]);
  return float(sum / (255.0 * double(pixels)));
}
}  // namespace

float mean_brightness(const std::vector<uint8_t>& rgba) {
  // The weights add up to 1, so white gives 255 and a mean of exactly 1.
  return mean_of_pixels(rgba, [](const uint8_t* p) { return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]; });
}

float mean_saturation(const std::vector<uint8_t>& rgba) {
  return mean_of_pixels(rgba, [](const uint8_t* p) {
    return double(std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}));
  });
}

std::optional<int> step_width(const std::vector<uint8_t>& rgba, int width, float least) {
  // At least one full row is needed; the division below drops an incomplete last row.
  if (width <= 0 || rgba.size() < size_t(width) * 4) return std::nullopt;
  const size_t rows = rgba.size() / 4 / size_t(width);
  std::vector<float> column(size_t(width), 0.0f);
  for (size_t y = 0; y < rows; ++y)
    for (size_t x = 0; x < size_t(width); ++x) {
      const uint8_t* p = &rgba[(y * size_t(width) + x) * 4];
      // Dividing by the row count while summing leaves each column with its mean brightness from 0
      // to 1.
      column[x] += float(0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / (255.0f * float(rows));
    }
  const auto [lo, hi] = std::minmax_element(column.begin(), column.end());
  const float span = *hi - *lo;
  if (span < least) return std::nullopt;
  // With a darkest column of 0.2 and a brightest of 0.8, only columns strictly between 0.26 and
  // 0.74 count, so 0.2, 0.2, 0.5, 0.8 gives 1.
  int between = 0;
  for (float c : column)
    if (c > *lo + 0.1f * span && c < *hi - 0.1f * span) ++between;
  return between;
}

}  // namespace bl::render
