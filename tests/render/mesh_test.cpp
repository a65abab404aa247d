// Meshes: the primitives, roads and terrains, the mesh file format and the mesh library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/log/log.h"
#include "render/mesh/mesh_file.h"
#include "render/mesh/mesh_library.h"
#include "render/mesh/primitives.h"
#include "render/mesh/road_terrain.h"

namespace bl::render {
namespace {

// The cross product follows the winding: counter-clockwise corners seen from the front give a
// vector towards the viewer. It is not normalised, so its length is twice the triangle's area and
// a collapsed triangle gives zero.
glm::vec3 face_normal(const MeshData& m, size_t tri) {
  const glm::vec3& a = m.vertices[m.indices[tri * 3]].position;
  const glm::vec3& b = m.vertices[m.indices[tri * 3 + 1]].position;
  const glm::vec3& c = m.vertices[m.indices[tri * 3 + 2]].position;
  return glm::cross(b - a, c - a);
}

// For a convex shape around the origin this point also serves as the outward direction of its
// triangle.
glm::vec3 centroid(const MeshData& m, size_t tri) {
  glm::vec3 s(0.0f);
  for (int k = 0; k < 3; ++k) s += m.vertices[m.indices[tri * 3 + size_t(k)]].position;
  return s / 3.0f;
}

TEST(Primitives, EveryTriangleFacesOutAndEveryPrimitiveFitsTheUnitCube) {
  for (const char* name : {"box", "cylinder", "cone", "sphere", "capsule"}) {
    SCOPED_TRACE(name);
    auto m = make_primitive(name);
    ASSERT_TRUE(m);
    ASSERT_GT(m->triangle_count(), 0u);
    glm::vec3 lo, hi;
    m->bounds(lo, hi);
    EXPECT_GE(lo.x, -0.5f - 1e-5f);
    EXPECT_LE(hi.y, 0.5f + 1e-5f);
    EXPECT_NEAR(hi.y - lo.y, 1.0f, 1e-4f);  // each is one unit tall
    for (size_t t = 0; t < m->triangle_count(); ++t) {
      glm::vec3 n = face_normal(*m, t);
      // A triangle with no area, such as one whose corners coincide at a pole, has no direction to
      // test, and normalising its zero vector below would give NaN.
      if (glm::length(n) < 1e-9f) continue;
      // Convex shapes around the origin: the face points away from the centre.
      EXPECT_GT(glm::dot(n, centroid(*m, t)), 0.0f) << "triangle " << t;
      // The stored normals agree with the winding.
      const Vertex& v = m->vertices[m->indices[t * 3]];
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
      EXPECT_GT(glm::dot(glm::normalize(n), v.normal), 0.0f) << "triangle " << t;
    }
  }
}

TEST(Primitives, ThePlaneLiesFlatAndFacesUp) {
  MeshData p = make_plane();
  ASSERT_EQ(p.triangle_count(), 2u);
  for (size_t t = 0; t < 2; ++t) EXPECT_GT(face_normal(p, t).y, 0.0f);
  for (const Vertex& v : p.vertices) EXPECT_EQ(v.position.y, 0.0f);
  // An unknown name gives an empty result, not a default shape.
  EXPECT_FALSE(make_primitive("teapot"));
}

// Each of the three points yields a left and right vertex, which makes 6, and each of the two
// segments a quad of two triangles, which makes 4. With the texture length of 5, the second point,
// 10 along the road, gets v = 10 / 5 = 2.
TEST(Roads, KeepTheirWidthAndFaceUpAlongABend) {
  RoadSpec def{{{0, 0, 0}, {0, 0, 10}, {10, 0, 20}}, 6.0f, 5.0f};
  MeshData road = make_road(def);
  ASSERT_EQ(road.vertices.size(), 6u);
  ASSERT_EQ(road.triangle_count(), 4u);
  for (size_t t = 0; t < road.triangle_count(); ++t) EXPECT_GT(face_normal(road, t).y, 0.0f);
  // At the ends the edges are exactly half a width either side, left edge on the left (-x).
  EXPECT_NEAR(road.vertices[0].position.x, -3.0f, 1e-4f);
  EXPECT_NEAR(road.vertices[1].position.x, 3.0f, 1e-4f);
  // The texture repeats along the road by distance.
  EXPECT_NEAR(road.vertices[2].uv.y, 2.0f, 1e-4f);
  // In the bend the mitre keeps the width measured across the outgoing segment.
  glm::vec3 across = road.vertices[5].position - road.vertices[4].position;
  glm::vec3 dir = glm::normalize(glm::vec3(10, 0, 10));
  // Taking away the part of the edge-to-edge vector that runs along the road leaves only its
  // sideways length, so a slanted end cannot pass for extra width.
  EXPECT_NEAR(glm::length(across - dir * glm::dot(across, dir)), 6.0f, 0.05f);
  // Two points in the same place give no direction to lay a road along, so the mesh comes back
  // empty.
  EXPECT_TRUE(make_road({{{1, 0, 1}, {1, 0, 1}}, 6.0f, 5.0f}).empty());
}

TEST(Terrains, FollowTheirHeightsAndTiltTheirNormalsDownhill) {
  // Three columns by two rows, 2 apart, with the heights listed row by row. Vertex 4 is row 1,
  // column 1, so it stands at x = 2, z = 2 with height 1; the two cells give two triangles each.
  TerrainSpec t{3, 2, 2.0f, {0, 1, 2, 0, 1, 2}, 10.0f};
  MeshData m = make_terrain(t);
  ASSERT_EQ(m.vertices.size(), 6u);
  ASSERT_EQ(m.triangle_count(), 4u);
  EXPECT_EQ(m.vertices[4].position, glm::vec3(2, 1, 2));
  // The ground rises towards +x, so its normals lean towards -x.
  EXPECT_LT(m.vertices[1].normal.x, 0.0f);
  for (size_t i = 0; i < m.triangle_count(); ++i) EXPECT_GT(face_normal(m, i).y, 0.0f);
  // A 3 by 2 grid needs six heights; given three, the builder returns an empty mesh and does not
  // read past the list.
  EXPECT_TRUE(make_terrain({3, 2, 1.0f, {0, 1, 2}, 10.0f}).empty());
}

// Positions and texture coordinates are compared exactly, with no tolerance, so the numbers
// written must read back as the same floats. Indices must keep their order too.
TEST(MeshFiles, RoundTripThroughTheTextFormat) {
  MeshData box = make_box();
  std::stringstream text;
  write_mesh_text(text, box);
  MeshReadResult r = read_mesh_text(text, "box.mesh");
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.mesh.indices, box.indices);
  ASSERT_EQ(r.mesh.vertices.size(), box.vertices.size());
  for (size_t i = 0; i < box.vertices.size(); ++i) {
    EXPECT_EQ(r.mesh.vertices[i].position, box.vertices[i].position);
    EXPECT_EQ(r.mesh.vertices[i].uv, box.vertices[i].uv);
  }
}

TEST(MeshFiles, NameTheLineThatIsWrong) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"not a mesh\n", "x.mesh:1: not a buslane mesh"},
      {"buslane-mesh 2\n", "x.mesh:1: mesh format version 2"},
      {"buslane-mesh 1\nvertices 1\n0 0 0 0 1 0 0\n", "x.mesh:3: vertex 0 needs 8 numbers"},
      {"buslane-mesh 1\n# a comment\nvertices 1\n0 0 0 0 1 0 0 0\ntriangles 1\n0 0 1\n", "x.mesh:6: triangle 0 names a vertex outside 0..0"},
      {"buslane-mesh 1\nvertices 0\n", "x.mesh:2: expected 'triangles N'"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    MeshReadResult r = read_mesh_text(in, "x.mesh");
    // Finding the expected text at position 0 makes this a prefix test, so a message may go on
    // with more detail after it.
    EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << r.error;
  }
  EXPECT_NE(read_road_json(R"({"width": 7, "points": [[0, 0]]})", "r.road").error.find("points[0]"), std::string::npos);
  // A 2 by 2 grid takes four heights. Three are refused and four are accepted below, which shows
  // that the count alone was at fault.
  EXPECT_NE(read_terrain_json(R"({"columns": 2, "rows": 2, "heights": [1, 2, 3]})", "t.terrain").error.find("exactly"),
            std::string::npos);
  EXPECT_EQ(read_terrain_json(R"({"columns": 2, "rows": 2, "heights": [1, 2, 3, 4]})", "t.terrain").error, "");
}

