#pragma once
// Puts the walking driver beside the bus in play each time the driver appears. The off-road
// scene has no per-level driver poses, so the driver starts at the bus's own "DriverSpot" marker
// (a child of every bus), wherever the level placed the bus. The city's levels have their poses;
// only its free drive, which has none, uses the marker (`freeDriveOnly`).
#include "platform/runtime/component.h"
#include "platform/runtime/reflect.h"

namespace bl {

class DriverSpawn : public Component {
  BL_COMPONENT(DriverSpawn)
 public:
  static void describe(auto& c) {
    c.field("spot", &DriverSpawn::spot).field("freeDriveOnly", &DriverSpawn::free_drive_only);
  }
  std::string spot = "DriverSpot";  // the marker's name inside the bus
  bool free_drive_only = false;      // act only while the free mode is chosen
  void enabled() override;
};

}  // namespace bl
