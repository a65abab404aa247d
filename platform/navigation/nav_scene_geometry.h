#pragma once
// The walkable geometry of a scene for the bake: every NavSurface box (floor, or a blocking box
// when not walkable) and every static BoxCollider as a blocking box, unless the same object has
// a walkable NavSurface (the ground's own collider). Objects count whether active or not: a
// driving scene's level roots are all inactive in the file, and each is walked on in its turn.
#include "platform/navigation/nav_bake.h"
#include "platform/runtime/scene.h"

namespace bl::nav {

struct SceneGeometry {
  BakeGeometry geometry;
  int surfaces = 0;   // NavSurface components found (no walk mesh is baked without one)
  int obstacles = 0;  // blocking boxes
};

SceneGeometry collect_walk_geometry(const Scene& scene);

}  // namespace bl::nav
