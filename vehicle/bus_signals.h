#pragma once
// BusSignals: the bus's lamps and noises. Indicators and hazard lights blink the lamp objects on
// the model and click the scene's `Indicator_Beep` source; the horn; the engine sound's pitch
// follows the revs; the scene's `ReverseSound` object is on while the bus is in reverse.
// It reads the VehicleController (and BusDrive's model) on the same object.
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"
#include "vehicle/turn_signals.h"

namespace bl::vehicle {

class BusSignals : public Component {
  BL_COMPONENT(BusSignals)
 public:
  static void describe(auto& c) {
    c.field("LeftLamps", &BusSignals::LeftLamps)
        .field("RightLamps", &BusSignals::RightLamps)
        .field("blinkInterval", &BusSignals::blinkInterval)
        .field("EngineSound", &BusSignals::EngineSound)
        .field("idlePitch", &BusSignals::idlePitch)
        .field("maxPitch", &BusSignals::maxPitch)
        .field("HornSound", &BusSignals::HornSound)
        .property("indicator", [](const BusSignals& s) { return std::string(signal_name(s.signals_.signal())); })
        .property("leftLit", [](const BusSignals& s) { return s.signals_.left_lit(); })
        .property("rightLit", [](const BusSignals& s) { return s.signals_.right_lit(); })
        .property("horn", [](const BusSignals& s) { return s.horn_; })
        .property("clicks", [](const BusSignals& s) { return s.clicks_; })
        .method("IndicatorLeft", &BusSignals::IndicatorLeft)
        .method("IndicatorRight", &BusSignals::IndicatorRight)
        .method("Hazard", &BusSignals::Hazard)
        .method("HornOn", &BusSignals::HornOn)
        .method("HornOff", &BusSignals::HornOff);
  }

  std::vector<ObjectRef> LeftLamps;   // lamp objects on the model, lit = active
  std::vector<ObjectRef> RightLamps;
  float blinkInterval = 0.4f;
  Handle<AudioSource> EngineSound;    // looping engine note
  float idlePitch = 0.8f;             // its pitch at idle, and at the rev limit
  float maxPitch = 1.8f;
  Handle<AudioSource> HornSound;

  void IndicatorLeft() { signals_.toggle_left(); }
  void IndicatorRight() { signals_.toggle_right(); }
  void Hazard() { signals_.toggle_hazard(); }
  void HornOn() { set_horn(true); }
  void HornOff() { set_horn(false); }
  void set_horn(bool on);

  const TurnSignals& signals() const { return signals_; }
  bool horn() const { return horn_; }

  void created() override;
  void update() override;
  void disabled() override;

 private:
  void show_lamps();
  void engine_note();
  void reverse_beep();

  TurnSignals signals_;
  bool horn_ = false;
  int clicks_ = 0;  // relay clicks so far (what Indicator_Beep played)
  bool reverse_beeping_ = false;
};

}  // namespace bl::vehicle
