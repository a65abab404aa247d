// The walk mesh itself: baking, the file it is kept in, and its queries.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/navigation/nav_bake.h"
#include "platform/navigation/nav_mesh.h"

namespace bl::nav {
namespace {

// A 40 x 40 m floor, top at y = 0, with a 10 m wall across it at x = 0 (z from -5 to 5), and a
// raised 4 x 4 m platform 5 m up, out of reach of the floor.
NavMeshData bake_test_floor() {
  BakeGeometry g;
  g.add_box(glm::mat4(1.0f), {0, -0.5f, 0}, {40, 1, 40}, true);
  g.add_box(glm::mat4(1.0f), {0, 1, 0}, {0.5f, 2, 10}, false);
  g.add_box(glm::mat4(1.0f), {15, 4.5f, 15}, {4, 1, 4}, true);
  NavMeshData data;
  EXPECT_EQ(bake(g, BakeSettings{}, data), "");
  return data;
}

class NavMeshTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { data_ = new NavMeshData(bake_test_floor()); }
  static void TearDownTestSuite() { delete data_; }
  void SetUp() override {
    std::string error;
    mesh_ = NavMesh::create(*data_, error);
    ASSERT_TRUE(mesh_) << error;
  }
  static NavMeshData* data_;
  std::unique_ptr<NavMesh> mesh_;
};
NavMeshData* NavMeshTest::data_ = nullptr;

TEST_F(NavMeshTest, BakesTiledFloorWithFlaggedPolygons) {
  EXPECT_GT(mesh_->tile_count(), 1);  // 40 m in 32 m tiles
  EXPECT_GT(mesh_->polygon_count(), 4);
}

TEST_F(NavMeshTest, NearestPointWithinDistanceAndAreaMask) {
  struct Case {
    glm::vec3 p;
    float max_distance;
    int mask;
    bool found;
    glm::vec3 expect;
  } cases[] = {
      {{3, 2, 3}, 5, 1, true, {3, 0.05f, 3}},        // above the floor: straight down
      {{3, 2, 3}, 1.5f, 1, false, {}},                // the floor is 2 m below: out of reach
      {{-30, 0, 3}, 12, 1, true, {-19.5f, 0.05f, 3}}, // off the edge: onto the (eroded) edge
      {{-30, 0, 3}, 5, 1, false, {}},
      {{3, 2, 3}, 5, 0, false, {}},                   // no area selected: nothing is navigable
      {{3, 2, 3}, 5, 2, false, {}},                   // every polygon carries area bit 0 only
      // A box search would accept this corner point; the sphere of radius 10 does not.
      {{-27, 7, 27}, 10, 1, false, {}},
  };
  for (const Case& c : cases) {
    glm::vec3 hit(-1.0f);
    const bool found = mesh_->nearest_point(c.p, c.max_distance, c.mask, hit);
    EXPECT_EQ(found, c.found) << c.p.x << "," << c.p.y << "," << c.p.z << " within " << c.max_distance;
    if (found && c.found) {
      EXPECT_NEAR(hit.x, c.expect.x, 0.3f);
      EXPECT_NEAR(hit.y, c.expect.y, 0.1f);
      EXPECT_NEAR(hit.z, c.expect.z, 0.3f);
    }
    if (!found) {
      EXPECT_EQ(hit, glm::vec3(-1.0f)) << "a miss leaves the result alone";
    }
  }
}

TEST_F(NavMeshTest, WallsAndClearanceAreNotWalkable) {
  glm::vec3 hit;
  // On the wall's top (a blocking box): the nearest floor is beside it, not on it.
  ASSERT_TRUE(mesh_->nearest_point({0, 2.2f, 0}, 3, 1, hit));
  EXPECT_GE(std::abs(hit.x), 0.25f + 0.5f - 0.05f) << "eroded by the agent radius from the wall";
  // The raised platform is walkable in itself.
  ASSERT_TRUE(mesh_->nearest_point({15, 5.5f, 15}, 1, 1, hit));
  EXPECT_NEAR(hit.y, 5.0f, 0.15f);
}

TEST_F(NavMeshTest, MovingAlongTheSurfaceSlidesAlongWalls) {
  SurfacePoint start = mesh_->locate({-3, 0, 0}, {1, 2, 1});
  ASSERT_TRUE(start);
  // Straight through the wall: the walk stops at the wall's eroded face.
  SurfacePoint end = mesh_->move_along(start, {3, 0, 0});
  ASSERT_TRUE(end);
  EXPECT_LT(end.position.x, -0.25f - 0.4f);
  EXPECT_NEAR(end.position.y, 0.05f, 0.1f);
  // Along the floor, nothing in the way: it gets there.
  SurfacePoint free = mesh_->move_along(start, {-3, 0, 4});
  EXPECT_NEAR(free.position.z, 4.0f, 1e-3f);
  // Off the mesh nothing is located.
  EXPECT_FALSE(mesh_->locate({100, 0, 100}, {1, 2, 1}));
}

TEST(NavBake, RefusesGeometryWithoutFloor) {
  NavMeshData data;
  EXPECT_NE(bake(BakeGeometry{}, BakeSettings{}, data), "");
  BakeGeometry walls;
  walls.add_box(glm::mat4(1.0f), {0, 1, 0}, {10, 2, 10}, false);
  EXPECT_EQ(bake(walls, BakeSettings{}, data), "the geometry has no floor an agent can stand on");
  // A walkable box too low to stand under something: covered by a blocking slab 1 m above.
  BakeGeometry low;
  low.add_box(glm::mat4(1.0f), {0, -0.5f, 0}, {10, 1, 10}, true);
  low.add_box(glm::mat4(1.0f), {0, 1.25f, 0}, {12, 0.5f, 12}, false);
  EXPECT_EQ(bake(low, BakeSettings{}, data), "the geometry has no floor an agent can stand on");
}

TEST(NavBake, TurnedBoxesBakeWhereTheyStand) {
  // A 4 x 20 m walkway turned 90 degrees lies along x.
  BakeGeometry g;
  glm::mat4 turned = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 1, 0));
  g.add_box(turned, {0, -0.5f, 0}, {4, 1, 20}, true);
  NavMeshData data;
  ASSERT_EQ(bake(g, BakeSettings{}, data), "");
  std::string error;
  auto mesh = NavMesh::create(data, error);
  ASSERT_TRUE(mesh) << error;
  glm::vec3 hit;
  EXPECT_TRUE(mesh->nearest_point({8, 0, 0}, 0.5f, 1, hit));
  EXPECT_FALSE(mesh->nearest_point({0, 0, 8}, 0.5f, 1, hit));
}