TEST(MeshLibrary, LoadsFilesOnceAndStandsInABoxForWhatItCannotRead) {
  // The process id in the folder name keeps test runs going on at the same time out of each
  // other's files.
  auto dir = std::filesystem::temp_directory_path() / ("buslane-meshes-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "ramp.road") << R"({"width": 4, "points": [[0, 0, 0], [0, 1, 10]]})";
  std::ofstream(dir / "broken.mesh") << "buslane-mesh 1\nvertices 5\n";
  MeshLibrary lib(dir);
  log::clear();
  auto ramp = lib.get("ramp.road");
  EXPECT_EQ(ramp->triangle_count(), 2u);
  // This compares the pointers, not the contents: a second get must hand back the very same mesh.
  EXPECT_EQ(lib.get("ramp.road"), ramp);  // built once
  EXPECT_FALSE(lib.is_placeholder("ramp.road"));
  // These fail in different ways: a file that promises five vertices and has none, a file that is
  // not there, a relative path that climbs out of the folder, and an absolute path. All end as a
  // box with a log line naming the mesh, so a caller can use what get returns without a null
  // check.
  for (const char* bad : {"broken.mesh", "missing.mesh", "../outside.mesh", "/etc/passwd"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(lib.get(bad)->triangle_count(), make_box().triangle_count());
    EXPECT_TRUE(lib.is_placeholder(bad));
    EXPECT_TRUE(log::contains(std::string("mesh '") + bad + "'"));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bl::render
