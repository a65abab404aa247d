// Static triangle meshes: Bullet's BVH mesh shape over triangles the body keeps.
#include "platform/physics/world_impl.h"

#include "platform/log/log.h"

namespace bl::physics {
namespace {

// Bullet reads the triangles where they lie, so they live as long as the body.
struct MeshTriangles {
  // Flat x, y, z per vertex, in Bullet's own scalar type, hence the stride of three btScalar.
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  // Holds raw pointers into the two vectors above, so neither may grow or be reassigned once the
  // mesh part is added.
  btTriangleIndexVertexArray arrays;
};

}  // namespace

BodyId World::add_static_mesh(const MeshDef& def) {
  Impl& m = *impl_;
  const size_t vertex_count = def.vertices.size();
  // The empty list needs its own test, since 0 % 3 == 0 would let it through.
  bool usable = !def.indices.empty() && def.indices.size() % 3 == 0;
  for (uint32_t i : def.indices) usable = usable && i < vertex_count;
  for (const glm::vec3& v : def.vertices) usable = usable && is_finite(v);
  if (!usable) {
    log::error("physics: a mesh of {} vertices and {} indices is not a list of triangles; not added", vertex_count,
               def.indices.size());
    return {};
  }
  // On the heap so its address stays fixed: the shape points at `arrays` while the record holding
  // both is moved into the pool.
  auto triangles = std::make_shared<MeshTriangles>();
  for (const glm::vec3& v : def.vertices) triangles->vertices.insert(triangles->vertices.end(), {v.x, v.y, v.z});
  triangles->indices.assign(def.indices.begin(), def.indices.end());
  btIndexedMesh part;
  part.m_numTriangles = int(triangles->indices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(triangles->indices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = int(vertex_count);
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(triangles->vertices.data());
  part.m_vertexStride = 3 * sizeof(btScalar);
  triangles->arrays.addIndexedMesh(part, PHY_INTEGER);

  BodyRecord record;
  // The tree is built here from the triangles, so the arrays must already be filled; `true` asks
  // for quantized bounds.
  record.shape = std::make_unique<btBvhTriangleMeshShape>(&triangles->arrays, true);
  record.mesh = std::move(triangles);
  if (def.layer >= 0 && def.layer < 32) {
    record.layer = def.layer;
  } else {
    log::error("physics: layer {} is outside 0..31, the mesh is on layer 0", def.layer);
  }
  record.user = def.user;
  record.serial = m.next_serial++;
  // Mass 0 makes the body static, and with no motion state it starts at the identity pose, which
  // leaves the world-space vertices where they are.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, record.shape.get(), btVector3(0, 0, 0));
  info.m_friction = def.friction;
  record.body = std::make_unique<btRigidBody>(info);

  // The pool takes the record over, so it is looked up again by id; its slot index is known only
  // from here on.
  const uint64_t id = m.bodies.add(std::move(record));
  BodyRecord& added = *m.bodies.get(id);
  added.body->setUserIndex(static_cast<int>(GenerationalPool<BodyRecord>::index_of(id)));
  added.body->setUserIndex2(kBodyTag);
  m.add_to_world(added);
  return BodyId{id};
}

}  // namespace bl::physics
