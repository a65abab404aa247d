/*
 * Merges transformed copies of meshes into one and measures the extent of the result.
 */
#include "render/mesh/mesh_data.h"

#include <limits>

namespace bl::render {

void MeshData::append(const MeshData& other, const glm::mat4& m, const glm::vec4& tint) {
  // Taken before any vertex is added, so the other mesh's indices can be shifted past those
  // already here.
  const uint32_t base = uint32_t(vertices.size());
  // The inverse transpose keeps normals perpendicular under uneven scaling; it needs a transform
  // that can be inverted.
  const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(m)));
  // A mirroring transform (negative scale) turns the triangles inside out; swap two corners back.
  const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
  vertices.reserve(vertices.size() + other.vertices.size());
  for (const Vertex& v : other.vertices) {
    Vertex t = v;
    t.position = glm::vec3(m * glm::vec4(v.position, 1.0f));
    glm::vec3 n = normal_matrix * v.normal;
    float len = glm::length(n);
    // A normal too short to normalise becomes straight up instead of dividing by nearly zero.
    t.normal = len > 1e-8f ? n / len : glm::vec3(0, 1, 0);
    t.color = v.color * tint;
    vertices.push_back(t);
  }
  indices.reserve(indices.size() + other.indices.size());
  // Leftover indices that do not fill a triangle are dropped.
  for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    indices.push_back(base + other.indices[i]);
    indices.push_back(base + other.indices[mirrored ? i + 2 : i + 1]);
    indices.push_back(base + other.indices[mirrored ? i + 1 : i + 2]);
  }
}

void MeshData::bounds(glm::vec3& lo, glm::vec3& hi) const {
  if (vertices.empty()) {
    lo = hi = glm::vec3(0.0f);
    return;
  }
  // Starts inside out, so the first vertex sets both corners.
  lo = glm::vec3(std::numeric_limits<float>::max());
  hi = -lo;
  for (const Vertex& v : vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
}

}  // namespace bl::render
