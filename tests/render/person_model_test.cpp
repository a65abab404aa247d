// Skinned people: clips sampled key by key, skins carrying their vertices with their joints, the
// rig's IK on the sampled skeleton, and the game's own person models read and posed; a look whose
// model is missing (or a frame gathered without the models, or a far person) draws the rig's boxes.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "platform/animation/animator.h"
#include "render/mesh/mesh_library.h"
#include "render/model/clip_sampling.h"
#include "render/rig/humanoid.h"
#include "render/rig/person_model.h"
#include "render/scene/frame_scene.h"
#include "tests/platform/runtime_fixture.h"

namespace bl::render {
namespace {

// The path starts from the test directory set by the build, so the models are found whatever
// folder the tests are run from.
const std::filesystem::path kAssets = std::filesystem::path(BUSLANE_TEST_DIR) / ".." / "assets";
const char* const kLooks[] = {"office", "schoolchild", "pensioner", "builder", "student", "jogger", "shopper", "bus_driver"};

// The w of 1 makes the matrix's translation count; a direction would need 0.
glm::vec3 at(const glm::mat4& m, glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }
// glm stores matrices by column, so column 3 is where the matrix puts the point (0, 0, 0).
glm::vec3 origin(const glm::mat4& m) { return glm::vec3(m[3]); }

// A failed load is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value. The caller then gets a default PersonLook, so tests look at its skin index before using
// it.
PersonLook load_look(const std::string& look) {
  GltfReadResult r = read_glb(kAssets / "models" / ("person_" + look + ".glb"));
  EXPECT_EQ(r.error, "") << look;
  std::string error;
  std::optional<PersonLook> p = person_look(std::move(r.model), error);
  EXPECT_TRUE(p) << look << ": " << error;
  return p ? std::move(*p) : PersonLook{};
}

// Sampling starts from the rest pose because a clip sets only the parts it has channels for;
// everything else must already hold a sensible value. The result has one matrix for each model
// node, not for each skin joint.
std::vector<glm::mat4> posed(const PersonLook& look, Clip clip, float t) {
  NodePose pose = look.rest;
  sample_clip(look.model.animations[size_t(look.clips[size_t(clip)])], t, pose);
  std::vector<glm::mat4> nodes;
  node_matrices(look.model, pose, nodes);
  return nodes;
}

// Does on the CPU what skinning means: each vertex is moved by the weighted sum of its four joint
// matrices. The frame is the identity, so the points stay in the model's own space, and
// look.joints holds places in the skin's joint list, not node numbers.
std::vector<glm::vec3> skinned(const PersonLook& look, const std::vector<glm::mat4>& nodes) {
  std::vector<glm::mat4> joints;
  joint_matrices(look.skin_of(), nodes, glm::mat4(1.0f), joints);
  std::vector<glm::vec3> out;
  for (size_t v = 0; v < look.mesh.vertices.size(); ++v) {
    glm::mat4 m(0.0f);
    for (int k = 0; k < 4; ++k) m += joints[size_t(look.joints[v][k])] * look.weights[v][k];
    out.push_back(at(m, look.mesh.vertices[v].position));
  }
  return out;
}

TEST(ClipSampling, ASampledClipReproducesItsKeysAndInterpolatesBetweenThem) {
  GltfModel model;
  model.nodes.resize(1);
  model.roots = {0};
  GltfAnimation clip;
  using P = GltfChannel::Path;
  using I = GltfChannel::Interpolation;
  // The glm::quat constructor takes w first, while a channel's key holds x, y, z, w, which is why
  // the keys below are spelled out one component at a time.
  const glm::quat q0(1, 0, 0, 0), q1 = glm::angleAxis(1.0f, glm::vec3(0, 0, 1));
  clip.channels.push_back({0, P::rotation, I::linear, {0.0f, 1.0f}, {{q0.x, q0.y, q0.z, q0.w}, {q1.x, q1.y, q1.z, q1.w}}});
  clip.channels.push_back({0, P::translation, I::step, {0.0f, 0.5f, 1.0f}, {{0, 0, 0, 0}, {1, 2, 3, 0}, {4, 5, 6, 0}}});
  // The scale keys lie at other times than the rotation's, so each channel must find its own pair
  // of keys. At t = 0.7 the scale is 0.45 / 0.5 = 0.9 of the way from 1 to 3, which is 2.8, while
  // the rotation is 0.7 of the way along its own.
  clip.channels.push_back({0, P::scale, I::linear, {0.25f, 0.75f}, {{1, 1, 1, 0}, {3, 3, 3, 0}}});
  struct Case {
    float t;
    float angle;        // about z
    glm::vec3 translation;
    float scale;
  } cases[] = {
      {-1.0f, 0.0f, {0, 0, 0}, 1.0f},   // before the first key: held at it
      {0.0f, 0.0f, {0, 0, 0}, 1.0f},
      {0.25f, 0.25f, {0, 0, 0}, 1.0f},  // a step key holds until the next
      {0.5f, 0.5f, {1, 2, 3}, 2.0f},
      {0.7f, 0.7f, {1, 2, 3}, 2.8f},
      {1.0f, 1.0f, {4, 5, 6}, 3.0f},
      {2.0f, 1.0f, {4, 5, 6}, 3.0f},    // after the last key: held at it
  };
  for (const Case& c : cases) {
    // Each case starts from a new rest pose, so a channel that wrote nothing would show up and not
    // pass on the values of the case before.
    NodePose pose = rest_pose(model);
    sample_clip(clip, c.t, pose);
    SCOPED_TRACE(c.t);
    EXPECT_NEAR(glm::angle(pose.rotation[0]), c.angle, 1e-4f);
    EXPECT_LT(glm::length(pose.translation[0] - c.translation), 1e-5f);
    EXPECT_NEAR(pose.scale[0].x, c.scale, 1e-5f);
  }
  // A key's negated twin is the same rotation: the joint takes the short way between them.
  GltfAnimation flip;
  // Blending these two keys as they stand would give the zero quaternion halfway, which is no
  // rotation at all. One of them has to be negated first, which is allowed because q and -q turn
  // the same way.
  flip.channels.push_back({0, P::rotation, I::linear, {0.0f, 1.0f}, {{0, 0, 0, 1}, {0, 0, 0, -1}}});
  NodePose pose = rest_pose(model);
  sample_clip(flip, 0.5f, pose);
  EXPECT_NEAR(glm::angle(pose.rotation[0]), 0.0f, 1e-4f);
}

TEST(ClipSampling, AVertexOnOneJointFollowsItAndSharedOnesBlend) {
  // Two joints: a root at the origin and a child 1 m up it, the child bent a quarter turn.
  GltfModel model;
  model.nodes.resize(2);
  model.nodes[0].children = {1};
  model.nodes[1].translation = {0, 1, 0};
  model.roots = {0};
  GltfSkin skin;
  skin.joints = {0, 1};
  // An inverse bind matrix takes a point from the mesh's space to its joint's space. The child
  // rests at (0, 1, 0), so its matrix moves points down by 1.
  skin.inverse_bind = {glm::mat4(1.0f), glm::translate(glm::mat4(1.0f), glm::vec3(0, -1, 0))};
  NodePose pose = rest_pose(model);
  pose.rotation[1] = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
  std::vector<glm::mat4> nodes, joints;
  node_matrices(model, pose, nodes);
  const glm::mat4 frame = glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0));
  joint_matrices(skin, nodes, frame, joints);
  const glm::vec3 v(0, 2, 0);  // 1 m up the child joint at rest
  // Step by step: the inverse bind takes (0, 2, 0) to (0, 1, 0), the quarter turn about z makes it
  // (-1, 0, 0), the child's place lifts it to (-1, 1, 0), and the frame moves it to (9, 1, 0).
  EXPECT_LT(glm::length(at(joints[1], v) - glm::vec3(9, 1, 0)), 1e-5f);  // swung round with it
  EXPECT_LT(glm::length(at(joints[0], v) - glm::vec3(10, 2, 0)), 1e-5f);
  // Blending the matrices equals blending the points they give, so equal weights land midway
  // between (10, 2, 0) and (9, 1, 0).
  glm::mat4 half = joints[0] * 0.5f + joints[1] * 0.5f;
  EXPECT_LT(glm::length(at(half, v) - glm::vec3(9.5f, 1.5f, 0)), 1e-5f);
  // At rest, every joint matrix is the frame alone: the mesh stands as modelled.
  node_matrices(model, rest_pose(model), nodes);
  joint_matrices(skin, nodes, frame, joints);
  for (const glm::mat4& j : joints) EXPECT_LT(glm::length(at(j, v) - glm::vec3(10, 2, 0)), 1e-5f);
}

