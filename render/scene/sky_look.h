#pragma once
// How a sky material looks: gradient colours, sun disc, stars and clouds. What the material says
// of itself (its "sky" in the materials files, read with the materials) comes first; what it
// leaves out, its name picks: the day, night or rain look. Colours are as they show on screen.
#include <glm/glm.hpp>

#include "platform/graphics/graphics.h"

namespace bl::render {

struct SkyLook {
  glm::vec3 top{0.22f, 0.45f, 0.85f};
  glm::vec3 horizon{0.7f, 0.82f, 0.95f};
  glm::vec3 ground{0.35f, 0.36f, 0.34f};
  bool sun = true;
  bool stars = false;
  // Scattered fair-weather clouds by day, a thin dark veil at night, a low grey deck in the rain.
  glm::vec3 cloud{0.96f, 0.97f, 1.0f};
  float cloud_cover = 0.4f;  // 0 a clear sky .. 1 overcast
};

SkyLook day_sky();
SkyLook night_sky();
SkyLook rain_sky();

SkyLook sky_look(const Material& material);

}  // namespace bl::render
