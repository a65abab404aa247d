#pragma once
// Facts about the last frame drawn, computed from what the UI painter recorded and from the
// pixels: which interactive elements overlap, which texts leave the window, whether something
// drawn later would take a tap on an element, how much of a picture is one colour. Plain data in,
// plain answers out, so they are tested without a window.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "render/ui/sdk_overlays.h"
#include "render/ui/ui_layout.h"
#include "render/ui/ui_record.h"

namespace bl::render {

// Pairs of interactive elements whose drawn rectangles intersect (by more than half a pixel
// each way), the one drawn first first.
std::vector<std::pair<std::string, std::string>> overlapping_controls(const UiRecord& record);

// The texts that were laid out (partly) outside a window of that size.
std::vector<std::string> texts_outside(const UiRecord& record, glm::vec2 window);

// The texts whose middle lies inside `r`, in drawing order (what a panel or a box says).
std::vector<std::string> texts_inside(const UiRecord& record, const Rect& r);

// The number a whole text reads as ("27", "-3.5"), if it is one.
std::optional<double> read_number(const std::string& text);

// Whether a tap at the centre of `e` would go to something drawn above it instead: the same hit
// rules the pointer follows (overlays first, then the scene's UI topmost first; touch controls
// get only what no UI takes).
bool is_covered(const DrawnElement& e, const std::vector<UiItem>& items, const OverlayLayout& overlays);

// The share (0..1) of the pixels that have the picture's most common colour, colours compared
// at 4 bits a channel so that dithering and shading noise count as one colour.
float one_colour_share(const std::vector<uint8_t>& rgba);

// How bright the pixels are on average, 0 black .. 1 white (the luma of 8-bit sRGB values as
// stored); 0 for no pixels.
float mean_brightness(const std::vector<uint8_t>& rgba);

// How colourful the pixels are on average: each pixel's largest channel less its smallest, 0 grey
// (white, black, rock) .. 1 a pure hue; 0 for no pixels.
float mean_saturation(const std::vector<uint8_t>& rgba);

// How many pixels wide the change of brightness across a picture `width` pixels wide is: the
// columns (each averaged top to bottom) whose brightness lies more than a tenth of the way in from
// both the darkest and the brightest column's. A sharp shadow edge across it reads a pixel or two,
// a blurred or blocky one many. None when the columns differ by less than `least` (no edge there).
std::optional<int> step_width(const std::vector<uint8_t>& rgba, int width, float least = 0.05f);

}  // namespace bl::render