TEST(PersonModel, EveryLookIsOneSkinnedMeshWithItsClipsFeetOnTheGroundAndNotMirrored) {
  for (const char* name : kLooks) {
    SCOPED_TRACE(name);
    PersonLook look = load_look(name);
    // load_look has already recorded the failure, so the loop goes on to the other looks and does
    // not index clips that are not there.
    if (look.skin < 0) continue;
    EXPECT_LE(look.mesh.triangle_count(), 1500u);
    EXPECT_NEAR(look.model.animations[size_t(look.clips[size_t(Clip::walk)])].duration, 1.0f, 0.05f);
    for (Clip clip : {Clip::idle, Clip::walk, Clip::wave}) {
      for (float t : {0.0f, 0.3f, 0.7f}) {
        std::vector<glm::mat4> nodes = posed(look, clip, t);
        float lowest = 1e9f, highest = -1e9f;
        // The lowest and highest points come from the skinned vertices, not the joints, so this
        // catches soles that sink or float even when the skeleton itself is right. The feet may be
        // off the ground by 2.5 cm at most.
        for (const glm::vec3& p : skinned(look, nodes)) {
          lowest = std::min(lowest, p.y);
          highest = std::max(highest, p.y);
        }
        EXPECT_NEAR(lowest, 0.0f, 0.025f) << kClipNames[size_t(clip)] << " at " << t;
        // A waving hand goes above the head, so the figure as a whole must be taller in that clip.
        EXPECT_GT(highest, clip == Clip::wave ? 1.8f : 1.6f) << kClipNames[size_t(clip)] << " at " << t;
        // The character's left is the game's -x.
        Pose p = skeleton_pose(look, nodes);
        EXPECT_LT(p[Joint::left_shoulder].x, -0.1f);
        EXPECT_GT(p[Joint::right_hip].x, 0.05f);
        EXPECT_GT(glm::dot(p.head_forward, glm::vec3(0, 0, 1)), 0.9f);
      }
    }
    // Seated: the thighs on a cushion 0.44 m up, the feet on the floor ahead.
    Pose sit = skeleton_pose(look, posed(look, Clip::sit, 0.0f));
    // The hip joint lies inside the body, about 7.5 cm above the cushion that the thighs rest on,
    // so it is compared with the seat's top plus that much.
    EXPECT_NEAR(sit[Joint::left_hip].y, kSeatTop + 0.075f, 0.02f);
    EXPECT_NEAR(sit[Joint::left_knee].y, sit[Joint::left_hip].y, 0.1f);
    EXPECT_GT(sit[Joint::left_knee].z, 0.35f);
    EXPECT_LT(sit[Joint::right_foot].y, 0.1f);
  }
}

