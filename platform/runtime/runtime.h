#pragma once
// The runtime: owns the scenes, the clock, the scheduler of delayed calls and sequences, the
// physics world and the services, and runs the frame. One runtime is current at a time
// (`rt()`); everything runs on its one thread.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/physics/physics_world.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/scene_list.h"
#include "platform/runtime/services.h"
#include "platform/store/progress_store.h"

namespace bl {

// Points in the frame where subsystems (navigation, vehicles, ads delivery, ...) hook in.
enum class FramePhase {
  begin,          // after input, before anything else
  before_physics, // each fixed step, after fixed_update(), before the physics world steps
                  // (the physics pieces push their poses here, in a hook of their own)
  after_physics,  // each fixed step, after the world stepped (the physics pieces' hook pulls
                  // the moved poses and delivers the step's trigger entries)
  before_update,  // after the fixed steps, before update()
  end,            // after destroys and scene loads: between frames (SDK callbacks arrive here)
};

struct RuntimeOptions {
  std::filesystem::path scenes_dir;         // holds scenes.json and <Scene>.json
  std::unique_ptr<ProgressStore> store;     // default: an in-memory store
  std::unique_ptr<App> app;                 // default: the headless app
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // ---- Clock
  double time() const { return game_time_; }              // game time since the runtime began
  double unscaled_time() const { return unscaled_time_; }
  float delta_time() const { return float(game_dt_); }    // game time of this frame
  float unscaled_delta_time() const { return float(unscaled_dt_); }
  static constexpr float fixed_delta_time() { return 0.02f; }
  float time_scale() const { return time_scale_; }
  void set_time_scale(float s) { time_scale_ = s < 0 ? 0 : s; }
  uint64_t frame_count() const { return frame_count_; }

  // ---- The frame: input, fixed steps, update, delayed calls and sequences, late update,
  // destroys and loads, then `draw` (windowed game only).
  void frame(double unscaled_dt);
  void add_frame_hook(FramePhase phase, std::function<void()> hook);

  // ---- Scenes
  const SceneList& scene_list() const { return scene_list_; }
  const std::filesystem::path& scenes_dir() const { return scenes_dir_; }
  // Requests a load; it happens at the end of the current frame. Unknown scenes log an error.
  void load_scene(std::string_view name);
  void load_scene(int build_index);
  // Loads at once (only between frames: the scenario runner, start-up). Returns an error text.
  std::string load_scene_now(std::string_view name);
  Scene* active_scene() const { return active_.get(); }
  Scene& persistent_scene() { return *persistent_; }
  // Keeps a root object across loads.
  void keep_across_loads(SceneObject& object);
  // Objects in scene order: survivors of earlier loads first, then the active scene.
  void walk_objects(const std::function<void(SceneObject&)>& visit) const;
  // Every scene load so far, for tracing: called with the scene name after each load.
  std::function<void(const std::string&)> on_scene_loaded;

  // ---- Objects
  SceneObject& create_object(std::string name, SceneObject* parent = nullptr);
  // Destroys the object (and its subtree) at the end of the frame.
  void destroy(SceneObject& object);

  // ---- Scheduling (components use the wrappers on Component)
  void call_later(Component& target, std::string_view method, double seconds);
  void start_sequence(Component& owner, Sequence s);
  void stop_sequences(const Component& owner);
  void queue_start(Component& c);
  size_t running_sequences() const { return sequences_.size(); }

  // ---- Triggers: the body's object entered the volume's object. Delivered to the components
  // of both objects, if both are active; physics::deliver_enter adds the volume's trigger rules.
  void deliver_enter(SceneObject& body, SceneObject& volume);

  // ---- Services
  ProgressStore& store() { return *store_; }
  void set_store(std::unique_ptr<ProgressStore> s);
  App& app() { return *app_; }
  Input& input() { return input_; }
  Random& random() { return random_; }
  physics::World& physics() { return *physics_; }
  // Process-wide state of a subsystem, created on first use and kept until the runtime ends.
  template <typename T>
  T& service() {
    auto key = std::type_index(typeid(T));
    for (auto& s : services_)
      if (s.type == key) return *static_cast<T*>(s.ptr.get());
    services_.push_back({key, std::shared_ptr<void>(new T())});
    return *static_cast<T*>(services_.back().ptr.get());
  }
  // Values that outlive their scene (the level result); reset only with the runtime.
  int carried_int(const std::string& key, int def = 0) const;
  void carry_int(const std::string& key, int value);

  static Runtime* current();

 private:
  friend class SceneObject;
  struct DelayedCall {
    SlotId target;
    std::string method;
    double due;
    uint64_t order;
  };
  struct RunningSequence {
    SlotId owner;
    std::unique_ptr<Sequence> sequence;
    uint64_t order;
  };
  struct Service {
    std::type_index type;
    std::shared_ptr<void> ptr;
  };

  void run_hooks(FramePhase phase);
  void flush_starts();
  void fixed_step();
  void run_due_calls();
  void run_due_sequences();
  void flush_destroys();
  // The components whose hook of one phase runs, in scene order: survivors of earlier loads
  // first, then the active scene, depth first, each object's components in order. Rebuilt from
  // the tree only when its structure changed; a phase runs on a copy taken as it begins.
  enum class Phase { fixed_update, update, late_update };
  struct PhaseList {
    std::vector<SlotId> ids;
    uint64_t version = ~uint64_t(0);
  };
  const std::vector<SlotId>& phase_list(Phase phase);
  template <typename Hook>
  void run_phase(Phase phase, Hook hook);
  void unload_active_scene();

  std::filesystem::path scenes_dir_;
  SceneList scene_list_;
  std::unique_ptr<ProgressStore> store_;
  std::unique_ptr<App> app_;
  std::unique_ptr<physics::World> physics_;
  Input input_;
  Random random_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  std::optional<std::string> pending_load_;
  std::vector<ObjectRef> pending_destroys_;
  std::vector<SlotId> pending_starts_;
  std::vector<DelayedCall> calls_;
  std::vector<RunningSequence> sequences_;
  std::vector<std::pair<FramePhase, std::function<void()>>> hooks_;
  std::vector<Service> services_;
  PhaseList phase_lists_[3];
  std::vector<SlotId> phase_run_;
  std::vector<std::pair<std::string, int>> carried_;
  uint64_t order_ = 0;
  double game_time_ = 0, unscaled_time_ = 0, game_dt_ = 0, unscaled_dt_ = 0, fixed_accumulator_ = 0;
  float time_scale_ = 1.0f;
  uint64_t frame_count_ = 0;
  int walking_ = 0;  // > 0 while a pass over the scene runs
  Runtime* previous_ = nullptr;
};

// The current runtime.
Runtime& rt();

}  // namespace bl
