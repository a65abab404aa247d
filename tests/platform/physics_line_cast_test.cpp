// Line-casts: the nearest body on the asked layers, never a trigger volume.
#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace bl::physics {
namespace {

// glm's quaternion constructor takes w first, so this is no rotation at all.
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);
constexpr uint32_t kAll = 0xffffffffu;

// Along +x from the origin: a volume at 1, then bodies on layers 1, 2 and 3 at 2, 4 and 6.
class PhysicsLineCast : public ::testing::Test {
 protected:
  // Body i ends up at x = 2(i + 1) on layer i + 1 with user 10(i + 1), so bodies[0] is the
  // nearest. The tests index into this order.
  PhysicsLineCast() {
    VolumeDef volume;
    volume.position = {1.0f, 0.0f, 0.0f};
    volume.half_extents = glm::vec3(0.25f);
    volume.user = 99;
    // It spans x = 0.75 to 1.25, across the path of the casts along +x; a cast that reported
    // volumes would return user 99 before it reached a body.
    world.add_volume(volume);
    for (int layer = 1; layer <= 3; ++layer) {
      BodyDef def;
      def.position = {2.0f * layer, 0.0f, 0.0f};
      def.mass = 0.0f;
      def.layer = layer;
      def.user = 10u * layer;
      bodies.push_back(world.add_body(def));
    }
  }
  World world{WorldDef{glm::vec3(0.0f)}};
  std::vector<BodyId> bodies;
};

TEST_F(PhysicsLineCast, HitsTheNearestBodyOnTheMaskedLayers) {
  struct Case { uint32_t mask; std::optional<uint64_t> user; float distance; };
  // Distances run to the near face, half a metre before the centre: the layer 2 body at x = 4 is
  // hit at 3.5. An empty user means the cast must miss, as for layer 0, which holds no body.
  const Case cases[] = {
      {kAll, 10, 1.5f},
      {kAll & ~(1u << 1), 20, 3.5f},
      {1u << 3, 30, 5.5f},
      {(1u << 2) | (1u << 3), 20, 3.5f},
      {1u << 0, std::nullopt, 0.0f},
      {0u, std::nullopt, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << std::hex << c.mask);
    const std::optional<RayHit> hit = world.line_cast(glm::vec3(0.0f), {10.0f, 0.0f, 0.0f}, c.mask);
    // Being fatal, this check keeps an unexpected hit from reading an empty expected user below.
    ASSERT_EQ(hit.has_value(), c.user.has_value());
    if (!hit) continue;
    EXPECT_EQ(hit->body_user, *c.user);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit->point.x, c.distance, 1e-3f);
    // A dot product of 1 means the normal points back towards the start of the ray.
    EXPECT_NEAR(glm::dot(hit->normal, glm::vec3(-1.0f, 0.0f, 0.0f)), 1.0f, 1e-4f);
  }
}

TEST_F(PhysicsLineCast, LooksPastTheBodiesOfOneUser) {
  // A camera following body 10 sees what stands behind it; ignoring someone absent changes nothing.
  const glm::vec3 from(0.0f), to(10.0f, 0.0f, 0.0f);
  EXPECT_EQ(world.line_cast_past(from, to, kAll, 10)->body_user, 20u);
  EXPECT_NEAR(world.line_cast_past(from, to, kAll, 10)->distance, 3.5f, 1e-3f);
  EXPECT_EQ(world.line_cast_past(from, to, kAll, 77)->body_user, 10u);
  EXPECT_FALSE(world.line_cast_past(from, to, 1u << 1, 10));  // the only body on that layer is ignored
}

TEST_F(PhysicsLineCast, StopsAtItsEndAndFollowsLayerChanges) {
  // The end at 1.4 lies past the volume but short of the body's face at 1.5, so the volume alone
  // must not count.
  EXPECT_FALSE(world.line_cast(glm::vec3(0.0f), {1.4f, 0.0f, 0.0f}, kAll));  // ends before the first body
  world.set_layer(bodies[0], 5);
  const std::optional<RayHit> hit = world.line_cast(glm::vec3(0.0f), {10.0f, 0.0f, 0.0f}, 1u << 5);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body_user, 10u);
  // A mask has 32 bits, so no mask could select layer 40.
  world.set_layer(bodies[0], 40);  // refused, stays on 5
  EXPECT_TRUE(world.line_cast(glm::vec3(0.0f), {10.0f, 0.0f, 0.0f}, 1u << 5));
}

TEST_F(PhysicsLineCast, FindsATeleportedBodyBeforeAnyStep) {
  // Moved off the x axis, it is the only body along +z, and its near face is at 4.5.
  world.set_pose(bodies[2], {0.0f, 0.0f, 5.0f}, kIdentity);
  const std::optional<RayHit> hit = world.line_cast(glm::vec3(0.0f), {0.0f, 0.0f, 10.0f}, kAll);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body_user, 30u);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
}

// A 2 x 2 m square of two triangles at height 0.5, around (5, 0).
TEST_F(PhysicsLineCast, HitsAStaticMeshAndRefusesTrianglesThatAreNotThere) {
  MeshDef mesh;
  mesh.vertices = {{4.0f, 0.5f, -1.0f}, {6.0f, 0.5f, -1.0f}, {4.0f, 0.5f, 1.0f}, {6.0f, 0.5f, 1.0f}};
  // Both triangles are wound so that their normals point up, and they share the diagonal between
  // vertices 1 and 2.
  mesh.indices = {0, 2, 1, 1, 2, 3};
  mesh.layer = 4;
  mesh.user = 77;
  const BodyId id = world.add_static_mesh(mesh);
  ASSERT_TRUE(id);
  // At x = 5 the shared diagonal passes through z = 0; casting at z = 0.2 lands inside the second
  // triangle instead of on the edge.
  const std::optional<RayHit> hit = world.line_cast({5.0f, 3.0f, 0.2f}, {5.0f, -3.0f, 0.2f}, 1u << 4);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body_user, 77u);
  EXPECT_NEAR(hit->point.y, 0.5f, 1e-4f);
  EXPECT_NEAR(std::abs(hit->normal.y), 1.0f, 1e-4f);
  EXPECT_FALSE(world.line_cast({7.0f, 3.0f, 0.0f}, {7.0f, -3.0f, 0.0f}, 1u << 4)) << "beside the mesh";
  world.remove_body(id);
  EXPECT_FALSE(world.line_cast({5.0f, 3.0f, 0.2f}, {5.0f, -3.0f, 0.2f}, 1u << 4));

  // In turn: no triangles, an incomplete triangle, and an index beyond the four vertices.
  for (const std::vector<uint32_t>& bad : {std::vector<uint32_t>{}, {0, 1}, {0, 1, 9}}) {
    MeshDef broken = mesh;
    broken.indices = bad;
    EXPECT_FALSE(world.add_static_mesh(broken)) << bad.size() << " indices";
  }
}

}  // namespace
}  // namespace bl::physics
