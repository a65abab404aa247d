#pragma once
// VehicleCameraRig: moves the vehicle camera's object after the bus, framed by the camera's mode
// (chase, cockpit, high rear view), smoothly, and never through a building: a line-cast from the
// bus to the camera pulls it in front of whatever is in the way. Sits beside VehicleCamera, whose
// `target` it follows (the bus in play when the target is unset). The cockpit view sits at the
// bus's "CockpitEye" object when the bus has one (`cockpit` is the fallback for one without).
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"
#include "vehicle/camera_follow.h"

namespace bl::vehicle {

class VehicleCameraRig : public Component {
  BL_COMPONENT(VehicleCameraRig)
 public:
  static void describe(auto& c) {
    c.field("chase", &VehicleCameraRig::chase)
        .field("cockpit", &VehicleCameraRig::cockpit)
        .field("highRear", &VehicleCameraRig::highRear)
        .field("obstacleMask", &VehicleCameraRig::obstacleMask)
        .field("clearance", &VehicleCameraRig::clearance)
        .field("speedWiden", &VehicleCameraRig::speedWiden)
        .field("speedShake", &VehicleCameraRig::speedShake)
        .field("hitJolt", &VehicleCameraRig::hitJolt)
        .property("fov", [](const VehicleCameraRig& r) { return double(r.fov_); })
        .property("blocked", [](const VehicleCameraRig& r) { return r.blocked_; });
  }

  CameraView chase{{0.0f, 4.0f, -11.0f}, {0.0f, 1.8f, 3.0f}, {0.0f, 3.6f, 0.0f}, 5.0f, true, true};
  CameraView cockpit{{-0.7f, 2.3f, 5.2f}, {-0.7f, 2.0f, 15.0f}, {0.0f, 3.6f, 0.0f}, 0.0f, false, false};
  CameraView highRear{{0.0f, 9.0f, -16.0f}, {0.0f, 0.5f, 6.0f}, {0.0f, 3.6f, 0.0f}, 3.0f, true, true};
  int obstacleMask = -1;   // physics layers that block the view (all by default)
  float clearance = 0.3f;  // m kept in front of an obstacle
  // Speed is felt through the lens: at kFullFeelKmh and above, the picture is drawn with a field
  // of view this many degrees wider than the camera's, and trembles by up to this many metres
  // (VehicleCamera::feel_offset and feel_widen: the camera object itself does not move).
  float speedWiden = 9.0f;
  float speedShake = 0.035f;
  static constexpr float kFullFeelKmh = 80.0f;
  // A hit the player's bus takes jolts the view by up to this many metres, dying away in
  // kJoltSeconds; a hard crash (kFullJoltImpulse N s) jolts it most.
  float hitJolt = 0.2f;
  static constexpr float kJoltSeconds = 0.45f;
  static constexpr float kFullJoltImpulse = 60000.0f;

  void late_update() override;
  // Puts the camera where the current mode wants it at once (a cut), e.g. after a teleport.
  void snap();
  // Whether something stood between the bus and the camera this frame.
  bool blocked() const { return blocked_; }

 private:
  const CameraView& view_for(int mode) const;
  void place(bool cut);
  // The lens widening and the tremble for the bus's speed (none at rest).
  glm::vec3 feel_speed(const SceneObject& bus, glm::vec3 eye, glm::vec3 look_at);
  // The jolt of the last hit while it dies away.
  glm::vec3 feel_hit(glm::vec3 eye, glm::vec3 look_at) const;

  CameraPose pose_;
  int last_mode_ = -1;
  ObjectRef last_target_;
  bool blocked_ = false;
  float reach_ = 1e9f;  // how far from the pivot the camera may be now (m)
  float base_fov_ = 0.0f;   // the camera's own field of view
  float fov_ = 0.0f;        // the field of view the picture is drawn with this frame
};

}  // namespace bl::vehicle
