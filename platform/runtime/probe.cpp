/*
 * Writes the probe's log entries through one shared function, and hands scene loading and the
 * destruction of its own object to the runtime.
 */
#include "platform/runtime/probe.h"

#include "platform/runtime/field_types.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(LifecycleProbe)

void LifecycleProbe::note(const std::string& what) { log.push_back(label.empty() ? what : label + ":" + what); }

// An object named Bus logs "entered:Bus", or "A:entered:Bus" when the label is A.
void LifecycleProbe::trigger_entered(SceneObject& other) { note("entered:" + other.name()); }

Sequence LifecycleProbe::Steps() {
  steps = 1;
  co_await wait(1.0);
  steps = 2;
  co_await wait(2.0);
  steps = 3;
}

void LifecycleProbe::LoadScene(std::string name) { rt().load_scene(name); }

void LifecycleProbe::DestroySelf() { rt().destroy(object()); }

}  // namespace bl
