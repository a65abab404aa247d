#pragma once
// The settings panel: sound and music sliders kept in step with the store (either one sets the
// single master volume), the three control schemes with a marker dot, and a reset.
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/control_scheme.h"

namespace bl {

class Settings : public Component {
  BL_COMPONENT(Settings)
 public:
  static void describe(auto& c) {
    c.field("soundslider", &Settings::soundslider)
        .field("musicslider", &Settings::musicslider)
        .field("Streeing_Dot", &Settings::Streeing_Dot)
        .field("Tilt_Dot", &Settings::Tilt_Dot)
        .field("Arrow_Dot", &Settings::Arrow_Dot)
        .method("Load_Sound", &Settings::Load_Sound)
        .method("Load_Music", &Settings::Load_Music)
        .method("Change_Sound", &Settings::Change_Sound)
        .method("Change_Music", &Settings::Change_Music)
        .method("Save_Sound", &Settings::Save_Sound)
        .method("Save_Music", &Settings::Save_Music)
        .method("Arrow_Controls", &Settings::Arrow_Controls)
        .method("Tilt_Contrls", &Settings::Tilt_Contrls)
        .method("Steering_Contrls", &Settings::Steering_Contrls)
        .method("Closer", &Settings::Closer)
        .method("Reset_All", &Settings::Reset_All);
  }

  Handle<Slider> soundslider;
  Handle<Slider> musicslider;
  ObjectRef Streeing_Dot;
  ObjectRef Tilt_Dot;
  ObjectRef Arrow_Dot;

  // Each time the panel opens its dot marks the scheme in use, which the pause menu may have
  // changed since.
  void enabled() override;
  void started() override;

  void Load_Sound();
  void Load_Music();
  void Change_Sound();  // the sound slider's change binding
  void Change_Music();  // the music slider's change binding
  void Save_Sound();
  void Save_Music();
  void Arrow_Controls();
  void Tilt_Contrls();
  void Steering_Contrls();
  void Closer();        // every dot off
  void Reset_All();

 private:
  void mark_scheme(ControlScheme scheme);
};

}  // namespace bl
