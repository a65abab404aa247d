#pragma once
// What a surface does with the light besides its colour, told by its material's name the way a
// sky's look is: glass and water mirror the sky, paved roads get wet in the rain. A model's
// material is `models/FILE.glb/MATERIAL`; only the part after the last slash counts.
#include <string>

namespace bl::render {

struct SurfaceLook {
  float reflectance = 0.0f;  // head-on share of the sky it mirrors (Fresnel's f0); 0: none
  bool paved = false;        // asphalt: darker, with a sheen of sky and lamps, when it rains
  bool worn = false;         // a track over the countryside's ground: dirt down its middle
};

SurfaceLook surface_look(const std::string& material_name);

// How much a paved road mirrors once it is wet: more than dry asphalt, less than glass.
constexpr float kWetRoadReflectance = 0.05f;

}  // namespace bl::render
