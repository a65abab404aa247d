#include "level/time_down.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"

namespace bl {

BL_REGISTER(TimeDown)

namespace {
// A float the way the label has always shown one: no decimals when it is whole ("2").
std::string number_text(float v) { return fmt::format("{}", v); }
}  // namespace

void TimeDown::update() {
  Label* label = _text.get();
  if (seconds > 0.0f) {
    seconds -= rt().delta_time();
    // The last frame of a minute can take the seconds just below zero; it shows as 0, not -1.
    const int whole = int(std::floor(std::max(seconds, 0.0f)));
    if (label) label->text = number_text(minutes) + ":" + std::to_string(whole);
  } else {
    seconds = 59.0f;
    if (minutes >= 1.0f) {
      minutes -= 1.0f;
    } else {
      seconds = 0.0f;
      minutes = 0.0f;
      if (label) label->text = fmt::format("{:.0f}:0{:.0f}", minutes, seconds);
    }
  }
}

}  // namespace bl
