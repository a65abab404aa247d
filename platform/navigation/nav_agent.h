#pragma once
// A navigation agent on a character: walks its object over the scene's walk mesh to the last
// destination it was given, steering around the other agents. Destinations may be re-issued
// every frame (a door that moves with its bus). A disabled agent leaves the crowd and no
// longer moves its object; the object is then free to be moved by other means.
#include <glm/glm.hpp>

#include <optional>
#include <string>

#include "platform/navigation/nav_facing.h"
#include "platform/runtime/component.h"
#include "platform/runtime/reflect.h"

namespace bl {

class NavWorld;

class NavAgent : public Component {
  BL_COMPONENT(NavAgent)
 public:
  static void describe(auto& c) {
    c.field("speed", &NavAgent::speed)
        .field("acceleration", &NavAgent::acceleration)
        .field("angularSpeed", &NavAgent::angular_speed)
        .field("radius", &NavAgent::radius)
        .field("height", &NavAgent::height)
        .field("enabled", &NavAgent::enabled_at_load)
        .property("agent", [](const NavAgent& a) { return a.state_name(); }).on_object()
        .property("destination", [](const NavAgent& a) { return a.destination_json(); }).on_object()
        .property("onMesh", [](const NavAgent& a) { return a.on_mesh(); })
        .value([](const NavAgent& a) { return a.state_name(); });
  }

  float speed = 3.5f;           // metres per second
  float acceleration = 8.0f;    // metres per second squared
  float angular_speed = 360.0f; // degrees per second the character turns to face its way
  float radius = 0.5f;
  float height = 2.0f;
  bool enabled_at_load = true;

  // Walks to the point (re-issued freely; a nearby new point slides the path's end).
  void set_destination(glm::vec3 point);
  // Enables or disables the agent; disabled, it keeps its last destination but does not walk.
  void set_enabled(bool enabled);
  bool is_enabled() const { return enabled_flag_; }
  // Whether the agent stands on the walk mesh (enabled, the scene has a mesh, a polygon is near).
  bool on_mesh() const;
  // The last destination given, if any.
  std::optional<glm::vec3> destination() const { return destination_; }
  glm::vec3 velocity() const;
  std::string state_name() const { return enabled_flag_ ? "enabled" : "disabled"; }

  void created() override { enabled_flag_ = enabled_at_load; }
  void enabled() override;
  void disabled() override;
  void destroyed() override;

 private:
  friend class NavWorld;
  json destination_json() const;
  void join();
  void leave();

  bool enabled_flag_ = true;
  int crowd_index_ = -1;
  NavWorld* world_ = nullptr;  // the crowd it is in, while crowd_index_ >= 0 (asked every frame)
  std::optional<glm::vec3> destination_;
  std::optional<glm::vec3> requested_;  // what the crowd was last asked for (on the mesh)
  glm::vec3 written_position_{0.0f};    // where the crowd last put the object
  nav::TurnStep turn_step_;
  bool warned_ = false;
};

}  // namespace bl
