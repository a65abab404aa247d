#pragma once
// On each bus: the objects boarding switches (door camera, open and closed door, driving
// camera), and the hazard: touching a trigger volume on physics layer 4 fails the level.
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"
#include "platform/vehicle/vehicle_camera.h"

namespace bl {

class BusControler : public Component {
  BL_COMPONENT(BusControler)
 public:
  static void describe(auto& c) {
    c.static_field("Instance", &BusControler::Instance)
        .field("Drv_Cam", &BusControler::Drv_Cam)
        .field("DoorCam", &BusControler::DoorCam)
        .field("OPenDoor", &BusControler::OPenDoor)
        .field("CloseDoor", &BusControler::CloseDoor)
        .field("BackCamera", &BusControler::BackCamera)
        .method("Bus_Door_Camra_open", &BusControler::Bus_Door_Camra_open)
        .method("BusCamra", &BusControler::BusCamra)
        .method("Dooropen", &BusControler::Dooropen)
        .method("DoorClose", &BusControler::DoorClose)
        .method("delay", &BusControler::delay);
  }

  // The controller of the bus in play (the one created last).
  static inline Handle<BusControler> Instance;

  Handle<VehicleCamera> Drv_Cam;
  ObjectRef DoorCam;
  ObjectRef OPenDoor;
  ObjectRef CloseDoor;
  ObjectRef BackCamera;

  void created() override { Instance = Handle<BusControler>(this); }
  void trigger_entered(SceneObject& other) override;

  void Bus_Door_Camra_open();
  void BusCamra();
  void Dooropen();
  void DoorClose();
  Sequence delay();  // the failed level's way to "Complete"
};

}  // namespace bl
