// A bad scene file fails the whole load with one message naming the file, object and field.
#include <gtest/gtest.h>

#include "platform/runtime/probe.h"
#include "platform/runtime/scene_loader.h"

namespace bl {
namespace {

// One broken scene text. The parts must all be found in the error, so a case can pin file, object
// and field without fixing the whole wording.
struct BadScene {
  const char* what;
  const char* text;
  std::vector<std::string> message_parts;
};

class SceneLoaderBad : public ::testing::TestWithParam<BadScene> {};

TEST_P(SceneLoaderBad, FailsWithAMessageNamingTheProblem) {
  const BadScene& c = GetParam();
  // The scene comes from the text; the path given here is the one that the error has to name.
  SceneLoadResult r = read_scene_text(c.text, "scenes/Test.json", "Test", 0);
  // A failed read hands back no scene at all, not even the objects that were fine.
  EXPECT_EQ(r.scene, nullptr);
  for (auto& part : c.message_parts) EXPECT_NE(r.error.find(part), std::string::npos) << r.error;
}

// The misspelt keys are deliberate. In "dangling reference" the id "a" belongs to an object
// further down, so it must resolve, and the error has to point at entry [1], "nobody". In the next
// case the object q exists but lacks the component that the field needs. A duplicate id is
// reported on the second object that uses it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLoaderBad,
    ::testing::Values(
        BadScene{"malformed JSON", R"({"objects": [)", {"scenes/Test.json", "malformed JSON", "line 1"}},
        BadScene{"unknown component", R"({"objects": [{"name": "Bus", "components": [{"type": "Nope"}]}]})",
                 {"scenes/Test.json", "object 'Bus'", "unknown component 'Nope'"}},
        BadScene{"unknown field", R"({"objects": [{"name": "P", "components": [{"type": "LifecycleProbe", "lable": "x"}]}]})",
                 {"object 'P'", "LifecycleProbe", "unknown field 'lable'"}},
        BadScene{"wrong type", R"({"objects": [{"name": "P", "components": [{"type": "LifecycleProbe", "calls": "three"}]}]})",
                 {"object 'P'", "field 'calls'", "expected an integer"}},
        BadScene{"short vector",
                 R"({"objects": [{"name": "T", "components": [{"type": "BoxTrigger", "size": [1, 2]}]}]})",
                 {"object 'T'", "field 'size'", "[x, y, z]"}},
        BadScene{"dangling reference",
                 R"({"objects": [{"name": "P", "components": [{"type": "LifecycleProbe", "targets": ["a", "nobody"]}]},
                                 {"name": "Q", "id": "a"}]})",
                 {"object 'P'", "field 'targets'", "[1]", "no object with id 'nobody'"}},
        BadScene{"reference to a missing component",
                 R"({"objects": [{"name": "P", "components": [{"type": "LifecycleProbe", "peer": "q"}]},
                                 {"name": "Q", "id": "q"}]})",
                 {"object 'P'", "field 'peer'", "has no LifecycleProbe component"}},
        BadScene{"duplicate id", R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})",
                 {"object 'B' (id 'x')", "duplicate id 'x'"}},
        BadScene{"bad object key", R"({"objects": [{"name": "A", "activ": true}]})", {"object 'A'", "unknown field 'activ'"}},
        BadScene{"not an object list", R"({"objects": 3})", {"\"objects\" must be a list"}}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so "malformed JSON"
      // becomes "malformed_JSON". Descriptions must still differ after that.
      std::string n = info.param.what;
      for (char& ch : n)
        if (!isalnum((unsigned char)ch)) ch = '_';
      return n;
    });

TEST(SceneLoader, ReadsNestedObjectsWithTheirNodes) {
  SceneLoadResult r = read_scene_text(R"({"objects": [
    {"name": "Root", "tag": "Player", "layer": 4, "position": [1, 2, 3],
     "children": [{"name": "Kid", "active": false, "position": [0, 1, 0]}]}]})",
                                      "inline", "Test", 0);
  ASSERT_NE(r.scene, nullptr) << r.error;
  // A reference into the scene that `r` holds, so `r` has to stay alive while it is used.
  const SceneObject& root = *r.scene->roots()[0];
  EXPECT_EQ(root.tag(), "Player");
  EXPECT_EQ(root.layer(), 4);
  ASSERT_EQ(root.children().size(), 1u);
  // An inactive child is still built and listed; only its flag differs.
  EXPECT_FALSE(root.children()[0]->active_self());
  // position() is in world space: the child's 1 on top of the root's 2 gives 3.
  EXPECT_NEAR(root.children()[0]->position().y, 3.0f, 1e-5f);
}

}  // namespace
}  // namespace bl
