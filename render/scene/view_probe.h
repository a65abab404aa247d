#pragma once
// Questions about what a view shows, asked of the view the renderer drew: how much of a box lies
// inside the picture. Plain math, so it is tested without a window.
#include <glm/glm.hpp>

#include "render/scene/view.h"

namespace bl::render {

// The world box [lo, hi] as a share (0..1) of its volume that lies inside the view's frustum for
// a picture of that aspect ratio: in front of the camera, between its near and far planes, and
// within the picture's edges.
float on_screen_fraction(const View& view, float aspect, glm::vec3 lo, glm::vec3 hi);

}  // namespace bl::render
