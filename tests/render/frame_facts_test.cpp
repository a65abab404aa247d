// What the window's scenario paths conclude from a frame's record: overlapping controls, texts
// leaving the window, covered elements, one-colour pictures, and how much of a box a view shows.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "render/scenario/frame_facts.h"
#include "render/scene/view_probe.h"
#include "tests/platform/runtime_fixture.h"

namespace bl::render {
namespace {

DrawnElement control(std::string name, Rect r) { return {std::move(name), {}, r, true, -1, -1}; }
DrawnElement panel(std::string name, Rect r) { return {std::move(name), {}, r, false, -1, -1}; }

TEST(FrameFacts, OnlyInteractiveElementsThatReallyIntersectOverlap) {
  UiRecord rec;
  rec.elements = {control("Play", {100, 100, 200, 60}),
                  panel("Panel", {0, 0, 1280, 720}),           // not a control: never an overlap
                  control("Touching", {300, 100, 100, 60}),    // shares an edge with Play only
                  control("Gas", {250, 140, 100, 100}),        // drawn after Play, over its corner
                  control("Far", {900, 500, 50, 50})};
  auto pairs = overlapping_controls(rec);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0], std::make_pair(std::string("Play"), std::string("Gas")));  // below first
  EXPECT_EQ(pairs[1], std::make_pair(std::string("Touching"), std::string("Gas")));
}

TEST(FrameFacts, TextsPastAnyEdgeOfTheWindowAreReported) {
  UiRecord rec;
  rec.texts = {{"inside", {10, 10, 100, 20}},   {"left", {-5, 10, 100, 20}},   {"bottom", {10, 590, 100, 20}},
               {"right", {750, 10, 60, 20}},    {"edge", {700, 580, 100, 20}}};
  EXPECT_EQ(texts_outside(rec, {800, 600}), (std::vector<std::string>{"left", "bottom", "right"}));
  EXPECT_EQ(texts_inside(rec, {0, 0, 400, 100}), (std::vector<std::string>{"inside", "left"}));
}

TEST(FrameFacts, NumbersAreWholeTextsOnly) {
  EXPECT_EQ(read_number("27"), 27.0);
  EXPECT_EQ(read_number("-3.5"), -3.5);
  EXPECT_FALSE(read_number("27 km/h"));
  EXPECT_FALSE(read_number(" 27"));
  EXPECT_FALSE(read_number(""));
  EXPECT_FALSE(read_number("Gear 2"));
}

// A button with a caption on it, and a panel drawn after it over the button's middle.
const char* kCovered = R"({"objects": [
  {"name": "Go", "components": [{"type": "Button", "rect": [100, 100, 200, 80]}],
   "children": [{"name": "Caption", "components": [{"type": "Label", "rect": [100, 100, 200, 80], "text": "Go"}]}]},
  {"name": "Shade", "components": [{"type": "Image", "rect": [150, 0, 500, 400]}]}
]})";

class CoveredTest : public bl::testing::RuntimeTest {
 protected:
  void SetUp() override {
    make_runtime({{"Covered", kCovered}});
    load("Covered");
  }
  // The frame's record of the first item drawn for `name`.
  DrawnElement drawn(const std::vector<UiItem>& items, const std::string& name) {
    for (size_t i = 0; i < items.size(); ++i)
      if (object_registry().get(items[i].object)->name() == name) return {name, items[i].object, items[i].screen, true, int(i), -1};
    ADD_FAILURE() << name << " is not drawn";
    return {};
  }
};

TEST_F(CoveredTest, ATapReachesWhatIsTopmostWhereItLands) {
  OverlayLayout none;
  auto items = collect_ui(*runtime_, 1280, 720);
  EXPECT_TRUE(is_covered(drawn(items, "Go"), items, none)) << "the panel lies over the button's centre";
  find("Shade")->set_active(false);
  items = collect_ui(*runtime_, 1280, 720);
  EXPECT_FALSE(is_covered(drawn(items, "Go"), items, none)) << "its own caption does not cover a button";
  DrawnElement touch{"Touch.throttle", {}, {120, 120, 40, 40}, true, -1, -1};
  EXPECT_TRUE(is_covered(touch, items, none)) << "a touch control gets only what no UI takes";
  OverlayLayout modal;
  modal.modal = true;
  EXPECT_TRUE(is_covered(drawn(items, "Go"), items, modal)) << "nothing under a modal overlay takes a tap";
  modal.buttons.push_back({{0, 0, 100, 50}, {0, 0, 100, 50}, "Close", [] {}, false});
  DrawnElement close{"Overlay.Close", {}, {0, 0, 100, 50}, true, -1, 0};
  EXPECT_FALSE(is_covered(close, items, modal));
}

