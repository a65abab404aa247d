#pragma once
// The seated driver: both hands pinned to their targets on the steering wheel, both feet to the
// pedals, and the head looking at a target that slides sideways as the player steers. The
// steering comes from the vehicle controller of the bus at the root of the driver's hierarchy.
#include "platform/animation/animator.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class VehicleController;

class IKRacer : public Component, public IkPassHandler {
  BL_COMPONENT(IKRacer)
 public:
  static void describe(auto& c) {
    c.field("animator", &IKRacer::animator)
        .field("enableIK", &IKRacer::enableIK)
        .field("car_controller", &IKRacer::car_controller)
        .field("rightHandTarget", &IKRacer::rightHandTarget)
        .field("leftHandTarget", &IKRacer::leftHandTarget)
        .field("leftFootTarget", &IKRacer::leftFootTarget)
        .field("rightFootTarget", &IKRacer::rightFootTarget)
        .field("driverLookTarget", &IKRacer::driverLookTarget)
        .field("leftHandRef", &IKRacer::leftHandRef)
        .field("rightHandRef", &IKRacer::rightHandRef)
        .field("initialDriverLookX", &IKRacer::initialDriverLookX)
        .field("steer", &IKRacer::steer)
        .method("HeadLook", &IKRacer::HeadLook);
  }

  Handle<Animator> animator;   // the character's own, found at creation
  bool enableIK = true;
  ObjectRef rightHandTarget;
  ObjectRef leftHandTarget;
  ObjectRef leftFootTarget;
  ObjectRef rightFootTarget;
  ObjectRef driverLookTarget;  // slides sideways with the steering
  // Reference hands of the rig. Nothing is posed from them; they stay as scene data.
  ObjectRef leftHandRef;
  ObjectRef rightHandRef;
  float initialDriverLookX = 0.0f;  // local x of the look target at creation
  float steer = 0.0f;               // the steering read last; the scene's value without a bus

  void created() override;
  void update() override { HeadLook(); }
  // Moves the look target toward its initial x plus the steering, at a rate of 3 per second.
  void HeadLook();
  void ik_pass(Animator& rig) override;

  VehicleController* vehicle() const { return car_controller.get(); }

 private:
  Handle<VehicleController> car_controller;  // on the root of the hierarchy (the bus), if any
};

}  // namespace bl
