#pragma once
// The camera behind the walking character: keeps `distance` behind and `height` above its
// target, easing toward that spot, and looks at the target's head.
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class FollowCamera : public Component {
  BL_COMPONENT(FollowCamera)
 public:
  static void describe(auto& c) {
    c.field("target", &FollowCamera::target)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("lookHeight", &FollowCamera::look_height)
        .field("damping", &FollowCamera::damping);
  }

  ObjectRef target;
  float distance = 4.0f;
  float height = 2.2f;
  float look_height = 1.6f;
  float damping = 6.0f;  // per second; 0 snaps

  void started() override;
  void late_update() override;

 private:
  void place(float blend);
};

}  // namespace bl
