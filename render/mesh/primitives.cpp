#include "render/mesh/primitives.h"

#include <glm/gtc/constants.hpp>

namespace bl::render {
namespace {

// A quad from its centre, half extents along u and v, with u x v the outward normal.
void add_quad(MeshData& m, glm::vec3 center, glm::vec3 u, glm::vec3 v) {
  const glm::vec3 n = glm::normalize(glm::cross(u, v));
  const uint32_t base = uint32_t(m.vertices.size());
  m.vertices.push_back({center - u - v, n, {0, 0}});
  m.vertices.push_back({center + u - v, n, {1, 0}});
  m.vertices.push_back({center + u + v, n, {1, 1}});
  m.vertices.push_back({center - u + v, n, {0, 1}});
  m.triangle(base, 0, 1, 2);
  m.triangle(base, 0, 2, 3);
}

glm::vec3 ring_point(int i, int segments, float radius, float y) {
  float a = glm::two_pi<float>() * float(i) / float(segments);
  return {radius * std::cos(a), y, radius * std::sin(a)};
}

// A flat disc at height y facing up (up = true) or down.
void add_disc(MeshData& m, int segments, float radius, float y, bool up) {
  const glm::vec3 n(0, up ? 1.0f : -1.0f, 0);
  const uint32_t center = uint32_t(m.vertices.size());
  m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
  for (int i = 0; i <= segments; ++i) {
    glm::vec3 p = ring_point(i, segments, radius, y);
    m.vertices.push_back({p, n, {0.5f + p.x / (2 * radius), 0.5f + p.z / (2 * radius)}});
  }
  for (int i = 0; i < segments; ++i) {
    uint32_t a = center + 1 + uint32_t(i), b = a + 1;
    if (up) m.indices.insert(m.indices.end(), {center, b, a});
    else m.indices.insert(m.indices.end(), {center, a, b});
  }
}

// The rings of a surface of revolution, from the top down: (radius, y, normal radial part, normal y).
struct RingSpec {
  float radius, y, n_radial, n_y;
  float v;
};

void add_revolution(MeshData& m, const std::vector<RingSpec>& rings, int segments) {
  const uint32_t base = uint32_t(m.vertices.size());
  for (const RingSpec& r : rings) {
    for (int i = 0; i <= segments; ++i) {
      float a = glm::two_pi<float>() * float(i) / float(segments);
      glm::vec3 n = glm::normalize(glm::vec3(r.n_radial * std::cos(a), r.n_y, r.n_radial * std::sin(a)));
      m.vertices.push_back({{r.radius * std::cos(a), r.y, r.radius * std::sin(a)}, n, {float(i) / float(segments), r.v}});
    }
  }
  const uint32_t stride = uint32_t(segments + 1);
  for (size_t j = 0; j + 1 < rings.size(); ++j) {
    for (int i = 0; i < segments; ++i) {
      uint32_t top = uint32_t(j) * stride + uint32_t(i), bottom = top + stride;
      // Bottom i, top i, top i+1 and bottom i+1 wind outwards.
      if (rings[j].radius > 0.0f) m.triangle(base, bottom, top, top + 1);
      if (rings[j + 1].radius > 0.0f) m.triangle(base, bottom, top + 1, bottom + 1);
    }
  }
}

}  // namespace

MeshData make_box() {
  MeshData m;
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const glm::vec3& n : normals) {
    glm::vec3 v = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::vec3 u = glm::cross(v, n);  // so that u x v = n
    add_quad(m, n * 0.5f, u * 0.5f, v * 0.5f);
  }
  return m;
}

MeshData make_cylinder(int segments) {
  MeshData m;
  add_revolution(m, {{0.5f, 0.5f, 1, 0, 1}, {0.5f, -0.5f, 1, 0, 0}}, segments);
  add_disc(m, segments, 0.5f, 0.5f, true);
  add_disc(m, segments, 0.5f, -0.5f, false);
  return m;
}

MeshData make_cone(int segments) {
  MeshData m;
  // Side normals lean up by the slope: radius 0.5 over height 1.
  add_revolution(m, {{0.0f, 0.5f, 1, 0.5f, 1}, {0.5f, -0.5f, 1, 0.5f, 0}}, segments);
  add_disc(m, segments, 0.5f, -0.5f, false);
  return m;
}

MeshData make_sphere(int segments, int rings) {
  MeshData m;
  std::vector<RingSpec> def;
  for (int j = 0; j <= rings; ++j) {
    float phi = glm::pi<float>() * float(j) / float(rings);
    float s = std::sin(phi), c = std::cos(phi);
    def.push_back({0.5f * (j == 0 || j == rings ? 0.0f : s), 0.5f * c, s, c, 1.0f - float(j) / float(rings)});
  }
  add_revolution(m, def, segments);
  return m;
}

MeshData make_plane() {
  MeshData m;
  add_quad(m, {0, 0, 0}, {0, 0, 0.5f}, {0.5f, 0, 0});  // (0,0,1) x (1,0,0) = up
  return m;
}

MeshData make_capsule(int segments, int cap_rings) {
  MeshData m;
  const float r = 0.25f, half = 0.5f - r;  // straight part from -half to +half
  std::vector<RingSpec> def;
  for (int j = 0; j <= cap_rings; ++j) {  // top cap, pole to equator
    float phi = glm::half_pi<float>() * float(j) / float(cap_rings);
    def.push_back({j == 0 ? 0.0f : r * std::sin(phi), half + r * std::cos(phi), std::sin(phi), std::cos(phi), 0});
  }
  for (int j = 0; j <= cap_rings; ++j) {  // bottom cap, equator to pole
    float phi = glm::half_pi<float>() + glm::half_pi<float>() * float(j) / float(cap_rings);
    def.push_back({j == cap_rings ? 0.0f : r * std::sin(phi), -half + r * std::cos(phi), std::sin(phi), std::cos(phi), 0});
  }
  for (size_t j = 0; j < def.size(); ++j) def[j].v = 1.0f - float(j) / float(def.size() - 1);
  add_revolution(m, def, segments);
  return m;
}

std::optional<MeshData> make_primitive(std::string_view name) {
  if (name == "box" || name == "cube") return make_box();
  if (name == "cylinder") return make_cylinder();
  if (name == "cone") return make_cone();
  if (name == "sphere") return make_sphere();
  if (name == "plane" || name == "quad") return make_plane();
  if (name == "capsule") return make_capsule();
  return std::nullopt;
}

}  // namespace bl::render
