#pragma once
// Components: the game's behaviours, attached to scene objects.
//
// Lifecycle, in this order (see "The frame" in platform/README.md):
//   created()         once, the first time the object is active in the hierarchy
//   enabled()         each time the object becomes active in the hierarchy (right after created())
//   started()         once, before the component's first frame (scene load: before the first frame)
//   fixed_update()    each physics step, then trigger_entered(other) for the step's entries
//   update()          each frame
//   late_update()     each frame, after delayed calls and sequences
//   disabled()        each time the object stops being active in the hierarchy
//   destroyed()       once, when the component or its object is destroyed (or its scene unloads)
// Hooks of objects that are not active in the hierarchy do not run.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/args.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/method_name.h"
#include "platform/runtime/sequence.h"

namespace bl {

struct ClassInfo;
class SceneObject;

class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  virtual const ClassInfo& class_info() const = 0;

  virtual void created() {}
  virtual void enabled() {}
  virtual void disabled() {}
  virtual void started() {}
  // The default per-frame hooks note that the class leaves them empty, so the runtime's phase
  // lists stop calling them.
  virtual void update();
  virtual void late_update();
  virtual void fixed_update();
  virtual void trigger_entered(SceneObject& other) {}
  virtual void destroyed() {}

  // The object this component is attached to; valid for the component's whole life.
  SceneObject& object() const { return *owner_; }
  SlotId component_id() const { return id_; }
  // Whether the object is active in the hierarchy (hooks run).
  bool is_active() const;

  // Runs the method registered under `method` once game time has advanced by `seconds`.
  // It runs even if the object has been deactivated meanwhile, not if the component is gone.
  void call_later(std::string_view method, double seconds);
  // The same for one of the game's own methods, named by member pointer
  // (`call_later<&Finish::Go>(2.0)`): it must be in the method table of `Described` (by default
  // the class it belongs to, whose `describe` must be constexpr), or the build fails.
  template <auto Fn, typename Described = member_class_t<Fn>>
  void call_later(double seconds) {
    constexpr const char* name = method_name<Described, Fn>();
    static_assert(name != nullptr, "call_later: the method is not in the class's method table");
    call_later(std::string_view(name), seconds);
  }
  // Hands a timed sequence to the runtime; it runs at once up to its first wait.
  void start_sequence(Sequence sequence);
  // Ends every sequence of this component.
  void stop_sequences();
  // Calls a method of this component's method table by name; returns an error text or empty.
  std::string call(std::string_view method, const Args& args = {});

 private:
  friend class SceneObject;
  friend class Runtime;
  void note_idle(uint8_t bit);
  SceneObject* owner_ = nullptr;
  SlotId id_;
  bool created_ = false;
  bool started_ = false;
  bool enabled_ = false;      // enabled() ran and disabled() has not since
  bool destroyed_ = false;
  uint8_t idle_phases_ = 0;   // bits of the phase hooks found empty (see Runtime's phase lists)
};

}  // namespace bl
