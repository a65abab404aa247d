/*
 * Turns the bus's steering and a set of scene targets into the driver's pose. created() looks up
 * the animator, the controller and the look target's resting x; each update then slides the look
 * target, and ik_pass() hands the targets' current transforms to the animator.
 */
#include "presentation/ik_racer.h"

#include <algorithm>

#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/vehicle/vehicle_controller.h"

namespace bl {

BL_REGISTER(IKRacer)

namespace {
IkTarget pinned_to(const SceneObject& target) { return {target.position(), target.rotation(), 1.0f, 1.0f}; }
}  // namespace

void IKRacer::created() {
  animator = Handle<Animator>(object().get_component<Animator>());
  SceneObject* root = &object();
  while (root->parent()) root = root->parent();
  car_controller = Handle<VehicleController>(root->get_component<VehicleController>());
  // Taken once, before any sliding: HeadLook() measures its goal from this x, so reading it again
  // later would let the head drift.
  if (driverLookTarget) initialDriverLookX = driverLookTarget->local_position().x;
}

void IKRacer::HeadLook() {
  // Without a controller `steer` keeps its last value, and the look target still eases towards it.
  if (VehicleController* bus = car_controller.get()) steer = bus->steering_input();
  SceneObject* look = driverLookTarget.get();
  if (!look) return;
  const glm::vec3 now = look->local_position();
  const glm::vec3 goal(initialDriverLookX + steer, now.y, now.z);
  // At 60 frames per second t is 0.05, so each frame closes 5% of the remaining gap. The clamp
  // stops a frame longer than a third of a second from overshooting the goal.
  const float t = std::clamp(rt().delta_time() * 3.0f, 0.0f, 1.0f);
  look->set_local_position(now + (goal - now) * t);
}

void IKRacer::ik_pass(Animator&) {
  Animator* rig = animator.get();
  if (!rig) return;
  if (!enableIK) {
    // Only the right hand and the head are let go; the other goals get nothing this pass.
    IkTarget right = rig->ik(IkGoal::right_hand);
    right.position_weight = 0.0f;
    right.rotation_weight = 0.0f;
    rig->set_ik(IkGoal::right_hand, right);
    rig->set_look_at(rig->look_at_position(), 0.0f);
    return;
  }
  if (SceneObject* look = driverLookTarget.get()) rig->set_look_at(look->position(), 1.0f);
  SceneObject* right_hand = rightHandTarget.get();
  SceneObject* left_hand = leftHandTarget.get();
  // Hands are pinned as a pair: if either target is missing, neither goal is set in this pass. The
  // feet follow the same rule independently.
  if (right_hand && left_hand) {
    rig->set_ik(IkGoal::right_hand, pinned_to(*right_hand));
    rig->set_ik(IkGoal::left_hand, pinned_to(*left_hand));
  }
  SceneObject* left_foot = leftFootTarget.get();
  SceneObject* right_foot = rightFootTarget.get();
  if (left_foot && right_foot) {
    rig->set_ik(IkGoal::left_foot, pinned_to(*left_foot));
    rig->set_ik(IkGoal::right_foot, pinned_to(*right_foot));
  }
}

}  // namespace bl
