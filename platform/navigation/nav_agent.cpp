/*
 * Moves the agent in and out of the NavWorld crowd as its component is switched on, switched off
 * or destroyed, or as set_enabled is called. A crowd_index_ below zero means it is in no crowd.
 */
#include "platform/navigation/nav_agent.h"

#include "platform/navigation/nav_world.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"

namespace bl {

BL_REGISTER(NavAgent)

void NavAgent::join() {
  if (enabled_flag_ && is_active()) rt().service<NavWorld>().join(*this);
}

void NavAgent::leave() {
  if (crowd_index_ >= 0) rt().service<NavWorld>().leave(*this);
}

void NavAgent::enabled() { join(); }
void NavAgent::disabled() { leave(); }
void NavAgent::destroyed() { leave(); }

void NavAgent::set_destination(glm::vec3 point) {
  // Kept even outside the crowd, where no path is requested.
  destination_ = point;
  if (crowd_index_ >= 0) world_->request(*this, point);
}

void NavAgent::set_enabled(bool enabled) {
  // Without this, enabling twice would join twice.
  if (enabled == enabled_flag_) return;
  enabled_flag_ = enabled;
  if (enabled) join();
  else leave();
}

bool NavAgent::on_mesh() const { return rt().service<NavWorld>().on_mesh(*this); }

glm::vec3 NavAgent::velocity() const { return rt().service<NavWorld>().velocity(*this); }

json NavAgent::destination_json() const {
  if (!destination_) return nullptr;
  return json::array({destination_->x, destination_->y, destination_->z});
}

}  // namespace bl
