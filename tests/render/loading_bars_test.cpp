// Loading overlays show a progress bar that fills while they are up, and starts again from
// empty when an overlay comes back.
#include <gtest/gtest.h>

#include "render/ui/loading_bars.h"
#include "tests/platform/runtime_fixture.h"

namespace bl::render {
namespace {

// The samples run in rising order and each must beat the one before it strictly, so a curve that
// flattens out at float precision before 60 s fails as surely as one that reaches 1.
TEST(LoadingFill, RisesSteadilyAndNeverLooksDone) {
  EXPECT_FLOAT_EQ(loading_fill(0.0), 0.0f);
  EXPECT_NEAR(loading_fill(2.0), 0.48f, 0.05f);
  float last = 0.0f;
  for (double t : {0.5, 1.0, 3.0, 4.5, 6.0, 10.0, 60.0}) {
    EXPECT_GT(loading_fill(t), last) << t;
    last = loading_fill(t);
  }
  EXPECT_LT(last, 1.0f);
}

class LoadingOverlay : public bl::testing::RuntimeTest {};

// The name and the size must both match: LoadingIcon has the word but is 64 by 64, and Backdrop
// fills the screen without the word, so neither gets a bar.
TEST_F(LoadingOverlay, OnlyFullScreenLoadingPanelsGetABarThatFillsWithGameTime) {
  make_runtime({{"Menu", R"({"objects": [
    {"name": "PanelLoading", "active": false, "components": [{"type": "Image", "rect": [0, 0, 1280, 720]}],
     "children": [{"name": "Title", "components": [{"type": "Label", "rect": [0, 300, 1280, 60], "text": "Loading"}]}]},
    {"name": "LoadingIcon", "components": [{"type": "Image", "rect": [0, 0, 64, 64]}]},
    {"name": "Backdrop", "components": [{"type": "Image", "rect": [0, 0, 1280, 720]}]}
  ]})"}});
  load("Menu");
  LoadingBars bars;
  // The UI is gathered afresh on each call, so a set_active made just before it is seen by the
  // next update.
  auto ui = [&] { return collect_ui(*runtime_, 1920, 1080); };
  EXPECT_TRUE(bars.update(ui(), runtime_->time()).empty());
  find("PanelLoading")->set_active(true);
  auto first = bars.update(ui(), runtime_->time());
  ASSERT_EQ(first.size(), 1u);
  EXPECT_FLOAT_EQ(first[0].fill, 0.0f);
  EXPECT_GT(first[0].track.w, 1000.0f);  // across the middle of a 1920 px window
  advance(3.0);
  auto later = bars.update(ui(), runtime_->time());
  ASSERT_EQ(later.size(), 1u);
  EXPECT_NEAR(later[0].fill, loading_fill(3.0), 0.02f);
  find("PanelLoading")->set_active(false);
  // This update while the panel is hidden shows the bars that it went away, so the next one starts
  // from 0 although game time has moved on by 3 s.
  EXPECT_TRUE(bars.update(ui(), runtime_->time()).empty());
  find("PanelLoading")->set_active(true);
  EXPECT_FLOAT_EQ(bars.update(ui(), runtime_->time())[0].fill, 0.0f);
}

}  // namespace
}  // namespace bl::render
