// The lights' cycle: which aspect each group of approaches shows at a time, across the phase
// boundaries, with an offset and over many cycles.
#include <gtest/gtest.h>

#include "traffic/signal_phase.h"

namespace bl::testing {
namespace {

using A = SignalAspect;

struct Case {
  double clock;
  A z, x;  // groups 0 and 1
};

void expect_cycle(const SignalTiming& t, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(t.aspect(0, c.clock), c.z) << "z group at " << c.clock;
    EXPECT_EQ(t.aspect(1, c.clock), c.x) << "x group at " << c.clock;
  }
}

TEST(SignalPhase, GroupsTakeTurnsWithAmberAndAllRed) {
  // 13 s green, 3 amber, 1 all red: a 34 s cycle, the x group half a cycle behind.
  const SignalTiming t{13.0f, 3.0f, 1.0f, 0.0f};
  EXPECT_FLOAT_EQ(t.cycle(), 34.0f);
  expect_cycle(t, {{0.0, A::green, A::red},
                   {12.99, A::green, A::red},
                   {13.0, A::amber, A::red},
                   {15.99, A::amber, A::red},
                   {16.0, A::red, A::red},   // the clearance: nobody has green
                   {16.99, A::red, A::red},
                   {17.0, A::red, A::green},
                   {29.99, A::red, A::green},
                   {30.0, A::red, A::amber},
                   {33.0, A::red, A::red},
                   {34.0, A::green, A::red},  // and round again
                   {34.0 * 1000 + 14.0, A::amber, A::red}});
}

TEST(SignalPhase, OffsetShiftsTheCycle) {
  // 17 s in: the x group's green first, as the fixture's junction starts.
  const SignalTiming t{13.0f, 3.0f, 1.0f, 17.0f};
  expect_cycle(t, {{0.0, A::red, A::green}, {13.5, A::red, A::amber}, {16.5, A::red, A::red}, {17.0, A::green, A::red}});
  // An offset of a whole cycle changes nothing; a negative clock (before the start) wraps.
  const SignalTiming whole{13.0f, 3.0f, 1.0f, 34.0f}, none{13.0f, 3.0f, 1.0f, 0.0f};
  for (double clock : {0.5, 13.5, 16.5, 20.0, 31.0}) {
    EXPECT_EQ(whole.aspect(0, clock), none.aspect(0, clock)) << clock;
    EXPECT_EQ(whole.aspect(1, clock), none.aspect(1, clock)) << clock;
  }
  EXPECT_EQ(none.aspect(0, -1.0), A::red);    // 33 s into the cycle
  EXPECT_EQ(none.aspect(1, -3.5), A::amber);  // 30.5 s
}

TEST(SignalPhase, NoClearanceOrNoAmberStillAlternates) {
  expect_cycle({10.0f, 2.0f, 0.0f, 0.0f}, {{11.9, A::amber, A::red}, {12.0, A::red, A::green}, {23.9, A::red, A::amber}, {24.0, A::green, A::red}});
  expect_cycle({10.0f, 0.0f, 1.0f, 0.0f}, {{9.9, A::green, A::red}, {10.0, A::red, A::red}, {11.0, A::red, A::green}});
  EXPECT_FALSE((SignalTiming{0.0f, 3.0f, 1.0f, 0.0f}.usable()));
}

}  // namespace
}  // namespace bl::testing
