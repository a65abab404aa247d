#pragma once
// The camera behind the walking character: keeps `distance` behind and `height` above its
// target, easing toward that spot, and looks at the target's head. Whatever stands between the
// head and that spot (a house behind a driver stepping out of its door) pulls the camera in front
// of it at once, rising to look down over the driver; it eases back out once the way is clear.
#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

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
        .field("damping", &FollowCamera::damping)
        .field("obstacleMask", &FollowCamera::obstacle_mask)
        .field("clearance", &FollowCamera::clearance)
        .field("rise", &FollowCamera::rise);
  }

  ObjectRef target;
  float distance = 4.0f;
  float height = 2.2f;
  float look_height = 1.6f;
  float damping = 6.0f;  // per second; 0 snaps
  int obstacle_mask = -1;   // physics layers that block the view (all by default)
  float clearance = 0.35f;  // metres kept in front of an obstacle, so its face never fills the view
  float rise = 1.0f;        // metres it rises when pulled all the way in (in proportion before)

  void started() override;
  void late_update() override;

 private:
  void place(float blend);

  glm::vec3 free_position_{0.0f};  // where the camera would be with nothing in the way
  float reach_ = 1e9f;             // how far from the head it may stand this frame
};

}  // namespace bl