TEST(FrameFacts, OneColourShareCountsTheCommonestColour) {
  std::vector<uint8_t> px;
  auto add = [&](int n, uint8_t r, uint8_t g, uint8_t b) {
    for (int i = 0; i < n; ++i) px.insert(px.end(), {r, g, b, 255});
  };
  add(6, 30, 30, 40);
  add(2, 31, 29, 41);  // shading noise within a colour's 4 bits reads as the same colour
  add(2, 200, 10, 10);
  EXPECT_FLOAT_EQ(one_colour_share(px), 0.8f);
  EXPECT_FLOAT_EQ(one_colour_share({}), 0.0f);
}

// Rock, white and black read as grey whatever their brightness; grass and dirt read as colours.
TEST(FrameFacts, SaturationTellsGreyFromColour) {
  auto of = [](std::initializer_list<uint8_t> rgb) { return mean_saturation({rgb.begin()[0], rgb.begin()[1], rgb.begin()[2], 255}); };
  EXPECT_FLOAT_EQ(of({128, 126, 120}), 8.0f / 255.0f);
  EXPECT_FLOAT_EQ(of({255, 255, 255}), 0.0f);
  EXPECT_FLOAT_EQ(of({75, 140, 52}), 88.0f / 255.0f);
  EXPECT_FLOAT_EQ(of({0, 0, 255}), 1.0f);
  EXPECT_FLOAT_EQ(mean_saturation({0, 0, 255, 255, 10, 10, 10, 255}), 0.5f);  // a mean over the pixels
  EXPECT_FLOAT_EQ(mean_saturation({}), 0.0f);
}

TEST(FrameFacts, StepWidthCountsTheColumnsBetweenTheTwoSidesOfAnEdge) {
  // Grey rows (three, alike) from a row of column values 0..255.
  auto picture = [](const std::vector<int>& columns) {
    std::vector<uint8_t> px;
    for (int row = 0; row < 3; ++row)
      for (int v : columns) px.insert(px.end(), {uint8_t(v), uint8_t(v), uint8_t(v), 255});
    return px;
  };
  struct Case {
    const char* what;
    std::vector<int> columns;
    std::optional<int> width;
  } cases[] = {
      {"a hard edge", {200, 200, 200, 60, 60, 60}, 0},
      {"a sharp edge over two pixels", {200, 200, 160, 100, 60, 60}, 2},
      {"a ramp over the whole picture", {200, 175, 150, 125, 100, 75, 60}, 5},
      {"a dark edge the other way", {60, 60, 130, 200, 200}, 1},
      {"shading noise near either side is no step", {200, 196, 200, 64, 60, 62}, 0},
      {"no edge at all", {120, 121, 120, 119}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(step_width(picture(c.columns), int(c.columns.size())), c.width) << c.what;
  EXPECT_EQ(step_width({}, 4), std::nullopt);
}

TEST(ViewProbe, ShareOfABoxInsideTheFrustum) {
  View v;  // at the origin looking along +z, 60 degrees high
  struct Case {
    const char* what;
    glm::vec3 lo, hi;
    float expected;
  } cases[] = {
      {"ahead", {-1, -1, 9}, {1, 1, 11}, 1.0f},
      {"behind the camera", {-1, -1, -11}, {1, 1, -9}, 0.0f},
      {"straddling the camera", {-0.1f, -0.1f, -10}, {0.1f, 0.1f, 10}, 0.5f},
      // 10 m ahead the picture reaches 10.3 m to the right: 4 of the 8 cells across fit.
      {"half off the right edge", {0, -1, 10}, {20, 1, 10.01f}, 0.5f},
      {"past the far plane", {-1, -1, 2000}, {1, 1, 2010}, 0.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(on_screen_fraction(v, 16.0f / 9.0f, c.lo, c.hi), c.expected, 0.02f) << c.what;
  v.rotation = glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));  // turned round, it sees what was behind
  EXPECT_NEAR(on_screen_fraction(v, 16.0f / 9.0f, {-1, -1, -11}, {1, 1, -9}), 1.0f, 0.02f);
}

}  // namespace
}  // namespace bl::render
