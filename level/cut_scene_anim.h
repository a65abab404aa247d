#pragma once
// A timed cut-scene that ends by handing a vehicle to the player: 11.5 s after it starts, the
// cut-scene character goes, the vehicle's character appears and the vehicle can be driven.
// Bodies on layer 3 that pass through its volume lose their own trigger volume.
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class CutSceneAnim : public Component {
  BL_COMPONENT(CutSceneAnim)
 public:
  static void describe(auto& c) {
    c.field("Character", &CutSceneAnim::Character)
        .field("VehicleCharacter", &CutSceneAnim::VehicleCharacter)
        .field("Vehicle", &CutSceneAnim::Vehicle)
        .method("wait", &CutSceneAnim::wait_sequence);
  }
  ObjectRef Character;
  ObjectRef VehicleCharacter;
  ObjectRef Vehicle;

  void started() override { start_sequence(wait_sequence()); }
  void trigger_entered(SceneObject& other) override;
  Sequence wait_sequence();  // the timed sequence "wait"
};

}  // namespace bl
