#pragma once
// A component that records its lifecycle callbacks, delayed calls and sequence steps, for
// pinning down the frame order in tests and fixture scenes.
#include <string>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/reflect.h"

namespace bl {

class LifecycleProbe : public Component {
  BL_COMPONENT(LifecycleProbe)
 public:
  static constexpr void describe(auto& c) {
    c.field("label", &LifecycleProbe::label)
        .field("recordFrames", &LifecycleProbe::record_frames)
        .field("calls", &LifecycleProbe::calls)
        .field("steps", &LifecycleProbe::steps)
        .field("target", &LifecycleProbe::target)
        .field("peer", &LifecycleProbe::peer)
        .field("targets", &LifecycleProbe::targets)
        .property("log", [](const LifecycleProbe& p) { return p.log; })
        .method("Ping", &LifecycleProbe::Ping)
        .method("Count", &LifecycleProbe::Count)
        .method("Note", &LifecycleProbe::Note)
        .method("CallLater", &LifecycleProbe::CallLater)
        .method("StartSteps", &LifecycleProbe::StartSteps)
        .method("Steps", &LifecycleProbe::Steps)
        .method("LoadScene", &LifecycleProbe::LoadScene)
        .method("DestroySelf", &LifecycleProbe::DestroySelf);
  }

  std::string label;
  bool record_frames = false;  // also record update / late_update / fixed_update
  int calls = 0;               // how many times Ping ran
  int steps = 0;               // how far the sequence Steps got
  std::vector<std::string> log;
  ObjectRef target;                     // any object, for reference tests
  Handle<LifecycleProbe> peer;          // another probe
  std::vector<ObjectRef> targets;

  void created() override { note("created"); }
  void enabled() override { note("enabled"); }
  void disabled() override { note("disabled"); }
  void started() override { note("started"); }
  void update() override { if (record_frames) note("update"); }
  void late_update() override { if (record_frames) note("late_update"); }
  void fixed_update() override { if (record_frames) note("fixed_update"); }
  void trigger_entered(SceneObject& other) override;
  void destroyed() override { note("destroyed"); }

  void Ping() { ++calls; note("Ping"); }
  void Count(int n) { calls += n; }
  void Note(std::string text) { note(text); }
  // Schedules "Ping" after the given seconds.
  void CallLater(float seconds) { call_later<&LifecycleProbe::Ping>(seconds); }
  void StartSteps() { start_sequence(Steps()); }
  // One step now, one after 1 s, one after 2 s more.
  Sequence Steps();
  void LoadScene(std::string name);
  void DestroySelf();

 private:
  void note(const std::string& what);
};

}  // namespace bl
