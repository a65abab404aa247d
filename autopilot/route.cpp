/*
 * Measures everything along a route's lane as metres from its first point, by walking the polyline
 * segment by segment. A position is projected to such a distance, and the distance is turned back
 * into a point, a heading or a measure of the bends ahead; the heading checks all rest on the
 * point lookup. Routes are filled from a JSON file, and nothing is cached between calls.
 */
#include "autopilot/route.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

namespace bl::autopilot {

float Route::length() const {
  float total = 0;
  for (size_t i = 1; i < lane.size(); ++i) total += glm::distance(lane[i - 1], lane[i]);
  return total;
}

// Tries the nearest point of each segment and keeps the closest one allowed; if none qualifies, as
// with a lane of fewer than two points, the hint comes back unchanged.
float Route::project(glm::vec3 p, float hint) const {
  float best = hint, best_d2 = std::numeric_limits<float>::max(), walked = 0;
  for (size_t i = 1; i < lane.size(); ++i) {
    glm::vec3 a = lane[i - 1], b = lane[i], ab = b - a;
    float seg = glm::length(ab);
    if (seg > 0) {
      float t = std::clamp(glm::dot(p - a, ab) / (seg * seg), 0.0f, 1.0f);
      glm::vec3 q = a + ab * t;
      float d2 = glm::dot(p - q, p - q);
      float along = walked + t * seg;
      // Never jump far back along the route where it passes near itself.
      if (d2 < best_d2 && along >= hint - 30.0f) {
        best_d2 = d2;
        best = along;
      }
    }
    walked += seg;
  }
  return best;
}

// Uses up the distance segment by segment: with segments of 10 m and 5 m, 12 leaves 2 m in the
// second, so t is 0.4. Distances outside the lane clamp to its ends.
glm::vec3 Route::point_at(float distance) const {
  float d = std::max(0.0f, distance);
  for (size_t i = 1; i < lane.size(); ++i) {
    float seg = glm::distance(lane[i - 1], lane[i]);
    if (d <= seg || i + 1 == lane.size()) {
      float t = seg > 0 ? std::min(d / seg, 1.0f) : 0.0f;
      return glm::mix(lane[i - 1], lane[i], t);
    }
    d -= seg;
  }
  return lane.empty() ? glm::vec3(0) : lane.back();
}

glm::vec3 Route::direction_at(float distance) const {
  glm::vec3 a = point_at(distance), b = point_at(distance + 1.0f);
  glm::vec3 d = b - a;
  // At the lane's end both samples coincide, so the heading is taken from the metre behind
  // instead.
  if (glm::length(d) < 1e-4f) d = point_at(distance) - point_at(distance - 1.0f);
  return glm::length(d) > 1e-4f ? glm::normalize(d) : glm::vec3(0, 0, 1);
}

float Route::turn_ahead(float distance, float ahead) const {
  glm::vec3 now = direction_at(distance), later = direction_at(distance + ahead);
  // Rounding can push the dot product just past 1, where acos gives NaN.
  float c = std::clamp(glm::dot(now, later), -1.0f, 1.0f);
  return glm::degrees(std::acos(c));
}

bool Route::straight_for(float distance, float ahead) const {
  constexpr float kStep = 4.0f, kMaxDegrees = 3.0f;
  const glm::vec3 now = direction_at(distance);
  // Running one step over while capping d tests the exact end too: 10 m ahead is sampled at 4, 8
  // and 10.
  for (float d = kStep; d < ahead + kStep; d += kStep)
    if (glm::dot(now, direction_at(distance + std::min(d, ahead))) < std::cos(glm::radians(kMaxDegrees))) return false;
  return true;
}

std::vector<Route> load_routes(const std::filesystem::path& file, std::string& error, std::optional<Route>* free) {
  std::ifstream in(file);
  if (!in) {
    error = file.string() + ": cannot read the routes";
    return {};
  }
  // With exceptions off, malformed JSON gives a discarded value, which the next check turns into
  // an error text.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.contains("levels")) {
    error = file.string() + ": not a routes file";
    return {};
  }
  auto vec = [](const nlohmann::json& a) { return glm::vec3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>()); };
  auto route = [&](const nlohmann::json& l) {
    Route r;
    r.name = l.value("name", "");
    for (auto& p : l["lane"]) r.lane.push_back(vec(p));
    for (auto& p : l["stops"]) r.stops.push_back(vec(p));
    r.finish = vec(l["finish"]);
    return r;
  };
  std::vector<Route> routes;
  for (auto& l : j["levels"]) routes.push_back(route(l));
  if (free && j.contains("free")) *free = route(j["free"]);
  return routes;
}

}  // namespace bl::autopilot
