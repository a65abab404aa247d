#pragma once
// The timing of a junction's lights: two groups of approaches (those along the z streets and
// those along the x streets) take turns. One cycle: the z group green, then amber, then all red
// for the clearance, then the same for the x group. A junction's offset shifts its cycle so that
// neighbouring junctions do not all change at once.
#include <cmath>

namespace bl {

enum class SignalAspect { red, amber, green };

struct SignalTiming {
  float green = 13.0f;   // s
  float amber = 3.0f;    // s
  float all_red = 1.0f;  // s, both groups red between the amber of one and the green of the other
  float offset = 0.0f;   // s, added to the clock

  float half_cycle() const { return green + amber + all_red; }
  float cycle() const { return 2.0f * half_cycle(); }
  bool usable() const { return green > 0.0f && amber >= 0.0f && all_red >= 0.0f; }

  // What group 0 (z streets) or 1 (x streets) shows `clock` seconds after the junction started.
  SignalAspect aspect(int group, double clock) const {
    const double c = cycle();
    double t = std::fmod(clock + offset, c);
    if (t < 0) t += c;
    if (group != 0) t = std::fmod(t + half_cycle(), c);  // the x group runs half a cycle behind
    if (t < green) return SignalAspect::green;
    if (t < green + amber) return SignalAspect::amber;
    return SignalAspect::red;
  }
};

}  // namespace bl
