// What the renderer takes from the scene: gathered items and lights, static batching, the view
// it picks, and frustum culling.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/graphics/graphics.h"
#include "platform/runtime/scene_object.h"
#include "platform/vehicle/vehicle_camera.h"
#include "render/mesh/mesh_library.h"
#include "render/mesh/primitives.h"
#include "render/scene/frame_scene.h"
#include "render/scene/frustum.h"
#include "render/scene/static_batches.h"
#include "render/scene/view.h"
#include "tests/platform/runtime_fixture.h"

namespace bl::render {
namespace {

const char* kTown = R"({"objects": [
  {"name": "Look", "components": [{"type": "SceneLook", "sky": "Sky_Night", "fog": true}]},
  {"name": "Street", "children": [
    {"name": "A", "position": [0, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "box", "material": "Brick", "static": true}]},
    {"name": "B", "position": [5, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "box", "material": "Brick", "static": true}]},
    {"name": "C", "position": [400, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "box", "material": "Brick", "static": true}]},
    {"name": "Lawn", "components": [{"type": "MeshRenderer", "mesh": "plane", "material": "Grass", "static": true, "castShadows": false}]},
    {"name": "Off", "active": false, "components": [{"type": "MeshRenderer", "mesh": "box", "static": true}]}
  ]},
  {"name": "Bus", "id": "bus", "position": [0, 0, 50], "rotation": [0, 90, 0], "components": [
    {"type": "MeshRenderer", "mesh": "box", "size": [2.5, 3, 12], "color": [1, 0, 0, 1]},
    {"type": "Light", "intensity": 0.5}]},
  {"name": "Rain", "components": [{"type": "MeshRenderer", "mesh": "rain"}]},
  {"name": "Low", "position": [0, 2, -10], "components": [{"type": "Camera", "depth": 0}]},
  {"name": "High", "position": [0, 30, -10], "rotation": [90, 0, 0], "components": [{"type": "Camera", "depth": 5, "fov": 40}]},
  {"name": "Follow", "active": false, "components": [{"type": "VehicleCamera", "target": "bus", "mode": 0},
                                                    {"type": "VehicleCameraRig"}]}
]})";

class SceneDraw : public bl::testing::RuntimeTest {
 protected:
  void SetUp() override {
    make_runtime({{"Town", kTown}});
    load("Town");
  }
  MeshLookup lookup() {
    return [this](const std::string& n) { return meshes_.get(n); };
  }
  MeshLibrary meshes_{"/nonexistent"};
};

TEST_F(SceneDraw, GathersActiveRenderersLightsAndTheRainEffect) {
  FrameScene f = gather_scene(*runtime_);
  EXPECT_EQ(f.items.size(), 5u);  // A, B, C, Lawn and the bus; not "Off", not the rain
  EXPECT_TRUE(f.rain);
  ASSERT_EQ(f.lights.size(), 1u);
  const LightItem* sun = find_sun(f);
  ASSERT_TRUE(sun);
  // A light shines along its object's forward: the bus faces +x.
  EXPECT_NEAR(sun->direction.x, 1.0f, 1e-4f);
  const DrawItem& bus = f.items.back();
  EXPECT_FALSE(bus.is_static);
  EXPECT_NEAR(glm::length(glm::vec3(bus.model[2])), 12.0f, 1e-4f);  // scaled to its size
  EXPECT_NEAR(bus.model[3].z, 50.0f, 1e-4f);
}

TEST_F(SceneDraw, StaticGeometryMergesByMaterialShadowAndCell) {
  FrameScene f = gather_scene(*runtime_);
  auto batches = build_static_batches(f.items, lookup(), 150.0f);
  // Brick near the origin (A and B), brick far away (C), the lawn: three merged meshes.
  ASSERT_EQ(batches.size(), 3u);
  size_t sources = 0, triangles = 0;
  for (const StaticBatch& b : batches) {
    sources += b.sources;
    triangles += b.mesh.triangle_count();
    if (b.material == "Grass") {
      EXPECT_FALSE(b.cast_shadows);
    }
    if (b.sources == 2) {
      EXPECT_NEAR(b.hi.x, 5.5f, 1e-4f);  // in world space
    }
  }
  EXPECT_EQ(sources, 4u);
  EXPECT_EQ(triangles, 3 * make_box().triangle_count() + make_plane().triangle_count());
}

