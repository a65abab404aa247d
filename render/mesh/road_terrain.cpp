/*
 * Builds indexed meshes from level data: a road becomes a strip with two vertices per point, a
 * terrain a grid with one vertex per height sample. Both place the vertices first and then join
 * neighbours by index arithmetic, wound so that the triangles face up.
 */
#include "render/mesh/road_terrain.h"

#include <algorithm>

namespace bl::render {

MeshData make_road(const RoadSpec& def) {
  std::vector<glm::vec3> pts;
  // Points closer than 0.1 mm to the last one kept are dropped, because a segment without length
  // has no direction.
  for (const glm::vec3& p : def.points)
    if (pts.empty() || glm::length(p - pts.back()) > 1e-4f) pts.push_back(p);
  MeshData m;
  if (pts.size() < 2) return m;
  const float half = def.width * 0.5f;
  const float repeat = def.metres_per_repeat > 0 ? def.metres_per_repeat : 10.0f;
  auto side_of = [](glm::vec3 dir) {
    glm::vec3 flat(dir.x, 0, dir.z);
    float l = glm::length(flat);
    // A vertical segment has no heading on the ground, so +z stands in for it.
    flat = l > 1e-6f ? flat / l : glm::vec3(0, 0, 1);
    return glm::cross(glm::vec3(0, 1, 0), flat);  // to the right of the driving direction
  };
  float along = 0.0f;
  for (size_t i = 0; i < pts.size(); ++i) {
    glm::vec3 in = i > 0 ? pts[i] - pts[i - 1] : pts[1] - pts[0];
    glm::vec3 out = i + 1 < pts.size() ? pts[i + 1] - pts[i] : in;
    glm::vec3 s_in = side_of(in), s_out = side_of(out);
    glm::vec3 side = s_in + s_out;
    float l = glm::length(side);
    // On a full reversal the two sides cancel out, and the outgoing one is used.
    side = l > 1e-6f ? side / l : s_out;
    // Mitre: keep the road's width across a bend, but cap it at sharp corners.
    float cos_half = std::max(glm::dot(side, s_out), 0.35f);
    // At width 7 and a 90 degree bend the offset is 3.5 / 0.707, about 4.95. The floor of 0.35
    // limits it to 10.
    glm::vec3 offset = side * (half / cos_half);
    if (i > 0) along += glm::length(pts[i] - pts[i - 1]);
    float v = along / repeat;
    m.vertices.push_back({pts[i] - offset, {0, 1, 0}, {0, v}});
    m.vertices.push_back({pts[i] + offset, {0, 1, 0}, {1, v}});
  }
  for (uint32_t i = 0; i + 1 < uint32_t(pts.size()); ++i) {
    uint32_t l0 = 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
    m.indices.insert(m.indices.end(), {l0, l1, r1, l0, r1, r0});
  }
  return m;
}

MeshData make_terrain(const TerrainSpec& t) {
  MeshData m;
  if (t.columns < 2 || t.rows < 2 || t.heights.size() != size_t(t.columns) * size_t(t.rows)) return m;
  // Clamping lets the normals below ask for neighbours beyond the border.
  auto h = [&](int x, int z) {
    x = std::clamp(x, 0, t.columns - 1);
    z = std::clamp(z, 0, t.rows - 1);
    return t.heights[size_t(z) * size_t(t.columns) + size_t(x)];
  };
  const float c = t.cell_size, repeat = t.metres_per_repeat > 0 ? t.metres_per_repeat : 10.0f;
  for (int z = 0; z < t.rows; ++z) {
    for (int x = 0; x < t.columns; ++x) {
      // The slope across both neighbours, negated, leans the normal downhill: a rise of 2 over two
      // 4 m cells gives x = -0.25 before normalizing.
      glm::vec3 n(-(h(x + 1, z) - h(x - 1, z)) / (2 * c), 1.0f, -(h(x, z + 1) - h(x, z - 1)) / (2 * c));
      m.vertices.push_back({{x * c, h(x, z), z * c}, glm::normalize(n), {x * c / repeat, z * c / repeat}});
    }
  }
  const uint32_t cols = uint32_t(t.columns);
  for (uint32_t z = 0; z + 1 < uint32_t(t.rows); ++z) {
    for (uint32_t x = 0; x + 1 < cols; ++x) {
      uint32_t a = z * cols + x, b = a + cols, cc = b + 1, d = a + 1;
      m.indices.insert(m.indices.end(), {a, b, cc, a, cc, d});
    }
  }
  return m;
}

}  // namespace bl::render
