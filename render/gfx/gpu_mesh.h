#pragma once
// Meshes on the GPU and the per-frame instance stream: every draw is instanced, one model
// matrix and tint per instance, so many objects with one mesh and material cost one call.
#include <glm/glm.hpp>

#include <vector>

#include "render/gfx/gl.h"
#include "render/mesh/mesh_data.h"

namespace bl::render {

struct Instance {
  glm::mat4 model{1.0f};
  glm::vec4 color{1.0f};
};

// Attributes 0-3 (position, normal, uv, colour) and kOcclusionAttribute from the bound vertex
// buffer of MeshData's vertices, in the bound vertex array: every mesh program reads them there.
// The occlusion sits past the instance attributes (4-8) and the skins' joints and weights (9, 10).
constexpr GLuint kOcclusionAttribute = 11;
void set_vertex_layout();

class GpuMesh {
 public:
  explicit GpuMesh(const MeshData& data);
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  // Draws `count` instances starting at `first` in the bound instance buffer.
  void draw_instances(GLuint instance_buffer, size_t first, size_t count) const;
  size_t index_count() const { return index_count_; }
  // The centre and radius of a sphere around the mesh, in its own space.
  glm::vec3 center() const { return center_; }
  float radius() const { return radius_; }

 private:
  GLuint vao_ = 0, vertices_ = 0, indices_ = 0;
  size_t index_count_ = 0;
  glm::vec3 center_{0.0f};
  float radius_ = 0.0f;
};

// One buffer of instances, refilled every pass.
class InstanceStream {
 public:
  InstanceStream();
  ~InstanceStream();
  InstanceStream(const InstanceStream&) = delete;
  InstanceStream& operator=(const InstanceStream&) = delete;
  void upload(const std::vector<Instance>& instances);
  GLuint buffer() const { return buffer_; }

 private:
  GLuint buffer_ = 0;
  size_t capacity_ = 0;
};

}  // namespace bl::render
