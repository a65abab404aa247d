// The countryside's hills are scenery over flat ground (nothing collides with them): no drawn slope
// may rise where a bus drives, or it would drive through the hillside. Every level's lane, with a
// bus's half-width and some to spare either side, stays where each hill's height field lies at or
// below the ground; and the hills are really there (tall, sunk out of sight at their rims).
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>

#include "autopilot/route.h"
#include "platform/runtime/asset_paths.h"

namespace bl {
namespace {

struct HillField {
  std::string name;
  glm::vec3 corner{0.0f};
  int columns = 0, rows = 0;
  float cell = 1.0f;
  std::vector<float> heights;

  // The drawn height at a world point (the field's triangles, bilinear near enough), or none
  // outside it.
  std::optional<float> at(float x, float z) const {
    const float u = (x - corner.x) / cell, v = (z - corner.z) / cell;
    if (u < 0 || v < 0 || u > float(columns - 1) || v > float(rows - 1)) return std::nullopt;
    const int c = std::min(int(u), columns - 2), r = std::min(int(v), rows - 2);
    const float fu = u - float(c), fv = v - float(r);
    auto h = [&](int cc, int rr) { return heights[size_t(rr) * size_t(columns) + size_t(cc)] + corner.y; };
    return (h(c, r) * (1 - fu) + h(c + 1, r) * fu) * (1 - fv) + (h(c, r + 1) * (1 - fu) + h(c + 1, r + 1) * fu) * fv;
  }
};

std::vector<HillField> offroad_hills() {
  std::ifstream in(default_scenes_dir() / "Bus_Offroad.json");
  const nlohmann::json scene = nlohmann::json::parse(in);
  std::vector<HillField> out;
  // Positions add up the tree; a turned object would need more than that, and none holds a hill.
  std::function<void(const nlohmann::json&, glm::vec3, bool)> walk = [&](const nlohmann::json& o, glm::vec3 parent,
                                                                         bool turned) {
    glm::vec3 p = parent;
    if (o.contains("position")) p += glm::vec3(o["position"][0], o["position"][1], o["position"][2]);
    if (o.contains("rotation"))
      for (int k = 0; k < 3; ++k) turned = turned || float(o["rotation"][size_t(k)]) != 0.0f;
    for (const auto& c : o.value("components", nlohmann::json::array())) {
      const std::string mesh = c.value("mesh", "");
      if (c.value("type", "") != "MeshRenderer" || !mesh.ends_with(".terrain")) continue;
      EXPECT_FALSE(turned) << mesh;
      std::ifstream t(assets_dir() / "meshes" / mesh);
      const nlohmann::json j = nlohmann::json::parse(t);
      HillField f{o.value("name", ""), p, j["columns"], j["rows"], j["cellSize"], j["heights"].get<std::vector<float>>()};
      EXPECT_EQ(f.heights.size(), size_t(f.columns) * size_t(f.rows)) << mesh;
      out.push_back(std::move(f));
    }
    for (const auto& c : o.value("children", nlohmann::json::array())) walk(c, p, turned);
  };
  for (const auto& o : scene["objects"]) walk(o, glm::vec3(0.0f), false);
  return out;
}

TEST(OffroadHills, NoHillsideRisesWhereABusDrives) {
  const std::vector<HillField> hills = offroad_hills();
  ASSERT_EQ(hills.size(), 6u);
  for (const HillField& h : hills) {
    SCOPED_TRACE(h.name);
    EXPECT_GT(*std::max_element(h.heights.begin(), h.heights.end()), 10.0f);
    // The rim is below the ground's top, so the field meets it without a seam.
    for (int c = 0; c < h.columns; ++c) EXPECT_LT(h.heights[size_t(c)], 0.0f);
  }
  std::string error;
  const std::vector<autopilot::Route> routes = autopilot::load_routes(default_scenes_dir() / "Bus_Offroad.routes.json", error);
  ASSERT_EQ(routes.size(), 10u) << error;
  for (const autopilot::Route& route : routes) {
    SCOPED_TRACE(route.name);
    for (float d = 0.0f; d <= route.length(); d += 1.0f) {
      const glm::vec3 p = route.point_at(d), dir = route.direction_at(d);
      const glm::vec3 side = glm::normalize(glm::vec3(dir.z, 0.0f, -dir.x));
      for (float across : {-2.5f, 0.0f, 2.5f}) {  // a bus is 2.5 m wide: half of it and as much again
        const glm::vec3 q = p + side * across;
        for (const HillField& h : hills) {
          const std::optional<float> y = h.at(q.x, q.z);
          if (y) ASSERT_LE(*y, 0.0f) << h.name << " at " << d << " m, " << across << " m across";
        }
      }
    }
  }
}

}  // namespace
}  // namespace bl
