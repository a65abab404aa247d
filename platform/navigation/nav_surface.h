#pragma once
// Walkable geometry for the walk-mesh bake: a box whose flat faces are floor (pavements,
// squares, bus-stop platforms). With `walkable` off the box only blocks (a kiosk, a low wall).
// Static BoxColliders of the scene count as blocking boxes too. The game does nothing with this
// component at run time; tools/navbake reads it from the scene file.
#include <glm/glm.hpp>

#include "platform/runtime/component.h"
#include "platform/runtime/reflect.h"

namespace bl {

class NavSurface : public Component {
  BL_COMPONENT(NavSurface)
 public:
  static void describe(auto& c) {
    c.field("size", &NavSurface::size).field("center", &NavSurface::center).field("walkable", &NavSurface::walkable);
  }
  glm::vec3 size{1.0f};
  glm::vec3 center{0.0f};
  bool walkable = true;
};

}  // namespace bl
