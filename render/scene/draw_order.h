#pragma once
// Which far things a view leaves out, and in which order it draws the rest. On a software
// rasteriser every fragment shaded is paid for, so opaque draws go near to far (the depth test
// then rejects what lies behind before it is shaded), and small repeated props are not drawn
// beyond their draw distance, where they would be a few pixels over the wall they stand on.
#include <glm/glm.hpp>

#include <cstddef>
#include <vector>

namespace bl::render {

// Whether a mesh whose bounding sphere is (centre, radius) lies wholly beyond `draw_distance`
// metres of the eye; a draw distance of 0 or less never cuts.
bool beyond_draw_distance(glm::vec3 eye, glm::vec3 centre, float radius, float draw_distance);

// Where a prop starts to dissolve (an ordered dither, no blending) before its draw distance, so
// it does not pop in whole as the view comes near.
constexpr float kDissolveShare = 0.2f;  // the last fifth of the draw distance

// A box (world bounds) in the opaque order.
struct OrderedBox {
  glm::vec3 lo, hi;
};

// A ground layer (grass, asphalt, lines, the ground's slab) lies under everything else: no taller
// than this, or than this share of its length, and below the eye.
constexpr float kFlatHeight = 0.3f;
constexpr float kFlatShare = 0.01f;

// The order to draw opaque boxes in, as indices: everything standing up near to far (by the
// distance from the eye to the box), then the ground layers from the top one down, since from
// above the ground each covers the ones below it and nothing is under them.
std::vector<size_t> opaque_order(const std::vector<OrderedBox>& boxes, glm::vec3 eye);

}  // namespace bl::render
