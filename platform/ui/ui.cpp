/*
 * Runs the bindings of buttons and sliders by finding the target's component by class name and
 * calling the method by name; a failed binding is logged and the next still runs.
 */
#include "platform/ui/ui.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(Label)
BL_REGISTER(Image)
BL_REGISTER(FillImage)
BL_REGISTER(Button)
BL_REGISTER(Slider)

void UiBinding::invoke(const Args& args) const {
  SceneObject* o = target.get();
  if (!o) {
    log::error("UI binding {}.{}: its target object is gone", component, method);
    return;
  }
  for (auto& c : o->components()) {
    if (c->class_info().name != component) continue;
    std::string err = c->call(method, args);
    if (!err.empty()) log::error("UI binding on '{}': {}", o->name(), err);
    return;
  }
  log::error("UI binding: object '{}' has no {} component", o->name(), component);
}

void Button::press() {
  if (!interactable || !is_active()) return;
  // Copy first: a binding may load a scene or change this button.
  std::vector<UiBinding> bindings = onClick;
  for (const UiBinding& b : bindings) b.invoke(b.args);
}

void Slider::set_value(float v) {
  // Clamping comes before the comparison: on a 0..1 slider already at 1, setting 1.5 gives 1 and
  // runs no bindings.
  v = std::clamp(v, min_value, max_value);
  if (v == value) return;
  // Stored before the bindings run, so one that sets the same value again returns above instead of
  // recursing.
  value = v;
  std::vector<UiBinding> bindings = onValueChanged;
  for (const UiBinding& b : bindings) b.invoke(b.dynamic ? Args{value} : b.args);
}

void Slider::set_value_silently(float v) { value = std::clamp(v, min_value, max_value); }

}  // namespace bl
