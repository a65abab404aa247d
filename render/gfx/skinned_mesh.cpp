/*
 * Puts skinned geometry and joint matrices on the GPU, where the skinning vertex shader combines
 * them. The mesh holds joint indices and weights in a second vertex buffer beside the ordinary
 * one, and the joint texture holds the matrices those indices select. Both own their OpenGL
 * objects, so a context must be current from construction to destruction. A draw reads whatever
 * matrices were uploaded last, so upload comes first.
 */
#include "render/gfx/skinned_mesh.h"

#include <algorithm>
#include <cstddef>

#include "render/gfx/gpu_mesh.h"

namespace bl::render {

GpuSkinnedMesh::GpuSkinnedMesh(const MeshData& data, const std::vector<glm::vec4>& joints,
                               const std::vector<glm::vec4>& weights)
    : index_count_(data.indices.size()) {
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vertices_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(Vertex)), data.vertices.data(), GL_STATIC_DRAW);
  set_vertex_layout();
  std::vector<glm::vec4> skin;
  skin.reserve(data.vertices.size() * 2);
  // Joints and weights alternate, 32 bytes a vertex. A vertex past the end of both lists gets
  // joint 0 at weight 1, so it follows that joint rigidly instead of collapsing under zero
  // weights.
  for (size_t i = 0; i < data.vertices.size(); ++i) {
    skin.push_back(i < joints.size() ? joints[i] : glm::vec4(0.0f));
    skin.push_back(i < weights.size() ? weights[i] : glm::vec4(1, 0, 0, 0));
  }
  glGenBuffers(1, &skin_);
  // The attribute pointers below capture the buffer bound here; locations 9 and 10 match the
  // shader's a_joints and a_weights.
  glBindBuffer(GL_ARRAY_BUFFER, skin_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(skin.size() * sizeof(glm::vec4)), skin.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(9);
  glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, 2 * sizeof(glm::vec4), nullptr);
  glEnableVertexAttribArray(10);
  glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, 2 * sizeof(glm::vec4), (void*)sizeof(glm::vec4));
  glGenBuffers(1, &indices_);
  // The vertex array records this binding, so it must still be bound here; drawing then needs only
  // vao_.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
}

GpuSkinnedMesh::~GpuSkinnedMesh() {
  glDeleteBuffers(1, &indices_);
  glDeleteBuffers(1, &skin_);
  glDeleteBuffers(1, &vertices_);
  glDeleteVertexArrays(1, &vao_);
}

void GpuSkinnedMesh::draw_instances(size_t count) const {
  if (count == 0 || index_count_ == 0) return;
  glBindVertexArray(vao_);
  glDrawElementsInstanced(GL_TRIANGLES, GLsizei(index_count_), GL_UNSIGNED_INT, nullptr, GLsizei(count));
}

JointTexture::JointTexture() {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Fetched texel by texel: no filtering (float textures need none, and WebGL 2 offers none).
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

JointTexture::~JointTexture() { glDeleteTextures(1, &texture_); }

void JointTexture::upload(const std::vector<glm::mat4>& matrices, int joints, int rows) {
  if (rows <= 0 || joints <= 0) return;
  glBindTexture(GL_TEXTURE_2D, texture_);
  // A matrix column fills one RGBA texel: 20 joints make a row 80 texels wide.
  const int width = 4 * joints;
  if (width > width_ || rows > height_) {
    width_ = std::max(width, width_);
    // Doubling keeps reallocation rare: 10 rows allocate 16, and 17 then allocate 32. The old
    // contents are dropped, which is harmless as the upload below rewrites every row in use.
    height_ = std::max({rows, height_ * 2, 16});
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width_, height_, 0, GL_RGBA, GL_FLOAT, nullptr);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Reads joints * rows matrices, so the vector must hold at least that many.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, rows, GL_RGBA, GL_FLOAT, matrices.data());
}

}  // namespace bl::render
