#pragma once
// How a sky material looks: gradient colours, sun disc and stars. What the material says of
// itself (its "sky" in the materials files, read with the materials) comes first; what it leaves
// out, its name picks: the day, night or rain look.
#include <glm/glm.hpp>

#include "platform/graphics/graphics.h"

namespace bl::render {

struct SkyLook {
  glm::vec3 top{0.22f, 0.45f, 0.85f};
  glm::vec3 horizon{0.7f, 0.82f, 0.95f};
  glm::vec3 ground{0.35f, 0.36f, 0.34f};
  bool sun = true;
  bool stars = false;
};

SkyLook day_sky();
SkyLook night_sky();
SkyLook rain_sky();

SkyLook sky_look(const Material& material);

}  // namespace bl::render
