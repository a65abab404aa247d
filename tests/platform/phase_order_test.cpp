// The frame's phases call components in scene order whatever happened to the tree since the
// last frame: re-parenting, activation, new objects and components, destruction, and objects
// switched on during the phase itself (they first run in the next one).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/reflect.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl::testing {
namespace {

std::vector<std::string>& calls() {
  static std::vector<std::string> log;
  return log;
}

// Notes its object's name on every update; optionally switches another object on.
class OrderProbe : public Component {
 public:
  static void describe(auto&) {}
  const ClassInfo& class_info() const override {
    static const ClassInfo info = build_class<OrderProbe>("OrderProbe");
    return info;
  }
  void update() override {
    calls().push_back(object().name());
    if (SceneObject* o = wake.get()) o->set_active(true);
  }
  ObjectRef wake;
};

// No per-frame hooks at all: it must neither be called nor disturb the order of the others.
class Quiet : public Component {
 public:
  static void describe(auto&) {}
  const ClassInfo& class_info() const override {
    static const ClassInfo info = build_class<Quiet>("Quiet");
    return info;
  }
};

class PhaseOrder : public ::testing::Test {
 protected:
  SceneObject& make(const std::string& name, SceneObject* parent = nullptr) {
    SceneObject& o = runtime.create_object(name, parent);
    o.add_component<Quiet>();
    o.add_component<OrderProbe>();
    return o;
  }
  // What the frame must call: every probe of an object active in the hierarchy, in scene order.
  std::vector<std::string> scene_order() const {
    std::vector<std::string> expected;
    runtime.walk_objects([&](SceneObject& o) {
      if (!o.active_in_hierarchy() || o.pending_destroy()) return;
      for (auto& c : o.components())
        if (dynamic_cast<OrderProbe*>(c.get())) expected.push_back(o.name());
    });
    return expected;
  }
  std::vector<std::string> frame() {
    calls().clear();
    runtime.frame(1.0 / 60.0);
    return calls();
  }

  Runtime runtime;
};

TEST_F(PhaseOrder, UpdatesFollowTheSceneThroughEveryChangeOfTheTree) {
  SceneObject& a = make("A");
  SceneObject& a1 = make("A1", &a);
  SceneObject& a2 = make("A2", &a);
  SceneObject& b = make("B");
  SceneObject& b1 = make("B1", &b);
  SceneObject& c = make("C");
  std::vector<std::string> expected = scene_order();
  ASSERT_EQ(expected, (std::vector<std::string>{"A", "A1", "A2", "B", "B1", "C"}));
  EXPECT_EQ(frame(), expected);

  c.set_parent(&a1);
  expected = scene_order();
  ASSERT_EQ(expected, (std::vector<std::string>{"A", "A1", "C", "A2", "B", "B1"}));
  EXPECT_EQ(frame(), expected) << "re-parented";

  b.set_active(false);
  EXPECT_EQ(frame(), (std::vector<std::string>{"A", "A1", "C", "A2"})) << "a subtree switched off";

  b1.set_parent(&c);  // out of the switched-off subtree: active again
  a2.add_component<OrderProbe>();
  expected = scene_order();
  ASSERT_EQ(expected, (std::vector<std::string>{"A", "A1", "C", "B1", "A2", "A2"}));
  EXPECT_EQ(frame(), expected) << "moved out from under an inactive parent; a component added";

  runtime.destroy(a1);  // with C and B1 under it, at the end of the frame
  EXPECT_EQ(frame(), (std::vector<std::string>{"A", "C", "B1", "A2", "A2"})) << "marked for destruction";
  EXPECT_EQ(frame(), (std::vector<std::string>{"A", "A2", "A2"})) << "destroyed";

  b.set_active(true);
  SceneObject& d = make("D");
  SceneObject& e = make("E", &d);
  e.set_active(false);
  a.get_component<OrderProbe>()->wake = e.ref();  // A switches E on in its update
  EXPECT_EQ(frame(), (std::vector<std::string>{"A", "A2", "A2", "B", "D"})) << "E waits for the next phase";
  EXPECT_EQ(frame(), (std::vector<std::string>{"A", "A2", "A2", "B", "D", "E"}));
}

}  // namespace
}  // namespace bl::testing
