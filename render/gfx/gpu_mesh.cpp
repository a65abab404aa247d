/*
 * Moves mesh data into GPU buffers once and draws it many times with per-instance data from a
 * second buffer. A GpuMesh records its vertex layout and index buffer in a vertex array, but
 * leaves the instance attributes without a source until a draw names one. A pass therefore fills
 * an InstanceStream first, then hands its buffer and a range of it to draw_instances.
 * Construction, drawing and destruction all need the GL context to be current.
 */
#include "render/gfx/gpu_mesh.h"

#include <cstddef>

namespace bl::render {

void set_vertex_layout() {
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, position));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, normal));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, uv));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, color));
  glEnableVertexAttribArray(kOcclusionAttribute);
  glVertexAttribPointer(kOcclusionAttribute, 1, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, occlusion));
}

GpuMesh::GpuMesh(const MeshData& data) : index_count_(data.indices.size()) {
  glm::vec3 lo, hi;
  data.bounds(lo, hi);
  center_ = (lo + hi) * 0.5f;
  // Half the diagonal of the bounding box: a 2 x 2 x 1 box has a diagonal of 3, so the radius is
  // 1.5.
  radius_ = glm::length(hi - lo) * 0.5f;
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vertices_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(Vertex)), data.vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &indices_);
  // The vertex array remembers this binding, so vao_ has to be bound here and the index buffer
  // must not be unbound before it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
               GL_STATIC_DRAW);
  set_vertex_layout();
  // A divisor of 1 advances these once per instance, not per vertex; draw_instances sets their
  // pointers.
  for (GLuint a = 4; a <= 8; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
  glDeleteBuffers(1, &indices_);
  glDeleteBuffers(1, &vertices_);
  glDeleteVertexArrays(1, &vao_);
}

void GpuMesh::draw_instances(GLuint instance_buffer, size_t first, size_t count) const {
  if (count == 0 || index_count_ == 0) return;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer);
  // The range starts through the byte offset: an Instance is 80 bytes, so first = 3 begins at byte
  // 240.
  const size_t base = first * sizeof(Instance);
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)(base + c * sizeof(glm::vec4)));
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)(base + offsetof(Instance, color)));
  glDrawElementsInstanced(GL_TRIANGLES, GLsizei(index_count_), GL_UNSIGNED_INT, nullptr, GLsizei(count));
}

InstanceStream::InstanceStream() { glGenBuffers(1, &buffer_); }
InstanceStream::~InstanceStream() { glDeleteBuffers(1, &buffer_); }

void InstanceStream::upload(const std::vector<Instance>& instances) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  size_t bytes = instances.size() * sizeof(Instance);
  // Storage grows at least twofold and is not shrunk: with 800 bytes held, a need of 880 allocates
  // 1600, so slowly growing scenes seldom reallocate.
  if (bytes > capacity_) {
    capacity_ = std::max(bytes, capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances.data());
}

}  // namespace bl::render
