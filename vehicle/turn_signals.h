#pragma once
// Turn indicators and hazard lights: which lamps blink, when they click, and the self-cancel a
// real steering column does (the lever drops back once the wheel has turned the indicated way and
// come back towards the centre). Pure logic; BusSignals puts it on the bus.
namespace bl::vehicle {

enum class Signal { off, left, right, hazard };
const char* signal_name(Signal s);  // "off", "left", "right", "hazard"

struct TurnSignalTuning {
  float blink_interval = 0.4f;  // s each lamp stays lit, and dark
  float arm_steer = 0.35f;      // steering towards the indicated side beyond which the cancel arms
  float centre_steer = 0.1f;    // back within this of the centre: the indicator cancels
};

class TurnSignals {
 public:
  explicit TurnSignals(TurnSignalTuning t = {}) : t_(t) {}

  // The stalk: the same side again switches it off; the other side changes over. While the
  // hazard lights are on, the stalk is remembered but the hazards keep blinking.
  void toggle_left() { toggle_side(Signal::left); }
  void toggle_right() { toggle_side(Signal::right); }
  void toggle_hazard();

  // Advances the blink by dt with the steering now (-1 left .. 1 right). Returns true when the
  // lamps changed between lit and dark: that is a click of the relay.
  bool update(float dt, float steering);

  Signal signal() const { return hazard_ ? Signal::hazard : side_; }
  bool left_lit() const { return lit_ && (hazard_ || side_ == Signal::left); }
  bool right_lit() const { return lit_ && (hazard_ || side_ == Signal::right); }
  bool blinking() const { return signal() != Signal::off; }

 private:
  void toggle_side(Signal s);
  void restart_blink();

  TurnSignalTuning t_;
  Signal side_ = Signal::off;
  bool hazard_ = false;
  bool lit_ = false;
  float phase_ = 0.0f;   // s into the current lit or dark spell
  bool fresh_ = false;   // just switched on: the next update lights the lamps
  bool armed_ = false;   // the wheel has turned the indicated way
};

}  // namespace bl::vehicle