// Each case damages a good model in one way, and the error must say which part is lacking. The
// walk clip is required, while a model without a wave is still accepted.
TEST(PersonModel, AFileThatIsNotASkinnedPersonIsRefusedSayingWhy) {
  GltfReadResult office = read_glb(kAssets / "models" / "person_office.glb");
  ASSERT_EQ(office.error, "");
  struct Case {
    const char* what;
    void (*mutate)(GltfModel&);
    const char* error;  // empty: still a person
  } cases[] = {
      {"as built", [](GltfModel&) {}, ""},
      {"no skin", [](GltfModel& m) { for (GltfNode& n : m.nodes) n.skin = -1; }, "no skinned mesh"},
      {"no walk", [](GltfModel& m) { for (GltfAnimation& a : m.animations) if (a.name == "walk") a.name = "stroll"; },
       "no clip named 'walk'"},
      {"no wave: it waves idle", [](GltfModel& m) { for (GltfAnimation& a : m.animations) if (a.name == "wave") a.name = "x"; }, ""},
      {"no left hand", [](GltfModel& m) { m.nodes[size_t(m.find_node("Hand_L"))].name = "Paw_L"; }, "no joint named 'Hand_L'"},
      {"rigid segments", [](GltfModel& m) { for (auto& mesh : m.meshes) for (auto& p : mesh) p.joints.clear(); },
       "not one skinned primitive"},
  };
  for (const Case& c : cases) {
    // Every case works on its own copy, since the change is made in place and person_look then
    // takes the model over; sharing one would pile up the damage.
    GltfModel m = office.model;
    c.mutate(m);
    std::string error;
    std::optional<PersonLook> look = person_look(std::move(m), error);
    EXPECT_EQ(look.has_value(), std::string(c.error).empty()) << c.what;
    if (std::string(c.error).empty()) EXPECT_EQ(error, "") << c.what;
    else EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

// Skinning must move a vertex rigidly with its joint. Undoing the joint's rest matrix on the rest
// position and its walking matrix on the skinned position should therefore give the same local
// point, which fails if the inverse bind matrices or the joint order do not fit the nodes.
TEST(PersonModel, AVertexOnOneJointKeepsItsPlaceInThatJointsFrame) {
  PersonLook look = load_look("office");
  ASSERT_GE(look.skin, 0);
  std::vector<glm::mat4> rest;
  node_matrices(look.model, look.rest, rest);
  const std::vector<glm::mat4> walking = posed(look, Clip::walk, 0.3f);
  const std::vector<glm::vec3> moved = skinned(look, walking);
  int checked = 0;
  for (size_t v = 0; v < moved.size(); ++v) {
    // Only vertices held almost wholly by their first joint can be tested like this; a blended one
    // keeps a fixed place in no single joint's frame.
    if (look.weights[v].x < 0.999f) continue;
    const int node = look.skin_of().joints[size_t(look.joints[v].x)];
    const glm::vec3 in_rest = at(glm::inverse(rest[size_t(node)]), look.mesh.vertices[v].position);
    const glm::vec3 in_pose = at(glm::inverse(walking[size_t(node)]), moved[v]);
    ASSERT_LT(glm::length(in_rest - in_pose), 1e-4f) << "vertex " << v;
    ++checked;
  }
  // Without this count the test would also pass if no vertex had got past the weight filter.
  EXPECT_GT(checked, 100);
}

TEST(PersonModel, TheIkdHandReachesItsTargetOnTheSkeletonAndTheHeadTurnsToLook) {
  PersonLook look = load_look("bus_driver");
  ASSERT_GE(look.skin, 0);
  std::vector<glm::mat4> nodes = posed(look, Clip::sit, 0.0f);
  const Pose before = skeleton_pose(look, nodes);
  IkGoals g;
  // The goal number picks the limb: 0 and 1 are the left and right hands and 3 the right foot.
  // Number 2 is left unset, and the left foot is checked further down to see that it does not
  // move.
  struct Case {
    int goal;
    Joint root, mid, end;
    glm::vec3 target;
  } cases[] = {{0, Joint::left_shoulder, Joint::left_elbow, Joint::left_hand, {-0.2f, 1.05f, 0.45f}},
               {1, Joint::right_shoulder, Joint::right_elbow, Joint::right_hand, {0.25f, 1.0f, 0.4f}},
               {3, Joint::right_hip, Joint::right_knee, Joint::right_foot, {0.12f, 0.1f, 0.6f}}};
  for (const Case& c : cases) g.goals[size_t(c.goal)] = {c.target, glm::quat(1, 0, 0, 0), 1.0f, 0.0f};
  g.look_at = {3.0f, 1.3f, 4.0f};
  g.look_weight = 1.0f;
  // The node matrices are changed in place, which is why the pose before was taken first.
  apply_ik(look, nodes, g);
  const Pose after = skeleton_pose(look, nodes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.goal);
    EXPECT_LT(glm::length(after[c.end] - c.target), 0.01f);
    // The solver may only turn the bones. Reaching the target by stretching the upper or lower
    // part of a limb would change one of these two lengths.
    EXPECT_NEAR(glm::length(after[c.mid] - after[c.root]), glm::length(before[c.mid] - before[c.root]), 1e-4f);
    EXPECT_NEAR(glm::length(after[c.end] - after[c.mid]), glm::length(before[c.end] - before[c.mid]), 1e-4f);
  }
  // The limb without a goal stays where the clip put it; the head turns towards the look-at.
  EXPECT_LT(glm::length(after[Joint::left_foot] - before[Joint::left_foot]), 1e-5f);
  EXPECT_GT(after.head_forward.x, 0.3f);
  // The skin goes with the skeleton: the hand's own vertices end at the hand.
  std::vector<glm::vec3> skin = skinned(look, nodes);
  // rig_nodes gives a node of the model, while a vertex names a place in the skin's joint list, so
  // the loop below goes through that list before comparing.
  const int hand = look.rig_nodes[size_t(Joint::left_hand)];
  float nearest = 1e9f;
  for (size_t v = 0; v < skin.size(); ++v)
    if (look.skin_of().joints[size_t(look.joints[v].x)] == hand && look.weights[v].x > 0.99f)
      nearest = std::min(nearest, glm::length(skin[v] - cases[0].target));
  // The target is met by the wrist end of the chain and the skin lies around it, so the closest
  // hand vertex is allowed to be some way off, up to 12 cm.
  EXPECT_LT(nearest, 0.12f);
}

// Four people at one stop cover the cases: Rider and Twin share a model but not a height or a
// clip, Nobody names a model that cannot be loaded, and Ghost casts no shadow.
class PersonLooks : public bl::testing::RuntimeTest {
 protected:
  void SetUp() override {
    make_runtime({{"Stop", R"({"objects": [
      {"name": "Rider", "position": [4, 0, 0], "components": [{"type": "Animator", "flags": ["sit"]},
        {"type": "MeshRenderer", "mesh": "models/person_office.glb", "size": [1, 1.6, 1]}]},
      {"name": "Twin", "position": [8, 0, 0], "components": [{"type": "Animator", "flags": ["walk"]},
        {"type": "MeshRenderer", "mesh": "models/person_office.glb", "size": [1, 1.9, 1]}]},
      {"name": "Nobody", "position": [-4, 0, 0], "components": [{"type": "Animator", "flags": ["idle"]},
        {"type": "MeshRenderer", "mesh": "models/person_nobody.glb", "size": [1, 1.7, 1]}]},
      {"name": "Ghost", "position": [0, 0, 4], "components": [{"type": "Animator", "flags": ["idle"]},
        {"type": "MeshRenderer", "mesh": "models/person_office.glb", "size": [1, 1.7, 1], "castShadows": false}]}
    ]})"}});
    load("Stop");
  }
  // Draw items and skinned items both carry the Animator's component id as their source, which is
  // how the helpers below tell whose they are.
  SlotId id_of(const std::string& object) { return find(object)->get_component<Animator>()->component_id(); }
  // The pointers lead into the list passed in, so that list must outlive the result and must not
  // grow meanwhile.
  std::vector<const DrawItem*> drawn_for(const std::vector<DrawItem>& items, const std::string& object) {
    std::vector<const DrawItem*> out;
    for (const DrawItem& d : items)
      if (d.source == id_of(object)) out.push_back(&d);
    return out;
  }
  const SkinnedItem* skinned_for(const FrameScene& f, const std::string& object) {
    for (const SkinnedItem& s : f.skinned)
      if (s.source == id_of(object)) return &s;
    return nullptr;
  }
  // The order of these two members matters: people_ is built from meshes_.models(), and members
  // are constructed in the order they are declared.
  MeshLibrary meshes_{kAssets / "meshes", kAssets};
  PersonModels people_{meshes_.models()};
};

TEST_F(PersonLooks, AModelledLookIsSkinnedAndItsBodyCastsTheShadow) {
  FrameScene f = gather_scene(*runtime_, &people_);
  const SkinnedItem* rider = skinned_for(f, "Rider");
  const SkinnedItem* twin = skinned_for(f, "Twin");
  const SkinnedItem* ghost = skinned_for(f, "Ghost");
  ASSERT_TRUE(rider && twin && ghost);
  EXPECT_EQ(rider->look, twin->look);  // one look: one instanced draw
  // No boxes stand in for the body's shadow, which follows the look's own setting.
  for (const char* who : {"Rider", "Twin", "Ghost"}) EXPECT_TRUE(drawn_for(f.items, who).empty()) << who;
  EXPECT_TRUE(rider->cast_shadows && twin->cast_shadows);
  EXPECT_FALSE(ghost->cast_shadows);
  const size_t joints = rider->look->skin_of().joints.size();
  // All skinned people in a frame share one palette, each with a run of matrices starting at its
  // first_joint. Three are skinned here; Nobody adds none.
  ASSERT_EQ(f.joint_palette.size(), 3 * joints);
  // The joint matrices are in the world: the rider's hips over its place at (4, 0, 0), seated
  // on a 0.44 m cushion although it is shorter than the model.
  const int hips = rider->look->rig_nodes[size_t(Joint::hips)];
  // Finds the hips' place in the skin's joint list, which is also their offset in the rider's run
  // of the palette. The loop has no end check, so it relies on the hips being one of the skin's
  // joints.
  size_t j = 0;
  while (rider->look->skin_of().joints[j] != hips) ++j;
  // Inverting the inverse bind gives back the joint's matrix at rest, and its origin is where the
  // joint sits in the mesh. Sending that point through the palette matrix gives the joint's place
  // in the world.
  const glm::vec3 rest_hips = origin(glm::inverse(rider->look->skin_of().inverse_bind[j]));
  const glm::vec3 hips_at = at(f.joint_palette[rider->first_joint + j], rest_hips);
  EXPECT_NEAR(hips_at.x, 4.0f, 0.05f);
  EXPECT_GT(hips_at.y, kSeatTop + 0.05f);
  EXPECT_LT(hips_at.y, kSeatTop + 0.2f);
}

TEST_F(PersonLooks, ACharacterCrossfadesFromItsLastClip) {
  const PersonLook* look = people_.find("models/person_office.glb");
  ASSERT_NE(look, nullptr);
  const SlotId who = id_of("Rider");
  // people_ remembers between calls which clip a character was in and when it changed, so the
  // calls below must keep the same id and run forward in time. The palette is new each time, so
  // this person's matrices start at 0.
  auto hand_at = [&](Clip clip, double time) {
    std::vector<glm::mat4> palette;
    people_.pose(*look, who, clip, time, 0.0f, glm::vec3(0.0f), glm::mat4(1.0f), 1.8f, nullptr, palette);
    const int hand = look->rig_nodes[size_t(Joint::right_hand)];
    size_t j = 0;
    while (look->skin_of().joints[j] != hand) ++j;
    return at(palette[j], origin(glm::inverse(look->skin_of().inverse_bind[j])));
  };
  const glm::vec3 idle = hand_at(Clip::idle, 10.0);
  const glm::vec3 switched = hand_at(Clip::wave, 10.0);   // the frame it starts waving: still idle
  EXPECT_LT(glm::length(switched - idle), 0.01f);
  // At 10.1 the 0.2 s fade is half done, so the hand must be clear of both ends, at least 10 cm
  // above the idle height and 10 cm below the waving one.
  const glm::vec3 halfway = hand_at(Clip::wave, 10.1);
  const glm::vec3 waving = hand_at(Clip::wave, 10.25);    // past the 0.2 s fade: the wave alone
  EXPECT_GT(waving.y, 1.5f);                              // raised over the head
  EXPECT_GT(halfway.y, idle.y + 0.1f);
  EXPECT_LT(halfway.y, waving.y - 0.1f);
}

TEST_F(PersonLooks, AMissingModelNoModelsAtAllOrAFarPersonDrawTheRigsBoxes) {
  // A person built from the rig has at least ten parts, and each must be a box or sphere that
  // casts a shadow. The minimum also keeps an empty list from passing.
  auto boxes_only = [](const std::vector<const DrawItem*>& items) {
    if (items.size() < 10) return false;
    for (const DrawItem* d : items)
      if ((d->mesh != "box" && d->mesh != "sphere") || !d->cast_shadows) return false;
    return true;
  };
  FrameScene f = gather_scene(*runtime_, &people_);
  EXPECT_TRUE(boxes_only(drawn_for(f.items, "Nobody")));
  EXPECT_EQ(skinned_for(f, "Nobody"), nullptr);
  EXPECT_NE(skinned_for(f, "Rider"), nullptr);
  // Twice: the missing model is looked up once and stays boxes.
  f = gather_scene(*runtime_, &people_);
  EXPECT_TRUE(boxes_only(drawn_for(f.items, "Nobody")));
  // Called without the person models, the scene falls back to boxes even for Rider, whose model
  // was drawn just before.
  FrameScene bare = gather_scene(*runtime_);
  EXPECT_TRUE(boxes_only(drawn_for(bare.items, "Rider")));
  EXPECT_TRUE(bare.skinned.empty());
  // Far from the eye a person is a few pixels tall and draws the boxes; near, its model.
  people_.set_eye({4.0f, 1.6f, 30.0f});
  f = gather_scene(*runtime_, &people_);
  EXPECT_TRUE(boxes_only(drawn_for(f.items, "Rider")));
  // Rider stands at z = 0 and the eye has the same x, so the two tries are about 30 m and 20 m
  // away. The change from model to boxes must fall somewhere between, and coming nearer must bring
  // the model back.
  people_.set_eye({4.0f, 1.6f, 20.0f});
  f = gather_scene(*runtime_, &people_);
  EXPECT_NE(skinned_for(f, "Rider"), nullptr);
}

}  // namespace
}  // namespace bl::render
