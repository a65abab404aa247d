#include "vehicle/turn_signals.h"

#include <algorithm>

namespace bl::vehicle {

const char* signal_name(Signal s) {
  switch (s) {
    case Signal::left: return "left";
    case Signal::right: return "right";
    case Signal::hazard: return "hazard";
    case Signal::off: break;
  }
  return "off";
}

// Switching on lights the lamps at once, as a real flasher does, and that first flash clicks.
void TurnSignals::restart_blink() {
  phase_ = 0.0f;
  lit_ = false;
  fresh_ = true;
}

void TurnSignals::toggle_side(Signal s) {
  const bool was_blinking = blinking();
  side_ = side_ == s ? Signal::off : s;
  armed_ = false;
  if (!hazard_ && blinking() && !was_blinking) restart_blink();
}

void TurnSignals::toggle_hazard() {
  hazard_ = !hazard_;
  if (hazard_) restart_blink();
}

bool TurnSignals::update(float dt, float steering) {
  if (side_ != Signal::off) {
    const float towards = side_ == Signal::left ? -steering : steering;
    if (towards > t_.arm_steer) armed_ = true;
    if (armed_ && towards < t_.centre_steer) {
      side_ = Signal::off;
      armed_ = false;
    }
  }
  if (!blinking()) {
    const bool clicked = lit_;  // the relay drops with a last click when lit
    lit_ = false;
    return clicked;
  }
  const bool was_lit = lit_;
  if (fresh_) {
    fresh_ = false;
    lit_ = true;
    phase_ = 0.0f;
  } else {
    const float interval = std::max(t_.blink_interval, 0.05f);
    phase_ += dt;
    while (phase_ >= interval) {
      phase_ -= interval;
      lit_ = !lit_;
    }
  }
  return lit_ != was_lit;
}

}  // namespace bl::vehicle
