#pragma once
// An announcement: 1.5 s after the level starts its clip is put on the in-game controller's
// announcement source; the bus entering the volume plays it, once.
#include "platform/audio/audio.h"
#include "platform/runtime/component.h"
#include "platform/runtime/reflect.h"

namespace bl {

class Annoucement : public Component {
  BL_COMPONENT(Annoucement)
 public:
  static constexpr void describe(auto& c) { c.field("Audio", &Annoucement::Audio).method("Wait", &Annoucement::Wait); }
  AudioClip Audio;

  void started() override { call_later<&Annoucement::Wait>(1.5); }
  void trigger_entered(SceneObject& other) override;
  void Wait();  // gives the shared source this clip, without playing it
};

}  // namespace bl
