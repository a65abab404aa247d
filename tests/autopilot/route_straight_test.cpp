// Where the autopilot may drive at its open speed: only where the lane keeps its heading all the
// way ahead. A corner anywhere in the stretch ends it, even one a later bend turns back from.
#include <gtest/gtest.h>

#include "autopilot/route.h"

namespace bl::autopilot {
namespace {

TEST(RouteStraight, OnlyALaneThatKeepsItsHeadingAllTheWayIsStraight) {
  Route route;
  // 100 m north, 20 m east, 100 m north again (a jog), then 100 m east.
  route.lane = {{0, 0, 0}, {0, 0, 100}, {20, 0, 100}, {20, 0, 200}, {120, 0, 200}};
  struct Case {
    float from, ahead;
    bool straight;
  } cases[] = {
      {0, 60, true},     // the first leg, short of the corner
      {0, 99, true},
      {0, 110, false},   // into the jog
      {50, 80, false},   // over the jog and back north: same heading at both ends, not straight
      {125, 90, true},   // the third leg
      {125, 120, false}, // round the last corner
      {250, 60, true},   // past the end it reads the last leg's heading
  };
  for (const Case& c : cases)
    EXPECT_EQ(route.straight_for(c.from, c.ahead), c.straight) << c.from << " m along, " << c.ahead << " m ahead";
}

}  // namespace
}  // namespace bl::autopilot
