#pragma once
// A level's route as the autopilot knows it: the lane polyline, the stops and the finish, read
// from the routes file the scene generator writes beside each driving scene.
#include <glm/glm.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bl::autopilot {

struct Route {
  std::string name;
  std::vector<glm::vec3> lane;
  std::vector<glm::vec3> stops;
  glm::vec3 finish{0.0f};

  float length() const;
  // Distance along the lane of the point on it nearest to `p` (searching forward from `hint`).
  float project(glm::vec3 p, float hint) const;
  glm::vec3 point_at(float distance) const;
  glm::vec3 direction_at(float distance) const;
  // How sharply the lane turns within the next `ahead` metres, in degrees (0 straight).
  float turn_ahead(float distance, float ahead) const;
  // Whether the lane keeps its heading (within a few degrees) all the way from `distance` to
  // `distance + ahead`: no corner in between, not even one that a later bend turns back.
  bool straight_for(float distance, float ahead) const;
};

// Reads every level's route of a scene ("<scenes>/<Scene>.routes.json"); empty with an error text on failure.
// The city's file also has the free drive's route, from the parked buses to the depot's finish: `free`
// receives it when given and present.
std::vector<Route> load_routes(const std::filesystem::path& file, std::string& error,
                               std::optional<Route>* free = nullptr);

}  // namespace bl::autopilot
