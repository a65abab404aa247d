#pragma once
// On each city level root: names the level's opening cut-scene.
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class Level_Data : public Component {
  BL_COMPONENT(Level_Data)
 public:
  static void describe(auto& c) {
    c.static_field("instance", &Level_Data::instance).field("Cutscene", &Level_Data::Cutscene);
  }

  // The level being played: the most recently started level data.
  static inline Handle<Level_Data> instance;
  ObjectRef Cutscene;

  void started() override { instance = Handle<Level_Data>(this); }
};

}  // namespace bl
