/*
 * Keeps the sliders, the stored volumes and the scheme dots in step. started() fills in missing
 * volumes and loads both sliders. A slide goes through Change_Sound() or Change_Music() to the
 * master volume and then to the store, and the scheme buttons set a scheme and mark its dot
 * through mark_scheme().
 */
#include "menus/settings.h"

#include "core/prefs.h"
#include "platform/audio/audio.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/object_switch.h"

namespace bl {

BL_REGISTER(Settings)

namespace {
// Restoring a stored position must not run the slider's change binding: only the player's own
// slide reaches the master volume.
void restore(const Handle<Slider>& slider, float value) {
  if (Slider* s = slider.get()) s->set_value_silently(value);
}
}  // namespace

void Settings::enabled() { mark_scheme(control_scheme()); }

void Settings::mark_scheme(ControlScheme scheme) {
  // Clearing every dot first means no caller has to know which scheme was marked before.
  Closer();
  switch (scheme) {
    case ControlScheme::buttons: set_object_active(Arrow_Dot, true); break;
    case ControlScheme::tilt: set_object_active(Tilt_Dot, true); break;
    case ControlScheme::wheel: set_object_active(Streeing_Dot, true); break;
  }
}

void Settings::started() {
  // Only an absent key gets the default; a stored 0 is kept.
  if (!prefs().has_key(keys::SoundVolume)) prefs().set_float(keys::SoundVolume, 1.0f);
  Load_Sound();
  if (!prefs().has_key(keys::Music_volium)) prefs().set_float(keys::Music_volium, 1.0f);
  Load_Music();
}

void Settings::Load_Sound() { restore(soundslider, prefs().get_float(keys::SoundVolume, 1.0f)); }
void Settings::Load_Music() { restore(musicslider, prefs().get_float(keys::Music_volium, 1.0f)); }

// There is one master volume: whichever slider moved last sets it.
void Settings::Change_Sound() {
  Slider* s = soundslider.get();
  // Without a live slider there is no value to apply, so neither the master volume nor the store
  // changes.
  if (!s) return;
  set_master_volume(s->value);
  Save_Sound();
}

void Settings::Change_Music() {
  Slider* s = musicslider.get();
  if (!s) return;
  set_master_volume(s->value);
  Save_Music();
}

void Settings::Save_Sound() {
  if (Slider* s = soundslider.get()) prefs().set_float(keys::SoundVolume, s->value);
}

void Settings::Save_Music() {
  if (Slider* s = musicslider.get()) prefs().set_float(keys::Music_volium, s->value);
}

void Settings::Closer() {
  set_object_active(Streeing_Dot, false);
  set_object_active(Tilt_Dot, false);
  set_object_active(Arrow_Dot, false);
}

// Each scheme: every dot off, the scheme set, its own dot on.
void Settings::Arrow_Controls() {
  set_control_scheme(ControlScheme::buttons);
  mark_scheme(ControlScheme::buttons);
}

void Settings::Tilt_Contrls() {
  set_control_scheme(ControlScheme::tilt);
  mark_scheme(ControlScheme::tilt);
}

void Settings::Steering_Contrls() {
  set_control_scheme(ControlScheme::wheel);
  mark_scheme(ControlScheme::wheel);
}

void Settings::Reset_All() {
  set_master_volume(1.0f);
  restore(soundslider, 1.0f);
  set_master_volume(1.0f);
  restore(musicslider, 1.0f);
  // The saves read the sliders back, so they must follow both restores; any earlier, they would
  // store the old positions.
  Save_Sound();
  Save_Music();
  Arrow_Controls();
}

}  // namespace bl
