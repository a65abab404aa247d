// Person models on the rig: each segment placed by the joints it spans, scaled by height, so the
// limbs of the game's own models meet at the joints in every pose; a look whose model is missing
// (or a frame gathered without the models) still draws the rig's boxes.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/animation/animator.h"
#include "render/mesh/mesh_library.h"
#include "render/model/model_items.h"
#include "render/rig/humanoid.h"
#include "render/rig/person_model.h"
#include "render/scene/frame_scene.h"
#include "tests/platform/runtime_fixture.h"

namespace bl::render {
namespace {

const std::filesystem::path kAssets = std::filesystem::path(BUSLANE_TEST_DIR) / ".." / "assets";

glm::vec3 at(const glm::mat4& m, glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

// Poses to place segments on: the procedural ones, at two heights, and a driver's IK'd sit.
std::vector<std::pair<Pose, float>> poses() {
  std::vector<std::pair<Pose, float>> out;
  for (float h : {1.42f, 1.9f}) {
    RigMeasures m{h};
    out.emplace_back(pose_for(Gait::idle, 0.3f, m), h);
    out.emplace_back(pose_for(Gait::walk, 0.2f, m), h);
    out.emplace_back(pose_for(Gait::sit, 0.0f, m), h);
    Pose driver = pose_for(Gait::sit, 0.0f, m);
    IkGoals g;
    g.goals[0] = {{-0.2f, 1.1f, 0.45f}, glm::angleAxis(0.5f, glm::vec3(0, 0, 1)), 1.0f, 1.0f};
    g.goals[3] = {{0.15f, 0.05f, 0.75f}, glm::angleAxis(-0.3f, glm::vec3(1, 0, 0)), 1.0f, 1.0f};
    g.look_at = {2.0f, 1.2f, 3.0f};
    g.look_weight = 1.0f;
    apply_ik(driver, g);
    out.emplace_back(driver, h);
  }
  return out;
}

TEST(PersonSegments, EachLimbSpansItsJointsAtItsHeightAndKeepsItsHandedness) {
  const RigMeasures ref{kPersonModelHeight};
  struct Span {
    Segment segment;
    Joint from, to;
    glm::vec3 reference_end;  // the distal joint in the segment's own (1.8 m) frame
    float tolerance = 2e-3f;  // in metres
  };
  const Span spans[] = {
      // The idle breath lifts the chest a little off its spine.
      {Segment::torso, Joint::hips, Joint::chest, {0, ref.spine(), 0}, 0.005f * 1.9f},
      {Segment::neck, Joint::chest, Joint::neck, {0, ref.neck(), 0}, 0.005f * 1.9f},
      {Segment::upper_arm_l, Joint::left_shoulder, Joint::left_elbow, {0, -ref.upper_arm(), 0}},
      {Segment::forearm_r, Joint::right_elbow, Joint::right_hand, {0, -ref.forearm(), 0}},
      {Segment::forearm_l, Joint::left_elbow, Joint::left_hand, {0, -ref.forearm(), 0}},
      {Segment::thigh_r, Joint::right_hip, Joint::right_knee, {0, -ref.thigh(), 0}},
      {Segment::shin_l, Joint::left_knee, Joint::left_foot, {0, -ref.shin(), 0}},
  };
  for (const auto& [pose, height] : poses()) {
    for (const Span& s : spans) {
      glm::mat4 f = segment_frame(pose, s.segment, height);
      SCOPED_TRACE(kSegmentNodes[size_t(s.segment)]);
      EXPECT_LT(glm::length(at(f, {0, 0, 0}) - pose[s.from]), 1e-4f);
      EXPECT_LT(glm::length(at(f, s.reference_end) - pose[s.to]), s.tolerance);
    }
    for (int i = 0; i < kSegmentCount; ++i) {
      glm::mat3 r(segment_frame(pose, Segment(i), height));
      // Uniformly scaled, never mirrored: a mirrored frame would draw the model inside out.
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(glm::length(r[c]), height / kPersonModelHeight, 1e-4f);
      EXPECT_GT(glm::determinant(r), 0.0f);
      EXPECT_NEAR(glm::dot(r[0], r[1]), 0.0f, 1e-4f);
    }
    // Hands and feet start at their joints; the head sits on its joint facing where it looks.
    EXPECT_LT(glm::length(at(segment_frame(pose, Segment::hand_l, height), {}) - pose[Joint::left_hand]), 1e-4f);
    EXPECT_LT(glm::length(at(segment_frame(pose, Segment::foot_r, height), {}) - pose[Joint::right_foot]), 1e-4f);
    glm::mat4 head = segment_frame(pose, Segment::head, height);
    EXPECT_GT(glm::dot(glm::normalize(glm::vec3(head[2])), glm::normalize(pose.head_forward)), 0.999f);
  }
}

TEST(PersonSegments, StandingStraightIsTheModelsOwnRestPose) {
  // The idle pose's bones hang almost straight: a segment's front stays the body's front.
  Pose idle = pose_for(Gait::idle, 0.0f, RigMeasures{});
  for (Segment s : {Segment::pelvis, Segment::thigh_l, Segment::shin_r, Segment::foot_l, Segment::head}) {
    glm::mat3 r(segment_frame(idle, s, kPersonModelHeight));
    EXPECT_GT(r[2].z, 0.99f) << kSegmentNodes[size_t(s)];
    EXPECT_GT(r[0].x, 0.99f) << kSegmentNodes[size_t(s)];
  }
  // Sitting, the thighs point forward and their front faces up.
  Pose sit = pose_for(Gait::sit, 0.0f, RigMeasures{});
  glm::mat3 thigh(segment_frame(sit, Segment::thigh_r, kPersonModelHeight));
  EXPECT_GT(-thigh[1].z, 0.99f);
  EXPECT_GT(thigh[2].y, 0.99f);
}

class PersonLooks : public bl::testing::RuntimeTest {
 protected:
  void SetUp() override {
    make_runtime({{"Stop", R"({"objects": [
      {"name": "Rider", "position": [4, 0, 0], "components": [{"type": "Animator", "flags": ["sit"]},
        {"type": "MeshRenderer", "mesh": "models/person_office.glb", "size": [1, 1.6, 1]}]},
      {"name": "Twin", "position": [8, 0, 0], "components": [{"type": "Animator", "flags": ["walk"]},
        {"type": "MeshRenderer", "mesh": "models/person_office.glb", "size": [1, 1.9, 1]}]},
      {"name": "Nobody", "position": [-4, 0, 0], "components": [{"type": "Animator", "flags": ["idle"]},
        {"type": "MeshRenderer", "mesh": "models/person_nobody.glb", "size": [1, 1.7, 1]}]}
    ]})"}});
    load("Stop");
  }
  // What the object draws on screen, or (`shadows`) into the shadow map alone.
  std::vector<const DrawItem*> drawn_for(const std::vector<DrawItem>& items, const std::string& object,
                                         bool shadows = false) {
    std::vector<const DrawItem*> out;
    SlotId id = find(object)->get_component<Animator>()->component_id();
    for (const DrawItem& d : items)
      if (d.source == id && d.shadow_only == shadows) out.push_back(&d);
    return out;
  }
  MeshLibrary meshes_{kAssets / "meshes", kAssets};
  PersonModels people_{meshes_.models()};
};

TEST_F(PersonLooks, AModelledLookDrawsItsSegmentsWhereTheLimbsMeet) {
  std::vector<DrawItem> items = gather_scene(*runtime_, &people_).items;
  auto rider = drawn_for(items, "Rider");
  ASSERT_GE(rider.size(), size_t(kSegmentCount));
  for (const DrawItem* d : rider) {
    EXPECT_TRUE(ModelLibrary::is_part_name(d->mesh)) << d->mesh;
    EXPECT_EQ(d->material.rfind("models/person_office.glb/", 0), 0u) << d->material;
    EXPECT_FALSE(d->cast_shadows);
  }
  // The shadow comes from the rig's boxes, the same few meshes for every look.
  auto shadow = drawn_for(items, "Rider", true);
  ASSERT_GE(shadow.size(), size_t(10));
  for (const DrawItem* d : shadow) {
    EXPECT_TRUE(d->mesh == "box" || d->mesh == "sphere") << d->mesh;
    EXPECT_TRUE(d->cast_shadows);
  }
  // The two riders of one look draw the same meshes in the same materials: they instance.
  auto twin = drawn_for(items, "Twin");
  ASSERT_EQ(twin.size(), rider.size());
  for (size_t i = 0; i < rider.size(); ++i) {
    EXPECT_EQ(twin[i]->mesh, rider[i]->mesh);
    EXPECT_EQ(twin[i]->material, rider[i]->material);
  }
  // The game's model itself: each limb's far end lands on the joint the next segment starts at.
  const PersonModels::Parts* parts = people_.find("models/person_office.glb");
  ASSERT_NE(parts, nullptr);
  auto lowest = [&](Segment s) {
    float y = 1e9f;
    for (const ModelPart& p : *(*parts)[size_t(s)]) {
      glm::vec3 lo, hi;
      meshes_.models().part_mesh(p.mesh)->bounds(lo, hi);
      y = std::min(y, lo.y);
    }
    return y;
  };
  for (const auto& [pose, height] : poses()) {
    const float k = height / kPersonModelHeight;
    struct Meet {
      Segment segment;
      Joint next;
      float tolerance;  // the metres a segment may reach past or stop short of the joint, at 1.8 m
    } meets[] = {{Segment::upper_arm_l, Joint::left_elbow, 0.02f},
                 {Segment::forearm_r, Joint::right_hand, 0.02f},
                 {Segment::thigh_l, Joint::left_knee, 0.02f},
                 {Segment::shin_r, Joint::right_foot, 0.06f}};  // it ends inside the shoe
    for (const Meet& m : meets) {
      glm::vec3 end = at(segment_frame(pose, m.segment, height), {0, lowest(m.segment), 0});
      EXPECT_LT(glm::length(end - pose[m.next]), m.tolerance * k) << kSegmentNodes[size_t(m.segment)];
    }
  }
  // Already placed, the parts pass the model expansion untouched.
  std::vector<DrawItem> scratch;
  size_t before = items.size();
  expand_models(items, meshes_.models(), scratch);
  EXPECT_EQ(items.size(), before);
}

TEST_F(PersonLooks, AMissingModelNoModelsAtAllOrAFarPersonDrawTheRigsBoxes) {
  auto boxes_only = [](const std::vector<const DrawItem*>& items) {
    if (items.size() < 10) return false;
    for (const DrawItem* d : items)
      if ((d->mesh != "box" && d->mesh != "sphere") || !d->cast_shadows) return false;
    return true;
  };
  std::vector<DrawItem> items = gather_scene(*runtime_, &people_).items;
  EXPECT_TRUE(boxes_only(drawn_for(items, "Nobody")));
  EXPECT_FALSE(boxes_only(drawn_for(items, "Rider")));
  // Twice: the missing model is looked up once and stays boxes.
  items = gather_scene(*runtime_, &people_).items;
  EXPECT_TRUE(boxes_only(drawn_for(items, "Nobody")));
  std::vector<DrawItem> bare = gather_scene(*runtime_).items;
  EXPECT_TRUE(boxes_only(drawn_for(bare, "Rider")));
  // Far from the eye a person is a few pixels tall and draws the boxes; near, its model.
  people_.set_eye({4.0f, 1.6f, 30.0f});
  items = gather_scene(*runtime_, &people_).items;
  EXPECT_TRUE(boxes_only(drawn_for(items, "Rider")));
  people_.set_eye({4.0f, 1.6f, 20.0f});
  items = gather_scene(*runtime_, &people_).items;
  EXPECT_FALSE(boxes_only(drawn_for(items, "Rider")));
  // The boxes still stand as tall as the look says.
  float top = 0.0f;
  for (const DrawItem* d : drawn_for(items, "Nobody")) top = std::max(top, d->model[3].y);
  EXPECT_GT(top, 1.4f);
  EXPECT_LT(top, 1.7f);
}

}  // namespace
}  // namespace bl::render