TEST_F(SceneDraw, TheStaticFingerprintChangesOnlyWithStaticGeometry) {
  uint64_t before = static_signature(gather_scene(*runtime_).items);
  find("Bus")->set_position({3, 0, 50});
  EXPECT_EQ(static_signature(gather_scene(*runtime_).items), before);
  find("B")->set_position({6, 0, 0});
  uint64_t moved = static_signature(gather_scene(*runtime_).items);
  EXPECT_NE(moved, before);
  find("Off")->set_active(true);
  EXPECT_NE(static_signature(gather_scene(*runtime_).items), moved);
}

TEST_F(SceneDraw, TheActiveCameraWithTheHighestDepthIsTheView) {
  auto v = select_view(*runtime_);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->eye, glm::vec3(0, 30, -10));
  EXPECT_FLOAT_EQ(v->fov, 40.0f);
  EXPECT_NEAR(v->forward().y, -1.0f, 1e-4f);  // pitched straight down
  find("High")->set_active(false);
  EXPECT_EQ(select_view(*runtime_)->eye, glm::vec3(0, 2, -10));
  find("Low")->set_active(false);
  EXPECT_FALSE(select_view(*runtime_));
}

TEST_F(SceneDraw, TheVehicleCameraIsDrawnWhereItsRigPutsIt) {
  // It wins over a camera of its own depth (0 without a Camera of its own): the driving view.
  find("High")->set_active(false);
  find("Follow")->set_active(true);
  VehicleCamera* vc = find("Follow")->get_component<VehicleCamera>();
  frames(1);  // the rig places it after the frame's update
  auto chase = select_view(*runtime_);
  ASSERT_TRUE(chase);
  // The bus faces +x at x = 0: the chase view is behind it (at -x), above, looking along +x.
  EXPECT_EQ(chase->eye, find("Follow")->position());
  EXPECT_LT(chase->eye.x, -5.0f);
  EXPECT_GT(chase->eye.y, 2.0f);
  EXPECT_GT(chase->forward().x, 0.8f);
  EXPECT_FALSE(chase->cockpit);
  EXPECT_EQ(chase->follows, find("Bus")->id());
  vc->next_mode();
  frames(1);
  auto cockpit = select_view(*runtime_);
  EXPECT_TRUE(cockpit->cockpit);
  EXPECT_LE(cockpit->near_plane, 0.05f);
  EXPECT_GT(cockpit->eye.x, 0.0f);  // in the front half of the bus
  // The mirror looks back.
  EXPECT_LT(cockpit->rear_view().forward().x, -0.8f);
  // A camera of a higher depth (a cut-scene) takes over from it.
  find("High")->set_active(true);
  EXPECT_EQ(select_view(*runtime_)->eye, glm::vec3(0, 30, -10));
}

TEST(Frustum, KeepsWhatIsInViewAndDropsWhatIsBehindOrAside) {
  View v;
  v.eye = {0, 0, 0};
  glm::mat4 vp = v.projection(16.0f / 9.0f) * v.view_matrix();
  Frustum f = Frustum::from(vp);
  EXPECT_TRUE(f.sphere_visible({0, 0, 10}, 1.0f));
  EXPECT_FALSE(f.sphere_visible({0, 0, -10}, 1.0f));
  EXPECT_TRUE(f.sphere_visible({0, 0, -1.5f}, 2.0f));  // overlapping the eye
  EXPECT_FALSE(f.sphere_visible({100, 0, 10}, 1.0f));
  EXPECT_FALSE(f.sphere_visible({0, 0, 2000}, 1.0f));  // past the far plane
  EXPECT_TRUE(f.box_visible({-1, -1, 5}, {1, 1, 6}));
  EXPECT_FALSE(f.box_visible({-1, -1, -6}, {1, 1, -5}));
  // The view is left-handed like the scene: +x is on the right of the screen.
  glm::vec4 clip = vp * glm::vec4(1, 0, 10, 1);
  EXPECT_GT(clip.x / clip.w, 0.0f);
}

}  // namespace
}  // namespace bl::render