class NavFileTest : public NavMeshTest {
 protected:
  std::filesystem::path file() {
    return std::filesystem::temp_directory_path() / ("buslane-nav-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                                     ".nav");
  }
  void TearDown() override { std::filesystem::remove(file()); }
  std::vector<uint8_t> read_bytes() {
    std::ifstream in(file(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void write_bytes(const std::vector<uint8_t>& b) {
    std::ofstream(file(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(b.data()), long(b.size()));
  }
};

TEST_F(NavFileTest, RoundTripsAndKeepsAnUnchangedFile) {
  ASSERT_EQ(write_nav_file(file(), *data_), "");
  auto stamp = std::filesystem::last_write_time(file());
  std::string error;
  auto loaded = NavMesh::load(file(), error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(loaded->polygon_count(), mesh_->polygon_count());
  std::filesystem::last_write_time(file(), stamp - std::chrono::hours(1));
  ASSERT_EQ(write_nav_file(file(), *data_), "");
  EXPECT_EQ(std::filesystem::last_write_time(file()), stamp - std::chrono::hours(1)) << "same bytes, file untouched";
}

TEST_F(NavFileTest, DamagedFilesAreRefusedWithTheirName) {
  ASSERT_EQ(write_nav_file(file(), *data_), "");
  const std::vector<uint8_t> good = read_bytes();
  struct Damage {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> apply;
  } damages[] = {
      {"a flipped byte in a tile", [](auto& b) { b[b.size() / 2] ^= 0x5a; }},
      {"cut short", [](auto& b) { b.resize(b.size() - 17); }},
      {"trailing bytes", [](auto& b) { b.push_back(0); }},
      {"another file", [](auto& b) { b[0] = 'X'; }},
      {"empty", [](auto& b) { b.clear(); }},
      {"a huge tile count", [](auto& b) { b[38] = 0xff; }},  // the count is the header's 10th word
  };
  for (const Damage& d : damages) {
    std::vector<uint8_t> bad = good;
    d.apply(bad);
    write_bytes(bad);
    std::string error;
    EXPECT_FALSE(NavMesh::load(file(), error)) << d.what;
    EXPECT_NE(error.find(file().string()), std::string::npos) << d.what << ": " << error;
  }
  std::string error;
  EXPECT_FALSE(NavMesh::load(file().string() + ".missing", error));
}

TEST(NavFile, TilesWhoseCountsDisagreeWithTheirBytesAreRefused) {
  NavMeshData data = bake_test_floor();
  ASSERT_FALSE(data.tiles.empty());
  // Consistent checksum (the file format is intact) but a tile that lies about its size.
  data.tiles[0].resize(data.tiles[0].size() - 4);
  std::string error;
  EXPECT_FALSE(NavMesh::create(data, error));
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}

}  // namespace
}  // namespace bl::nav
