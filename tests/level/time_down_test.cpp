// The count-down label, frame by frame where the frame time matters.
#include <gtest/gtest.h>

#include "../platform/runtime_fixture.h"
#include "level/time_down.h"
#include "platform/ui/ui.h"

namespace bl::testing {
namespace {

std::string clock_scene(float minutes, float seconds) {
  return R"({"objects": [{"name": "Clock", "id": "clock", "components": [{"type": "Label"},
    {"type": "TimeDown", "_text": "clock", "minutes": )" +
         std::to_string(minutes) + R"(, "seconds": )" + std::to_string(seconds) + "}]}]}";
}

class TimeDownTest : public RuntimeTest {
 protected:
  std::string run(float minutes, float seconds, int n, double dt) {
    make_runtime({{"Clock", clock_scene(minutes, seconds)}});
    load("Clock");
    frames(n, dt);
    std::string text = find("Clock")->get_component<Label>()->text;
    TearDown();
    return text;
  }
};

TEST_F(TimeDownTest, ShowsMinutesAndWholeSeconds) {
  struct Case {
    float minutes, seconds;
    int frames;
    double dt;
    const char* text;
  } cases[] = {
      {2, 7.75f, 1, 0.25, "2:7"},    // 7.5 s left
      {2, 10.5f, 1, 0.25, "2:10"},
      {1.5f, 3.5f, 1, 0.25, "1.5:3"},  // minutes in their plain number form
      {0, 0.25f, 1, 0.5, "0:0"},     // the last frame of a minute shows 0, never -1
      {1, 0.5f, 2, 0.5, "1:0"},      // seconds ran out: the next minute starts, the label waits
      {1, 0.5f, 3, 0.5, "0:58"},
      {0, 0.5f, 2, 0.5, "0:00"},     // run out: 0:00 from then on
      {0, 0.5f, 10, 0.5, "0:00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(run(c.minutes, c.seconds, c.frames, c.dt), c.text)
        << c.minutes << " min " << c.seconds << " s after " << c.frames << " frames of " << c.dt;
}

TEST_F(TimeDownTest, StartsAtFiftyNineSeconds) {
  TimeDown t;
  EXPECT_EQ(t.seconds, 59.0f);
}

}  // namespace
}  // namespace bl::testing
