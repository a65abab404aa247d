// The scenario steps `click` and `slide`.
#include "platform/runtime/scene_object.h"
#include "platform/scenario/extensions.h"
#include "platform/ui/ui.h"

namespace bl {
namespace {

// The lambda runs while this constant is initialized, which registers both steps; the stored bool
// itself is not used.
[[maybe_unused]] const bool click_step_registered = [] {
  scenario::add_step("click", [](const json& a, const scenario::PathEvaluator& paths) {
    if (!a.is_string()) throw std::invalid_argument("expects the button's object");
    SceneObject* o = paths.object(a.get<std::string>()).get();
    Button* b = o->get_component<Button>();
    if (!b) throw std::invalid_argument("object '" + o->name() + "' has no button");
    // A player can only tap what is on screen.
    if (!o->active_in_hierarchy()) throw scenario::ValueError("button '" + o->name() + "' is not on screen");
    // press() would silently do nothing here, so the step has to raise the error itself.
    if (!b->interactable) throw scenario::ValueError("button '" + o->name() + "' is not interactable");
    b->press();
  });
  scenario::add_step("slide", [](const json& a, const scenario::PathEvaluator& paths) {
    if (!a.is_object()) throw std::invalid_argument("expects {\"OBJECT\": value}");
    // Entries are checked and applied one at a time, so when one fails, the sliders handled before
    // it have already moved and run their bindings.
    for (auto it = a.begin(); it != a.end(); ++it) {
      SceneObject* o = paths.object(it.key()).get();
      Slider* s = o->get_component<Slider>();
      if (!s) throw std::invalid_argument("object '" + o->name() + "' has no slider");
      if (!o->active_in_hierarchy()) throw scenario::ValueError("slider '" + o->name() + "' is not on screen");
      if (!it.value().is_number()) throw std::invalid_argument("a slider value is a number");
      // A number out of range is clamped, not rejected: 2 on a 0..1 slider sets 1.
      s->set_value(it.value().get<float>());
    }
  });
  return true;
}();

}  // namespace
}  // namespace bl
