// The curves every lit pixel goes through: the shaders' fast sRGB forms against the exact curves,
// the tone map's shape, the inverse the sky's colours are worked out with, and Fresnel's limits.
#include <gtest/gtest.h>

#include "render/look/frame_light.h"
#include "render/look/light_curves.h"
#include "render/look/surface_look.h"

namespace bl::render {
namespace {

TEST(LightCurves, FastSrgbFormsFollowTheExactCurvesAndRoundTrip) {
  float worst_decode = 0.0f, worst_encode = 0.0f, worst_trip = 0.0f;
  for (int i = 0; i <= 1000; ++i) {
    float c = float(i) / 1000.0f;
    worst_decode = std::max(worst_decode, std::abs(srgb_to_linear(c) - srgb_to_linear_exact(c)));
    worst_encode = std::max(worst_encode, std::abs(linear_to_srgb(c) - linear_to_srgb_exact(c)));
    worst_trip = std::max(worst_trip, std::abs(linear_to_srgb(srgb_to_linear(c)) - c));
    EXPECT_NEAR(linear_to_srgb_exact(srgb_to_linear_exact(c)), c, 1e-5f);
  }
  // Well under an 8-bit step (0.0039), the darks included: a night must not sink into black.
  EXPECT_LT(worst_decode, 0.001f);
  EXPECT_LT(worst_encode, 0.002f);
  EXPECT_LT(worst_trip, 0.002f);
  // The ends stay the ends: black stays black, white white, and nothing leaves [0, 1].
  EXPECT_NEAR(linear_to_srgb(0.0f), 0.0f, 1e-6f);
  EXPECT_NEAR(linear_to_srgb(1.0f), 1.0f, 2e-3f);
  EXPECT_NEAR(srgb_to_linear(1.0f), 1.0f, 2e-3f);
  EXPECT_EQ(linear_to_srgb(5.0f), linear_to_srgb(1.0f));
  EXPECT_EQ(srgb_to_linear(-1.0f), 0.0f);
}

TEST(LightCurves, ToneMapRisesStaysBoundedAndInverts) {
  float last = -1.0f;
  for (float x = 0.0f; x < 200.0f; x += x < 4.0f ? 0.01f : 1.0f) {
    float y = tone_map(x);
    EXPECT_GT(y, last) << "at " << x;
    EXPECT_LT(y, kToneMapCeiling) << "at " << x;
    last = y;
  }
  EXPECT_EQ(tone_map(0.0f), 0.0f);
  EXPECT_EQ(tone_map(-3.0f), 0.0f);
  EXPECT_GT(tone_map(1e6f), 1.0f) << "the brightest light reaches full white";
  // Mid grey stays a mid tone: the curve is no brightness knob.
  EXPECT_NEAR(tone_map(0.18f), 0.18f, 0.1f);
  for (float y : {0.0f, 0.02f, 0.18f, 0.5f, 0.9f, 0.99f}) EXPECT_NEAR(tone_map(inverse_tone_map(y)), y, 1e-4f) << y;
}

TEST(LightCurves, ToneMappedColoursKeepTheirHueAndStayOnScreen) {
  // A dim bluish shade keeps its channels' proportions: the toe must not turn it navy.
  glm::vec3 shade(0.02f, 0.022f, 0.03f), mapped = tone_map(shade);
  EXPECT_NEAR(mapped.b / mapped.r, shade.b / shade.r, 1e-4f);
  EXPECT_NEAR(tone_map(glm::vec3(0.3f)).g, tone_map(0.3f), 1e-6f) << "grey maps as the curve";
  for (glm::vec3 c : {glm::vec3(50.0f, 0.5f, 0.2f), glm::vec3(0.0f, 0.0f, 9.0f), glm::vec3(1e4f), glm::vec3(-1.0f, 2.0f, 0.0f)}) {
    glm::vec3 m = tone_map(c);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(m[i], 0.0f);
      EXPECT_LE(m[i], 1.0f);
    }
  }
  // A bright red lamp stays red but turns whiter the brighter it is.
  glm::vec3 lamp = tone_map(glm::vec3(4.0f, 0.05f, 0.03f)), brighter = tone_map(glm::vec3(40.0f, 0.5f, 0.3f));
  EXPECT_GT(lamp.r, lamp.g * 2.0f);
  EXPECT_GT(brighter.g, lamp.g);
}

TEST(LightCurves, SkyColoursShowAsAuthoredAfterExposureAndToneMap) {
  for (glm::vec3 c : {glm::vec3(0.2f, 0.45f, 0.85f), glm::vec3(0.01f, 0.02f, 0.07f), glm::vec3(0.72f, 0.83f, 0.95f)}) {
    glm::vec3 shown = linear_to_srgb(tone_map(scene_light_for_display(c, kExposure) * kExposure));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(shown[i], c[i], 0.006f) << i;
  }
}

TEST(LightCurves, FresnelGoesFromHeadOnReflectanceToAMirrorAtGrazing) {
  for (float f0 : {0.02f, 0.04f, 0.5f}) {
    EXPECT_FLOAT_EQ(fresnel(1.0f, f0), f0);
    EXPECT_FLOAT_EQ(fresnel(0.0f, f0), 1.0f);
    EXPECT_FLOAT_EQ(fresnel(-0.5f, f0), 1.0f) << "a back face seen edge on";
    float last = 2.0f;
    for (float c = 0.0f; c <= 1.0f; c += 0.05f) {
      EXPECT_LE(fresnel(c, f0), last);
      last = fresnel(c, f0);
    }
  }
}

TEST(SurfaceLook, GlassAndWaterMirrorTheSkyRoadsGetWetTracksWear) {
  struct Case {
    const char* material;
    bool reflects, paved;
    bool worn = false;
  } cases[] = {
      {"Glass", true, false},
      {"models/bus_coach.glb/Glass", true, false},
      {"models/facade_window.glb/Window", true, false},
      {"models/bus_coach.glb/Fibreglass", false, false},
      {"Building_Windows", false, false},  // a whole facade's texture
      {"Window_Lit", false, false},
      {"Water", true, false},
      {"Road", false, true},
      {"Road_Marking", false, true},
      {"Asphalt", false, true},
      {"Grass", false, false},
      {"Track", false, false, true},
      {"Terrain", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    SurfaceLook look = surface_look(c.material);
    EXPECT_EQ(look.reflectance > 0.0f, c.reflects) << c.material;
    EXPECT_EQ(look.paved, c.paved) << c.material;
    EXPECT_EQ(look.worn, c.worn) << c.material;
  }
}

TEST(FrameLight, TheSkyLightsFromAboveTheGroundFromBelowAndNightIsDarker) {
  glm::vec3 ambient(0.4f, 0.4f, 0.45f), sun(1.0f);
  FrameLight day = frame_light(day_sky(), ambient, 1.0f, sun);
  FrameLight night = frame_light(night_sky(), ambient, 0.35f, glm::vec3(0.0f));
  auto sum = [](glm::vec3 c) { return c.r + c.g + c.b; };
  EXPECT_GT(sum(day.ambient_up), sum(day.ambient_down));
  EXPECT_GT(day.ambient_up.b, day.ambient_up.r) << "a blue sky lights blue";
  EXPECT_LT(sum(night.ambient_up), sum(day.ambient_up) * 0.5f);
  EXPECT_GT(sum(day.sun_disc), 0.0f);
  EXPECT_EQ(sum(night.sun_disc), 0.0f);
  EXPECT_EQ(sum(frame_light(rain_sky(), ambient, 0.7f, sun).sun_disc), 0.0f) << "no disc behind the rain's clouds";
}

}  // namespace
}  // namespace bl::render
