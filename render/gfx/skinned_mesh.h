#pragma once
// A skinned mesh on the GPU: the ordinary vertex layout (render/gfx/gpu_mesh.h) plus four joints
// and weights a vertex, drawn instanced by the skinning program, every instance reading its joint
// matrices from the joint texture's row gl_InstanceID past the draw's first row.
#include <glm/glm.hpp>

#include <vector>

#include "render/gfx/gl.h"
#include "render/mesh/mesh_data.h"

namespace bl::render {

class GpuSkinnedMesh {
 public:
  GpuSkinnedMesh(const MeshData& data, const std::vector<glm::vec4>& joints, const std::vector<glm::vec4>& weights);
  ~GpuSkinnedMesh();
  GpuSkinnedMesh(const GpuSkinnedMesh&) = delete;
  GpuSkinnedMesh& operator=(const GpuSkinnedMesh&) = delete;
  void draw_instances(size_t count) const;
  size_t index_count() const { return index_count_; }

 private:
  GLuint vao_ = 0, vertices_ = 0, skin_ = 0, indices_ = 0;
  size_t index_count_ = 0;
};

// Every skinned instance's joint matrices of one pass, a row of 4 x joints RGBA32F texels each.
class JointTexture {
 public:
  JointTexture();
  ~JointTexture();
  JointTexture(const JointTexture&) = delete;
  JointTexture& operator=(const JointTexture&) = delete;
  // `rows` rows of `joints` matrices each, one after another.
  void upload(const std::vector<glm::mat4>& matrices, int joints, int rows);
  GLuint texture() const { return texture_; }

 private:
  GLuint texture_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace bl::render
