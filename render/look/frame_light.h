#pragma once
// The light a frame is drawn in, worked out once a frame from the sky's look, the scene's ambient
// and the sun: what the lit and sky shaders read. All colours are linear scene light.
#include <glm/glm.hpp>

#include "render/scene/sky_look.h"

namespace bl::render {

struct FrameLight {
  float exposure = 1.0f;
  // The hemisphere: light from the sky onto what faces up, the ground's bounce onto what faces down.
  glm::vec3 ambient_up{0.0f}, ambient_down{0.0f};
  // The sky's gradient and clouds such that, exposed and tone mapped, they show as the look's colours.
  glm::vec3 sky_top{0.0f}, sky_horizon{0.0f}, sky_ground{0.0f}, cloud{0.0f};
  glm::vec3 sun_disc{0.0f};  // the disc's light; zero when the look shows no sun or there is none
};

// `ambient` is the scene's ambient as authored (a display colour, the day's is a mid grey),
// `sky_light` how bright this weather's sky is against the day's (0..1), `sun` the sun's colour
// times its intensity (zero without a sun).
FrameLight frame_light(const SkyLook& look, glm::vec3 ambient, float sky_light, glm::vec3 sun);

// The exposure every frame is drawn at: the day's lit surfaces land in the tone map's middle.
constexpr float kExposure = 1.15f;

}  // namespace bl::render
