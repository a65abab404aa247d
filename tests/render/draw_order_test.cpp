// What a view leaves out by distance and the order it draws opaque things in, and that props with
// a draw distance stay out of the static batches.
#include <gtest/gtest.h>

#include "render/mesh/mesh_library.h"
#include "render/scene/draw_order.h"
#include "render/scene/static_batches.h"

namespace bl::render {
namespace {

TEST(DrawDistance, CutsOnlyWhatLiesWhollyBeyondIt) {
  struct Case {
    const char* what;
    glm::vec3 centre;
    float radius, draw_distance;
    bool cut;
  } cases[] = {
      {"no draw distance, however far", {0, 0, 5000}, 1, 0, false},
      {"a negative one is none either", {0, 0, 5000}, 1, -10, false},
      {"well inside", {0, 0, 50}, 2, 120, false},
      {"its near side just inside", {0, 0, 121}, 2, 120, false},
      {"its near side just beyond", {0, 0, 123}, 2, 120, true},
      {"beyond, to the side and behind alike", {-90, 0, -90}, 2, 120, true},
      {"a big one reaching back inside", {0, 0, 150}, 40, 120, false},
      {"the eye inside its sphere", {0, 0, 1}, 5, 1, false},
  };
  const glm::vec3 eye(0, 0, 0);
  for (const Case& c : cases)
    EXPECT_EQ(beyond_draw_distance(eye, c.centre, c.radius, c.draw_distance), c.cut) << c.what;
  // Measured from the eye wherever it is, not from the origin.
  EXPECT_FALSE(beyond_draw_distance({500, 2, 500}, {500, 2, 600}, 1, 120));
}

TEST(OpaqueOrder, StandingThingsNearToFarThenTheGroundFromTheTopDown) {
  const glm::vec3 eye(0, 2, 0);
  struct Box {
    const char* what;
    OrderedBox box;
  };
  const Box boxes[] = {
      {"ground", {{-400, -1, -400}, {400, 0, 400}}},           // a slab a metre thick: flat for its size
      {"far house", {{0, 0, 200}, {20, 30, 220}}},
      {"road", {{-6, 0, -300}, {6, 0.02f, 300}}},               // flat, on the ground
      {"house beside the eye", {{5, 0, -10}, {25, 12, 10}}},
      {"lane lines", {{-0.2f, 0.02f, -300}, {0.2f, 0.035f, 300}}},
      {"cell around the eye", {{-150, 0, -150}, {150, 18, 150}}},
      {"house behind, nearer than the far one", {{-20, 0, -60}, {0, 10, -40}}},
      {"canopy over the eye", {{-2, 3, 4}, {2, 3.1f, 8}}},      // flat but above: it stands
  };
  std::vector<OrderedBox> in;
  for (const Box& b : boxes) in.push_back(b.box);
  std::vector<std::string> got;
  for (size_t i : opaque_order(in, eye)) got.push_back(boxes[i].what);
  const std::vector<std::string> want = {"cell around the eye", "canopy over the eye", "house beside the eye",
                                         "house behind, nearer than the far one", "far house",
                                         "lane lines", "road", "ground"};
  EXPECT_EQ(got, want);
  EXPECT_TRUE(opaque_order({}, eye).empty());
}

TEST(DrawDistance, PropsWithOneStayOutOfTheBatchesAndChangeTheirSignature) {
  DrawItem wall;
  wall.mesh = "box";
  wall.is_static = true;
  DrawItem shop_front = wall;
  shop_front.draw_distance = 120.0f;
  DrawItem car = wall;
  car.is_static = false;
  EXPECT_TRUE(batched(wall));
  EXPECT_FALSE(batched(shop_front));
  EXPECT_FALSE(batched(car));
  MeshLibrary meshes("/nonexistent");
  auto batches = build_static_batches({wall, shop_front, car}, [&](const std::string& n) { return meshes.get(n); },
                                      150.0f);
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].sources, 1u);
  // A prop given a draw distance (or losing it) moves between the batches and the props: a rebuild.
  DrawItem still_batched = shop_front;
  still_batched.draw_distance = 0.0f;
  EXPECT_NE(static_signature({wall, shop_front}), static_signature({wall, still_batched}));
}

}  // namespace
}  // namespace bl::render
