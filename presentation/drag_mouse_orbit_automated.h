#pragma once
// A camera that circles a target: dragging with the primary pointer swings it around and up or
// down with momentum that dies away; left alone it turns slowly by itself in the direction of
// the last drag. The scroll wheel zooms within limits, and a line-cast pulls it in when
// something stands between it and the target. Pointer input is ignored while a UI element is
// selected.
#include <deque>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class DragMouseOrbitAutomated : public Component {
  BL_COMPONENT(DragMouseOrbitAutomated)
 public:
  static void describe(auto& c) {
    using T = DragMouseOrbitAutomated;
    c.field("target", &T::target)
        .field("distance", &T::distance)
        .field("dragSpeed", &T::dragSpeed)
        .field("AudtoRotateSpeed", &T::AudtoRotateSpeed)
        .field("yMinLimit", &T::yMinLimit)
        .field("yMaxLimit", &T::yMaxLimit)
        .field("distanceMin", &T::distanceMin)
        .field("distanceMax", &T::distanceMax)
        .field("smoothTime", &T::smoothTime)
        .field("Layermask", &T::Layermask)
        .field("rotationYAxis", &T::rotationYAxis)
        .field("rotationXAxis", &T::rotationXAxis)
        .field("velocityX", &T::velocityX)
        .field("velocityY", &T::velocityY)
        .field("isAuomated", &T::isAuomated)
        .field("ClockwiseRotation", &T::ClockwiseRotation)
        .field("dragging", &T::dragging);
  }

  ObjectRef target;              // the point orbited; without it the camera does nothing
  float distance = 7.0f;         // current distance from the target
  float dragSpeed = 5.0f;        // drag sensitivity, both axes
  float AudtoRotateSpeed = 20.0f;
  float yMinLimit = 1.0f;        // lowest pitch, degrees
  float yMaxLimit = 20.0f;       // highest pitch, degrees
  float distanceMin = 5.0f;
  float distanceMax = 10.0f;
  float smoothTime = 10.0f;      // damping rate of the swing velocities, per second
  int Layermask = 0;             // layers the obstacle line-cast hits
  bool isAuomated = true;        // automatic turning on

  // Wraps an angle once into (-360, 360] and clamps it to [min, max].
  static float ClampAngle(float angle, float min, float max);

  void started() override;
  void fixed_update() override;
  void update() override;

  float yaw() const { return rotationYAxis; }
  float pitch() const { return rotationXAxis; }
  float yaw_velocity() const { return velocityX; }
  bool turns_clockwise() const { return ClockwiseRotation; }
  bool is_dragging() const { return dragging; }

 private:
  enum class Edge { press, release };
  struct PointerEdge {
    Edge edge;
    uint64_t frame;
    bool applied = false;
  };
  void note_pointer_edge();
  void handle_pointer();
  void drag_step();

  float rotationYAxis = 0.0f;    // current yaw, degrees
  float rotationXAxis = 0.0f;    // current pitch, degrees
  float velocityX = 0.0f;        // yaw change per physics step
  float velocityY = 0.0f;        // pitch change per physics step (subtracted)
  bool ClockwiseRotation = true; // automatic turning adds to the yaw
  bool dragging = false;

  // Presses and releases not yet seen by a physics step: a frame may run no physics step at
  // all, and its press must not be lost.
  std::deque<PointerEdge> edges_;
  uint64_t noted_frame_ = ~0ull;
};

}  // namespace bl
