// The runtime's contract: lifecycle order, delayed calls, sequences, handles, loads.
#include "tests/platform/runtime_fixture.h"

#include "platform/log/log.h"

namespace bl::testing {
namespace {

// A is active with a child, B starts inactive. Each probe's label prefixes its log entries, so a
// log shows whose calls it holds.
const char* kTwoObjects = R"({"objects": [
  {"name": "A", "components": [{"type": "LifecycleProbe", "label": "a"}],
   "children": [{"name": "A1", "components": [{"type": "LifecycleProbe", "label": "a1"}]}]},
  {"name": "B", "active": false, "components": [{"type": "LifecycleProbe", "label": "b"}]}
]})";

const char* kOther = R"({"objects": [{"name": "C", "components": [{"type": "LifecycleProbe", "label": "c"}]}]})";

using Log = std::vector<std::string>;

TEST_F(RuntimeTest, LoadCreatesEnablesThenStartsActiveObjectsOnly) {
  make_runtime({{"One", kTwoObjects}});
  load("One");
  EXPECT_EQ(probe("A")->log, (Log{"a:created", "a:enabled", "a:started"}));
  EXPECT_EQ(probe("A1")->log, (Log{"a1:created", "a1:enabled", "a1:started"}));
  // find() reaches inactive objects too. The empty log shows that even creation waits for the
  // first activation.
  EXPECT_TRUE(probe("B")->log.empty());
}

TEST_F(RuntimeTest, ActivationCreatesOnceAndStartsBeforeTheFirstFrame) {
  make_runtime({{"One", kTwoObjects}});
  load("One");
  SceneObject* b = find("B");
  b->set_active(true);
  // Creation and enabling happen inside set_active(); the start is still missing here and comes
  // with the next frame.
  EXPECT_EQ(probe("B")->log, (Log{"b:created", "b:enabled"}));
  probe("B")->record_frames = true;
  frames(1);
  // Only a minimum is asked for, so the test does not depend on whether a fixed step falls into
  // this 1/60 s frame.
  ASSERT_GE(probe("B")->log.size(), 4u);
  EXPECT_EQ(probe("B")->log[2], "b:started");
  EXPECT_EQ(probe("B")->log.back(), "b:late_update");
  b->set_active(false);
  b->set_active(true);
  // A second creation would put its entry between these two and break the comparison.
  Log tail(probe("B")->log.end() - 2, probe("B")->log.end());
  EXPECT_EQ(tail, (Log{"b:disabled", "b:enabled"}));  // created and started only once
}

TEST_F(RuntimeTest, DeactivatingAParentDisablesTheSubtree) {
  make_runtime({{"One", kTwoObjects}});
  load("One");
  find("A")->set_active(false);
  EXPECT_EQ(probe("A1")->log.back(), "a1:disabled");
  // The child's own flag stays set; only the answer that takes its parents into account changes.
  EXPECT_TRUE(find("A1")->active_self());
  EXPECT_FALSE(find("A1")->active_in_hierarchy());
}

TEST_F(RuntimeTest, FrameOrderIsFixedThenUpdateThenLate) {
  make_runtime({{"One", kTwoObjects}});
  load("One");
  LifecycleProbe* a = probe("A");
  a->record_frames = true;
  a->log.clear();
  // A 20 ms frame instead of the fixture's 1/60 s: the expected log has exactly one fixed step in
  // it.
  frames(1, 0.02);
  EXPECT_EQ(a->log, (Log{"a:fixed_update", "a:update", "a:late_update"}));
}

TEST_F(RuntimeTest, DelayedCallsCountGameTime) {
  make_runtime({{"One", kTwoObjects}});
  load("One");
  LifecycleProbe* a = probe("A");
  // Due at 1.5 s of game time: 1.45 s pass, then 5 frozen seconds that must not count, then 0.1 s
  // that bring the total to 1.55.
  a->CallLater(1.5f);
  advance(1.45);
  EXPECT_EQ(a->calls, 0);
  runtime_->set_time_scale(0.0f);
  advance(5.0);  // frozen: nothing is due
  EXPECT_EQ(a->calls, 0);
  runtime_->set_time_scale(1.0f);
  advance(0.1);
  EXPECT_EQ(a->calls, 1);
  advance(2.0);
  EXPECT_EQ(a->calls, 1);  // once
}

TEST_F(RuntimeTest, DelayedCallRunsOnADeactivatedObjectButNotOnADestroyedOne) {
  make_runtime({{"One", kTwoObjects}});
  load("One");
  probe("A")->CallLater(0.5f);
  find("A")->set_active(false);
  advance(0.6);
  EXPECT_EQ(probe("A")->calls, 1);

  // A is still inactive, so A1 makes this call under an inactive parent, which by itself would not
  // stop it.
  probe("A1")->CallLater(0.5f);
  runtime_->destroy(*find("A1"));
  advance(0.6);  // no crash, nothing runs
  EXPECT_EQ(find("A1"), nullptr);
}

TEST_F(RuntimeTest, UnknownDelayedMethodIsAnErrorInTheLog) {
  make_runtime({{"One", kTwoObjects}});
  load("One");
  runtime_->call_later(*probe("A"), "NoSuchMethod", 0.1);
  // Checked before a frame has run: the name is looked up when the call is requested, not when it
  // falls due. The advance below then passes the due time.
  EXPECT_TRUE(bl::log::contains("NoSuchMethod"));
  advance(0.2);
}

