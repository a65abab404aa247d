#include "presentation/drag_mouse_orbit_automated.h"

#include <algorithm>

#include "platform/physics/components.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(DragMouseOrbitAutomated)

namespace {
// The lower bound is tested first, then the upper one; limits set the wrong way round give one
// of them rather than undefined behaviour.
float clamp_to(float v, float min, float max) {
  if (v < min) return min;
  if (v > max) return max;
  return v;
}
}  // namespace

float DragMouseOrbitAutomated::ClampAngle(float angle, float min, float max) {
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return clamp_to(angle, min, max);
}

void DragMouseOrbitAutomated::started() {
  glm::vec3 euler = quat_to_euler(object().rotation());
  rotationYAxis = euler.y;
  rotationXAxis = euler.x;
  if (auto* body = object().get_component<physics::Body>()) body->set_freeze_rotation(true);
}

void DragMouseOrbitAutomated::note_pointer_edge() {
  const uint64_t frame = rt().frame_count();
  if (noted_frame_ == frame) return;
  noted_frame_ = frame;
  // Edges that their own frame's steps have seen are done with.
  while (!edges_.empty() && edges_.front().applied && edges_.front().frame < frame) edges_.pop_front();
  const Input& in = rt().input();
  if (in.ui_selected()) return;  // a press or release on a selected UI element is not ours
  if (in.pointer_down()) edges_.push_back({Edge::press, frame});
  else if (in.pointer_up()) edges_.push_back({Edge::release, frame});
}

void DragMouseOrbitAutomated::update() {
  // A frame that ran no physics step still has its press or release noted for the next step.
  if (target) note_pointer_edge();
  else edges_.clear();
}

void DragMouseOrbitAutomated::handle_pointer() {
  note_pointer_edge();
  if (!edges_.empty()) {
    PointerEdge& e = edges_.front();
    dragging = e.edge == Edge::press;
    // An edge of this frame counts for each of its steps, as the pointer still reads it; one
    // left over from a frame without a step counts once.
    if (e.frame == rt().frame_count()) e.applied = true;
    else edges_.pop_front();
    return;
  }
  const Input& in = rt().input();
  if (!in.ui_selected() && in.pointer_held() && dragging) drag_step();
}

void DragMouseOrbitAutomated::drag_step() {
  const Input& in = rt().input();
  velocityX += dragSpeed * in.axis("Mouse X") * distance * 0.02f;
  ClockwiseRotation = velocityX > 0.0f;
  velocityY += dragSpeed * in.axis("Mouse Y") * 0.02f;
}

void DragMouseOrbitAutomated::fixed_update() {
  SceneObject* focus = target.get();
  if (!focus) {
    edges_.clear();
    return;
  }
  handle_pointer();
  if (isAuomated && !dragging) {
    const float s = AudtoRotateSpeed * 0.005f * distance * 0.02f;
    velocityX += ClockwiseRotation ? s : -s;
  }
  rotationYAxis += velocityX;
  rotationXAxis -= velocityY;
  rotationXAxis = ClampAngle(rotationXAxis, yMinLimit, yMaxLimit);
  const glm::quat rotation = euler_to_quat({rotationXAxis, rotationYAxis, 0.0f});

  distance = clamp_to(distance - 5.0f * rt().input().axis("Mouse ScrollWheel"), distanceMin, distanceMax);
  // Something between the camera (where it stands now) and the target pulls the camera in.
  if (auto hit = rt().physics().line_cast(focus->position(), object().position(), uint32_t(Layermask)))
    distance -= hit->distance;

  object().set_rotation(rotation);
  object().set_position(focus->position() + rotation * glm::vec3(0.0f, 0.0f, -distance));

  const float t = std::clamp(Runtime::fixed_delta_time() * smoothTime, 0.0f, 1.0f);
  velocityX += (0.0f - velocityX) * t;
  velocityY += (0.0f - velocityY) * t;
}

}  // namespace bl
