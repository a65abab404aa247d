#pragma once
// Scrolls its renderer's main texture: the offset is game time since the start times the speeds
// (a moving road surface, a flowing river).
#include "platform/graphics/graphics.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class Offset : public Component {
  BL_COMPONENT(Offset)
 public:
  static void describe(auto& c) { c.field("XSpeed", &Offset::XSpeed).field("YSpeed", &Offset::YSpeed); }

  void started() override;
  void update() override;

 private:
  float XSpeed = 0.0f;  // texture units per second
  float YSpeed = 0.0f;
  Handle<MeshRenderer> renderer_;
};

}  // namespace bl
