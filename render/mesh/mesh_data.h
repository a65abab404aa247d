#pragma once
// A mesh on the CPU side: what the primitives, the road and terrain builders and the mesh file
// reader produce, and what the GPU upload and the static batcher consume.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace bl::render {

struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
  glm::vec4 color{1.0f};  // per-vertex tint: white for primitives, the renderer's colour in batches
  // The share of the sky's and the ground's ambient light that reaches the vertex (a model's baked
  // occlusion): 1 in the open. The sun and the lamps are not dimmed by it.
  float occlusion = 1.0f;
};

// Triangles share the renderer's front-face rule: (b - a) x (c - a) points out of the surface.
struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;

  bool empty() const { return indices.empty(); }
  size_t triangle_count() const { return indices.size() / 3; }
  // Appends a triangle of the last vertices added (indices relative to `base`).
  void triangle(uint32_t base, uint32_t a, uint32_t b, uint32_t c) {
    indices.push_back(base + a);
    indices.push_back(base + b);
    indices.push_back(base + c);
  }
  // Appends `other` transformed by `m` (normals by its inverse transpose) and tinted by `tint`.
  void append(const MeshData& other, const glm::mat4& m, const glm::vec4& tint = glm::vec4(1.0f));
  // The axis-aligned bounds of the vertices (zero size when empty).
  void bounds(glm::vec3& lo, glm::vec3& hi) const;
};

}  // namespace bl::render
