// The walking driver's camera: behind and above the driver with nothing in the way, in front of a
// wall that stands between them (never inside it), and back out once the wall has gone.
#include <gtest/gtest.h>

#include "platform/character/follow_camera.h"
#include "tests/platform/runtime_fixture.h"

namespace bl {
namespace {

class FollowCameraTest : public testing::RuntimeTest {
 protected:
  // The driver at the origin facing +z; a house (4 m deep) whose street face is `face_z` behind.
  void make_street(float face_z) {
    const std::string house_z = std::to_string(face_z - 2.0f);
    runtime_.reset();  // one game at a time: the last one's goes before the next starts
    make_runtime({{"Street", R"({"objects": [
      {"name": "Driver", "id": "driver", "components": [
        {"type": "Body", "mass": 70, "kinematic": true, "size": [0.6, 1.8, 0.6], "center": [0, 0.9, 0]}],
       "children": [{"name": "DriverCamera", "position": [0, 2.2, -4], "components": [
         {"type": "Camera"}, {"type": "FollowCamera", "target": "driver"}]}]},
      {"name": "House", "position": [0, 5, )" + house_z + R"(], "components": [
        {"type": "Body", "mass": 0, "size": [20, 10, 4]}]}
    ]})"}});
    load("Street");
  }
  glm::vec3 camera() { return find("DriverCamera")->position(); }
};

TEST_F(FollowCameraTest, AHouseBehindTheDriverPullsTheCameraInFrontOfItsFace) {
  struct Case {
    float face_z;      // where the house's street face is
    float camera_z;    // where the camera should stand
  } cases[] = {
      {-10.0f, -4.0f},           // far behind: the camera keeps its 4 m
      {-2.0f, -2.0f + 0.35f},    // 2 m behind (a driver at a house's door): kept in front of it
      {-0.6f, -0.6f + 0.35f},    // right behind: close over the shoulder, still outside
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face_z);
    make_street(c.face_z);
    advance(0.5);
    // Along the line from the head, so in z a little further out than the clearance.
    EXPECT_GT(camera().z, c.face_z) << "the camera is inside the house";
    EXPECT_NEAR(camera().z, c.camera_z, 0.15f);
  }
}

TEST_F(FollowCameraTest, ItBacksOutEasilyOnceTheWayIsClear) {
  make_street(-2.0f);
  advance(0.5);
  ASSERT_GT(camera().z, -2.0f);
  find("House")->set_position({60.0f, 5.0f, 0.0f});
  advance(0.05);
  EXPECT_GT(camera().z, -2.5f) << "eases out rather than jumping back";
  advance(3.0);
  EXPECT_NEAR(camera().z, -4.0f, 0.1f);
  EXPECT_NEAR(camera().y, 2.2f, 0.1f);
}

}  // namespace
}  // namespace bl
