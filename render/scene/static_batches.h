#pragma once
// Static geometry merged into few large meshes: every static MeshRenderer of one material, one
// shadow setting and one ground cell becomes one mesh in world space, with the renderer's
// colour baked into its vertices. The cells keep the merged meshes cullable.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/mesh/mesh_data.h"
#include "render/scene/frame_scene.h"

namespace bl::render {

struct StaticBatch {
  std::string material;
  bool cast_shadows = true;
  int cell_x = 0, cell_z = 0;
  MeshData mesh;        // world space
  glm::vec3 lo{0.0f}, hi{0.0f};
  size_t sources = 0;   // how many renderers went into it
};

// Whether an item goes into a batch: static, and drawn at any distance (a prop with a draw
// distance is culled and cut one by one, which a merged mesh cannot be).
inline bool batched(const DrawItem& d) { return d.is_static && d.draw_distance <= 0.0f; }

using MeshLookup = std::function<std::shared_ptr<const MeshData>(const std::string&)>;

// A fingerprint of the static items (which, where, how they look); a change means a rebuild.
uint64_t static_signature(const std::vector<DrawItem>& items);

// Merges the batched items; the others are left out.
std::vector<StaticBatch> build_static_batches(const std::vector<DrawItem>& items, const MeshLookup& meshes,
                                              float cell_size);

}  // namespace bl::render
