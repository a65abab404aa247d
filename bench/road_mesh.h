#pragma once
// The benches' city road surface: a grid of streets with a crown, gutters and kerbs every 60 m,
// 600 m x 600 m in triangles of 2 m squares (180 000 of them), as one static triangle mesh.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/physics/physics_world.h"

namespace bl::bench {

inline constexpr float kCityHalf = 300.0f;  // the road mesh covers 600 m x 600 m
inline constexpr float kCell = 2.0f;        // triangle size: two per 2 m square

inline physics::MeshDef road_mesh() {
  // A 10 cm crown across each 60 m block and a 12 cm kerb at its edges.
  auto height = [](float x, float z) {
    auto across = [](float u) {
      const float in_block = std::fmod(std::abs(u), 60.0f);
      const float from_edge = std::min(in_block, 60.0f - in_block);
      return from_edge < 1.0f ? 0.12f : 0.1f * std::sin(3.14159265f * in_block / 60.0f);
    };
    return std::max(across(x), across(z));
  };
  physics::MeshDef mesh;
  const int n = int(2 * kCityHalf / kCell) + 1;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const float x = -kCityHalf + i * kCell, z = -kCityHalf + j * kCell;
      mesh.vertices.push_back({x, height(x, z), z});
    }
  for (int j = 0; j + 1 < n; ++j)
    for (int i = 0; i + 1 < n; ++i) {
      const uint32_t a = uint32_t(j * n + i), b = a + 1, c = a + uint32_t(n), d = c + 1;
      mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
    }
  return mesh;
}

}  // namespace bl::bench
