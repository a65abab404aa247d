#pragma once
// Where a box can sit on screen without hiding the controls: for the debug overlay, which is
// read, never tapped, and must not lie over anything the player taps.
#include <vector>

#include <glm/glm.hpp>

#include "render/ui/ui_layout.h"

namespace bl::render {

// The first spot for a box of `size` inside the window, scanning from the top left along rows,
// that covers none of `keep_clear` and, if it can, none of `rather_clear` either; where every spot
// covers some of `keep_clear`, the one covering the least of it.
Rect clear_spot(glm::vec2 size, glm::vec2 window, const std::vector<Rect>& keep_clear,
                const std::vector<Rect>& rather_clear);

}  // namespace bl::render
