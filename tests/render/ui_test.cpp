// The scene's UI on screen: placement on windows of other sizes, drawing order, what a tap hits,
// button presses and slider drags, and the pointer's down/held/up as the game reads it.
#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/ui/ui.h"
#include "render/input/pointer_tracker.h"
#include "render/ui/key_press.h"
#include "render/ui/ui_layout.h"
#include "render/ui/ui_pointer.h"
#include "tests/platform/runtime_fixture.h"

namespace bl::render {
namespace {

TEST(CanvasMap, ScalesTheReferenceAndAnchorsToTheNearestSide) {
  struct Case {
    float w, h;
    Rect r, expect;
  } cases[] = {
      {1280, 720, {100, 100, 200, 50}, {100, 100, 200, 50}},        // the reference itself
      {2560, 1440, {100, 100, 200, 50}, {200, 200, 400, 100}},      // twice the size
      {1920, 720, {20, 20, 100, 40}, {20, 20, 100, 40}},            // wider: left stays left
      {1920, 720, {1160, 20, 100, 40}, {1800, 20, 100, 40}},        // ... right stays right
      {1920, 720, {590, 340, 100, 40}, {910, 340, 100, 40}},        // ... the middle stays centred
      {1920, 720, {0, 0, 1280, 720}, {0, 0, 1920, 720}},            // a full-screen panel stretches
      {1920, 720, {0, 650, 1280, 70}, {0, 650, 1920, 70}},          // a full-width bar stretches across
      {1280, 960, {20, 640, 100, 60}, {20, 880, 100, 60}},          // taller: the bottom stays at the bottom
  };
  for (const Case& c : cases) {
    CanvasMap m(c.w, c.h);
    Rect got = m.place(c.r, c.r);
    EXPECT_NEAR(got.x, c.expect.x, 0.01f) << c.w << "x" << c.h << " rect x " << c.r.x;
    EXPECT_NEAR(got.y, c.expect.y, 0.01f) << c.w << "x" << c.h << " rect y " << c.r.y;
    EXPECT_NEAR(got.w, c.expect.w, 0.01f);
    EXPECT_NEAR(got.h, c.expect.h, 0.01f);
  }
}

TEST(CanvasMap, SmallControlsGrowToAFingersWidthAboutTheirCentre) {
  Rect g = grow_to({100, 100, 20, 100}, 64);
  EXPECT_EQ(g, (Rect{78, 100, 64, 100}));
  EXPECT_EQ(grow_to({0, 0, 80, 80}, 64), (Rect{0, 0, 80, 80}));
}

// A menu: a panel with a title, two buttons (one on top of an icon), a slider; a loading overlay
// over everything, off at first; and a hidden panel.
const char* kMenu = R"({"objects": [
  {"name": "Sound", "id": "sound", "components": [{"type": "AudioSource", "clip": "click"}]},
  {"name": "Panel", "components": [{"type": "Image", "rect": [200, 100, 600, 400]}], "children": [
    {"name": "Later", "components": [{"type": "Button", "rect": [300, 300, 150, 60], "order": 2,
      "onClick": [{"target": "sound", "component": "AudioSource", "method": "Play"}]}],
     "children": [{"name": "Caption", "components": [{"type": "Label", "rect": [300, 300, 150, 60], "text": "Go"}]}]},
    {"name": "Earlier", "components": [{"type": "Image", "rect": [250, 250, 100, 100], "order": 1}]},
    {"name": "Tiny", "components": [{"type": "Button", "rect": [600, 200, 20, 20], "interactable": false}]},
    {"name": "Volume", "components": [{"type": "Slider", "rect": [300, 420, 400, 30], "value": 0.5}]},
    {"name": "Title", "components": [{"type": "Label", "rect": [200, 100, 600, 60], "text": "Menu"}]}
  ]},
  {"name": "Hidden", "active": false, "components": [{"type": "Button", "rect": [0, 0, 1280, 720]}]},
  {"name": "Loading", "active": false, "components": [{"type": "Image", "rect": [0, 0, 1280, 720], "order": 10}]}
]})";

class SceneUi : public bl::testing::RuntimeTest {
 protected:
  void SetUp() override {
    make_runtime({{"Menu", kMenu}});
    load("Menu");
  }
  std::vector<UiItem> items() { return collect_ui(*runtime_, 1280, 720); }
  std::string name_at(const std::vector<UiItem>& it, glm::vec2 p) {
    int i = hit_test(it, p);
    return i < 0 ? "" : object_registry().get(it[size_t(i)].object)->name();
  }
  void tap(UiPointer& ui, glm::vec2 down, glm::vec2 up) {
    auto it = items();
    ui.update(it, down, PointerState::down);
    ui.update(it, up, PointerState::held);
    ui.update(it, up, PointerState::up);
  }
  AudioSource* sound() { return find("Sound")->get_component<AudioSource>(); }
};

TEST_F(SceneUi, DrawsActiveElementsInSceneOrderWithSiblingsByOrder) {
  std::vector<std::string> order;
  for (const UiItem& i : items()) order.push_back(object_registry().get(i.object)->name());
  EXPECT_EQ(order, (std::vector<std::string>{"Panel", "Tiny", "Volume", "Title", "Earlier", "Later", "Caption"}));
}

TEST_F(SceneUi, TheTopmostElementTakesThePointerAndLabelsLetItThrough) {
  auto it = items();
  EXPECT_EQ(name_at(it, {320, 320}), "Later");   // over the icon drawn before it, under a label
  EXPECT_EQ(name_at(it, {260, 260}), "Earlier");
  EXPECT_EQ(name_at(it, {220, 120}), "Panel");   // the title lets the tap reach the panel
  EXPECT_EQ(name_at(it, {610, 190}), "Tiny");    // finger-sized around its 20 px
  EXPECT_EQ(name_at(it, {100, 600}), "");
  find("Loading")->set_active(true);
  EXPECT_EQ(name_at(items(), {320, 320}), "Loading");  // the overlay blocks the menu
}

