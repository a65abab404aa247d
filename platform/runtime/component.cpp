/*
 * Ties a component to its registry entry, its owner's active state and the runtime's timed work,
 * and lets it be called by method name. The default phase methods mark their phase idle when they
 * run, so an override that calls the base version gets marked too.
 */
#include "platform/runtime/component.h"

#include "platform/log/log.h"
#include "platform/runtime/reflect.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl {

SlotRegistry<Component>& component_registry() {
  static SlotRegistry<Component> r;
  return r;
}

Component::Component() : id_(component_registry().add(this)) {}
Component::~Component() { component_registry().remove(id_); }

void Component::note_idle(uint8_t bit) {
  // Repeated idle calls stop here and leave the shared structure_version_ unchanged.
  if (idle_phases_ & bit) return;
  idle_phases_ |= bit;
  ++SceneObject::structure_version_;
}

void Component::fixed_update() { note_idle(1u << 0); }
void Component::update() { note_idle(1u << 1); }
void Component::late_update() { note_idle(1u << 2); }

bool Component::is_active() const { return owner_ && owner_->active_in_hierarchy(); }

void Component::call_later(std::string_view method, double seconds) { rt().call_later(*this, method, seconds); }
void Component::start_sequence(Sequence sequence) { rt().start_sequence(*this, std::move(sequence)); }
void Component::stop_sequences() { rt().stop_sequences(*this); }

// Returns an empty string on success, otherwise an error naming the class and method.
std::string Component::call(std::string_view method, const Args& args) {
  const MethodDesc* m = class_info().method(method);
  if (!m) return class_info().name + " has no method '" + std::string(method) + "'";
  std::string err = m->invoke(*this, args);
  if (!err.empty()) return class_info().name + "." + std::string(method) + " " + err;
  return {};
}

void Sequence::promise_type::unhandled_exception() {
  try {
    // Rethrows the current exception to reach its type; neither handler lets it escape to the
    // resumer.
    throw;
  } catch (const std::exception& e) {
    log::error("a timed sequence failed: {}", e.what());
  } catch (...) {
    log::error("a timed sequence failed");
  }
}

// An absolute time: waiting 1.5 at time 12 gives 13.5.
void Wait::await_suspend(Sequence::handle_type h) const noexcept { h.promise().resume_at = rt().time() + seconds; }

}  // namespace bl