TEST_F(RuntimeTest, SequencesWaitGameTimeAndEndWithTheirObject) {
  make_runtime({{"One", kTwoObjects}});
  load("One");
  LifecycleProbe* a = probe("A");
  a->StartSteps();
  EXPECT_EQ(a->steps, 1);  // runs at once up to its first wait
  runtime_->set_time_scale(0.0f);
  advance(3.0);
  EXPECT_EQ(a->steps, 1);
  runtime_->set_time_scale(1.0f);
  // Unfrozen time since StartSteps() reaches 1.05, 2.95 and 3.10 s in turn. The second step falls
  // due within the first stretch, the third between the last two totals.
  advance(1.05);
  EXPECT_EQ(a->steps, 2);
  advance(1.9);
  EXPECT_EQ(a->steps, 2);
  advance(0.15);
  EXPECT_EQ(a->steps, 3);

  LifecycleProbe* a1 = probe("A1");
  a1->StartSteps();
  // Off and on again with no frame between is enough to end the sequence; enabling does not resume
  // it.
  find("A1")->set_active(false);
  find("A1")->set_active(true);
  advance(3.5);
  EXPECT_EQ(a1->steps, 1);  // deactivation ended it for good
  // The count covers the whole runtime, so A's sequence must have finished by now as well.
  EXPECT_EQ(runtime_->running_sequences(), 0u);
}

TEST_F(RuntimeTest, HandlesReadEmptyOnceTheTargetIsGone) {
  make_runtime({{"One", kTwoObjects}, {"Two", kOther}});
  load("One");
  Handle<LifecycleProbe> h(probe("A1"));
  ObjectRef ref = find("A1")->ref();
  ASSERT_TRUE(h);
  runtime_->destroy(*find("A1"));
  EXPECT_TRUE(h);  // destruction waits for the end of the frame
  frames(1);
  EXPECT_FALSE(h);
  EXPECT_FALSE(ref);
  Handle<LifecycleProbe> ha(probe("A"));
  load("Two");
  // No frame has run since load(), so a direct load destroys the old objects before it returns,
  // unlike destroy() above.
  EXPECT_FALSE(ha);  // unloading the scene destroyed it
}

TEST_F(RuntimeTest, LoadRequestedMidFrameHappensAtTheFramesEnd) {
  make_runtime({{"One", kTwoObjects}, {"Two", kOther}});
  load("One");
  probe("A")->record_frames = true;
  // This only files the request. The probe making it stays alive until the frame is over.
  probe("A")->LoadScene("Two");
  EXPECT_EQ(runtime_->active_scene()->name(), "One");
  frames(1);
  EXPECT_EQ(runtime_->active_scene()->name(), "Two");
  EXPECT_NE(probe("C"), nullptr);
  // Position 0 means that the message begins with this text, not merely that it contains it.
  EXPECT_EQ(runtime_->load_scene_now("Nowhere").find("no scene named 'Nowhere'"), 0u);
  EXPECT_EQ(runtime_->active_scene()->name(), "Two");  // a failed load keeps the scene
}

TEST_F(RuntimeTest, ObjectsKeptAcrossLoadsSurvive) {
  make_runtime({{"One", kTwoObjects}, {"Two", kOther}});
  load("One");
  runtime_->keep_across_loads(*find("A"));
  Handle<LifecycleProbe> a(probe("A")), a1(probe("A1"));
  load("Two");
  EXPECT_TRUE(a);
  EXPECT_TRUE(a1);  // children come along
  EXPECT_TRUE(find("A")->active_in_hierarchy());
  EXPECT_TRUE(find("A")->survives_loads());
  EXPECT_EQ(a->log.back(), "a:started");  // not re-created
  load("One");
  int copies = 0;
  runtime_->walk_objects([&](SceneObject& o) { copies += o.name() == "A"; });
  EXPECT_EQ(copies, 2);  // the survivor and the new scene's own
}

TEST_F(RuntimeTest, ReparentingKeepsTheWorldPose) {
  // The bus is turned by 90 degrees, so the seat's offset in the world differs from its offset in
  // the bus's own axes. Carrying the old numbers over as a local position would move the seat.
  make_runtime({{"One", R"({"objects": [
    {"name": "Bus", "position": [10, 0, 5], "rotation": [0, 90, 0]},
    {"name": "Seat", "position": [11, 1, 5]}]})"}});
  load("One");
  SceneObject* seat = find("Seat");
  seat->set_parent(find("Bus"));
  EXPECT_NEAR(glm::distance(seat->position(), glm::vec3(11, 1, 5)), 0.0f, 1e-4f);
  find("Bus")->set_position({20, 0, 5});
  EXPECT_NEAR(glm::distance(seat->position(), glm::vec3(21, 1, 5)), 0.0f, 1e-4f);  // rides along
}

TEST(Euler, RoundTripsInTheGamesConvention) {
  // Angles are compared one by one without wrapping, so 350 has to come back as 350 and not as
  // -10.
  for (glm::vec3 e : {glm::vec3(0, 0, 0), glm::vec3(10, 20, 30), glm::vec3(350, 90.5f, 0), glm::vec3(0, 270, 0)}) {
    glm::vec3 back = quat_to_euler(euler_to_quat(e));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], e[i], 0.01f) << i;
  }
  // Yaw 90 turns forward (+z) to +x.
  glm::vec3 f = euler_to_quat({0, 90, 0}) * glm::vec3(0, 0, 1);
  // The turned vector has length 1, so an x of 1 leaves nothing for y and z.
  EXPECT_NEAR(f.x, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace bl::testing
