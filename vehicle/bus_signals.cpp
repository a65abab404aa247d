/*
 * Each frame update() advances the blinker with the frame time and steering input, then sets the
 * lamps, engine note and reverse beep from the result, so a click and the lamp state it belongs to
 * share a frame. The horn follows calls instead of the frame. Sources and scene objects may be
 * absent, so they are tested before use.
 */
#include "vehicle/bus_signals.h"

#include <algorithm>

#include "core/game_handler.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/vehicle/vehicle_controller.h"
#include "vehicle/bus_model.h"

namespace bl::vehicle {

BL_REGISTER(BusSignals)

namespace {

void light(const std::vector<ObjectRef>& lamps, bool lit) {
  for (const ObjectRef& lamp : lamps)
    if (SceneObject* o = lamp.get(); o && o->active_self() != lit) o->set_active(lit);
}

}  // namespace

void BusSignals::created() {
  // blinkInterval is read only here, so changing the field later does not alter a running blinker.
  TurnSignalTuning t;
  t.blink_interval = blinkInterval;
  signals_ = TurnSignals(t);
  show_lamps();
}

void BusSignals::set_horn(bool on) {
  // A repeated call changes nothing, so a held horn is not restarted and disabled() can call this
  // freely.
  if (on == horn_) return;
  horn_ = on;
  if (AudioSource* horn = HornSound.get()) {
    if (on) horn->play();
    else horn->stop();
  }
}

void BusSignals::update() {
  auto* controller = object().get_component<VehicleController>();
  const float steering = controller ? controller->steering_input() : 0.0f;
  if (signals_.update(rt().delta_time(), steering)) {
    ++clicks_;
    if (Game_Handler* hud = Game_Handler::instance.get())
      if (AudioSource* beep = hud->Indicator_Beep.get()) beep->play();
  }
  show_lamps();
  engine_note();
  reverse_beep();
}

void BusSignals::disabled() {
  // A bus put away (garage switch, level end) must not leave the reverse beep running.
  if (reverse_beeping_) {
    if (Game_Handler* hud = Game_Handler::instance.get(); hud && hud->ReverseSound) hud->ReverseSound->set_active(false);
    // Cleared so that a bus enabled again while still in reverse counts as a change and turns the
    // beep back on.
    reverse_beeping_ = false;
  }
  set_horn(false);
}

void BusSignals::show_lamps() {
  light(LeftLamps, signals_.left_lit());
  light(RightLamps, signals_.right_lit());
}

void BusSignals::engine_note() {
  AudioSource* sound = EngineSound.get();
  auto* controller = object().get_component<VehicleController>();
  if (!sound || !controller) return;
  if (!controller->engine_running()) {
    if (sound->is_playing()) sound->stop();
    return;
  }
  if (!sound->is_playing()) sound->play();
  auto* model = dynamic_cast<BusModel*>(controller->model());
  // Without a BusModel the loop keeps playing at the pitch it last had.
  if (!model) return;
  const BusTuning& t = model->tuning();
  // With idle at 600 and the limit at 2300, 1450 rpm gives 850 / 1700 = 0.5, so the default
  // pitches yield 1.3.
  const float revs = std::clamp((model->rpm() - t.idle_rpm) / (t.max_rpm - t.idle_rpm), 0.0f, 1.0f);
  sound->pitch = idlePitch + (maxPitch - idlePitch) * revs;
}

// Switched only when the gear changes between reverse and not, so the scene's own use of the
// object (a level's cut-scene switching it off) is not fought every frame.
void BusSignals::reverse_beep() {
  auto* controller = object().get_component<VehicleController>();
  auto* model = controller ? dynamic_cast<BusModel*>(controller->model()) : nullptr;
  const bool reversing = model && model->reversing();
  if (reversing == reverse_beeping_) return;
  reverse_beeping_ = reversing;
  Game_Handler* hud = Game_Handler::instance.get();
  SceneObject* beep = hud ? hud->ReverseSound.get() : nullptr;
  if (!beep) return;
  beep->set_active(reversing);
  // Switching the object on may already have started its source, so it is played only if still
  // silent.
  if (AudioSource* source = beep->get_component<AudioSource>(); source && reversing && !source->is_playing())
    source->play();
}

}  // namespace bl::vehicle
