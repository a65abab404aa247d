#pragma once
// The camera the player sees through. The renderer draws it and traffic keeps out of its sight,
// so both ask here: the active camera of the highest depth (the first in scene order on a tie),
// except that the vehicle camera, while it is on, wins over every camera of its own depth or
// less (its own Camera lends it lens and depth; without one, depth 0). A cut-scene or the door
// camera has a higher depth and takes over.
#include <optional>

#include "platform/graphics/graphics.h"

namespace bl {

class SceneObject;
class VehicleCamera;

struct ViewCamera {
  SceneObject* object = nullptr;         // where it looks from: its position and rotation
  Lens lens;
  VehicleCamera* vehicle = nullptr;      // set when it is the vehicle camera
};

// Nothing when no camera is on.
std::optional<ViewCamera> view_camera();

}  // namespace bl