TEST_F(SceneUi, AButtonPressesWhenTheTapStartsAndEndsOnIt) {
  UiPointer ui;
  tap(ui, {320, 320}, {330, 330});  // on the caption: it belongs to the button
  EXPECT_EQ(sound()->play_count(), 1u);
  tap(ui, {320, 320}, {700, 600});  // slid off before letting go
  tap(ui, {700, 600}, {320, 320});  // started elsewhere
  tap(ui, {610, 210}, {610, 210});  // not interactable
  EXPECT_EQ(sound()->play_count(), 1u);
  find("Loading")->set_active(true);
  tap(ui, {320, 320}, {320, 320});
  EXPECT_EQ(sound()->play_count(), 1u);
  EXPECT_TRUE(ui.has_pointer());
}

// A finger put down on an overlay (a level's opening fade) and held: while the overlay is drawn it
// keeps the finger from what lies beneath; once it is gone the finger is the game's again, but it
// never becomes a tap on a button it did not go down on.
TEST_F(SceneUi, AHeldFingerIsLetGoWhenTheOverlayItWentDownOnIsGone) {
  UiPointer ui;
  find("Loading")->set_active(true);
  ui.update(items(), {100, 600}, PointerState::down);
  ui.update(items(), {100, 600}, PointerState::held);
  EXPECT_TRUE(ui.has_pointer()) << "under the overlay";
  find("Loading")->set_active(false);
  ui.update(items(), {100, 600}, PointerState::held);
  EXPECT_FALSE(ui.has_pointer()) << "the overlay is gone and nothing else is under the finger";

  // Held over a button when the overlay goes: the button is in the way, but is not pressed.
  find("Loading")->set_active(true);
  ui.update(items(), {320, 320}, PointerState::down);
  find("Loading")->set_active(false);
  ui.update(items(), {320, 320}, PointerState::held);
  EXPECT_TRUE(ui.has_pointer());
  ui.update(items(), {320, 320}, PointerState::up);
  EXPECT_EQ(sound()->play_count(), 0u);

  // A panel that stays keeps the finger even when it slides off onto nothing.
  ui.update(items(), {220, 120}, PointerState::down);
  ui.update(items(), {100, 600}, PointerState::held);
  EXPECT_TRUE(ui.has_pointer());
}

// Enter stands for START: it presses a button only where a tap at its centre would reach it.
TEST_F(SceneUi, AKeyPressesAButtonOnlyWhereATapWould) {
  const OverlayLayout no_overlays;
  EXPECT_TRUE(press_like_a_tap(items(), no_overlays, find("Later")->id()));
  EXPECT_EQ(sound()->play_count(), 1u);
  EXPECT_FALSE(press_like_a_tap(items(), no_overlays, find("Tiny")->id())) << "not interactable";
  EXPECT_FALSE(press_like_a_tap(items(), no_overlays, find("Hidden")->id())) << "not drawn";
  EXPECT_FALSE(press_like_a_tap(items(), no_overlays, find("Panel")->id())) << "not a button";
  OverlayLayout ad;
  ad.modal = true;
  EXPECT_FALSE(press_like_a_tap(items(), ad, find("Later")->id())) << "under a full-screen ad";
  find("Loading")->set_active(true);
  EXPECT_FALSE(press_like_a_tap(items(), no_overlays, find("Later")->id())) << "under the loading overlay";
  EXPECT_EQ(sound()->play_count(), 1u);
}

TEST_F(SceneUi, ASliderFollowsTheDragAcrossItsTrack) {
  UiPointer ui;
  auto it = items();
  auto* slider = find("Volume")->get_component<Slider>();
  ui.update(it, {400, 435}, PointerState::down);
  EXPECT_NEAR(slider->value, 0.25f, 1e-4f);
  ui.update(it, {900, 200}, PointerState::held);  // dragged past its end
  EXPECT_NEAR(slider->value, 1.0f, 1e-4f);
  EXPECT_TRUE(ui.has_pointer());
  ui.update(it, {900, 200}, PointerState::up);
  ui.update(it, {300, 435}, PointerState::none);
  EXPECT_NEAR(slider->value, 1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(slider_value_at(200, {100, 0, 400, 10}, -1.0f, 1.0f), -0.5f);
}

TEST(PointerTracker, NoTapIsLostBetweenFrames) {
  using S = PointerState;
  PointerTracker t;
  EXPECT_EQ(t.next_frame_state(), S::none);
  t.press({1, 1});
  EXPECT_EQ(t.next_frame_state(), S::down);
  EXPECT_EQ(t.next_frame_state(), S::held);
  t.release({1, 1});
  EXPECT_EQ(t.next_frame_state(), S::up);
  EXPECT_EQ(t.next_frame_state(), S::none);
  // A tap within one frame: down now, up next frame.
  t.press({2, 2});
  t.release({2, 2});
  EXPECT_EQ(t.next_frame_state(), S::down);
  EXPECT_EQ(t.next_frame_state(), S::up);
  EXPECT_EQ(t.next_frame_state(), S::none);
  // Let go and pressed again within one frame: the release shows, then the new press.
  t.press({3, 3});
  EXPECT_EQ(t.next_frame_state(), S::down);
  t.release({3, 3});
  t.press({4, 4});
  EXPECT_EQ(t.next_frame_state(), S::up);
  EXPECT_EQ(t.next_frame_state(), S::down);
  EXPECT_EQ(t.position(), glm::vec2(4, 4));
}

}  // namespace
}  // namespace bl::render
