#pragma once
// Navigation as game components see it: the active scene's walk mesh and its nearest-point
// query. Agents are NavAgent components (nav_agent.h).
#include <glm/glm.hpp>

#include "platform/navigation/nav_mesh.h"

namespace bl::nav {

// The walk mesh of the active scene, loaded from "<Scene>.nav" beside the scene file the first
// time it is needed after the scene loads; null when the scene has none.
NavMesh* active_mesh();

// The navigable point nearest to `p` within `max_distance`, on polygons whose area flags meet
// `area_mask`. False (and `hit` untouched) when there is no mesh or no such point.
bool sample_position(glm::vec3 p, float max_distance, int area_mask, glm::vec3& hit);

}  // namespace bl::nav
