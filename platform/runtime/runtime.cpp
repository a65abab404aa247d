/*
 * Advances the game one frame at a time: queued starts, fixed steps with physics, updates, delayed
 * calls, sequences and late updates, then destroys and a requested scene load. Work that would
 * disturb a running pass is put off: destroy(), load_scene() and queue_start() only record a
 * request, which a later point of the frame carries out. The queues hold ids or refs that are
 * resolved again just before use, so an entry whose target has gone is skipped. Delayed calls and
 * sequences follow game time, so their waits stand still while the time scale is 0.
 */
#include "platform/runtime/runtime.h"

#include <algorithm>
#include <cassert>

#include "platform/log/log.h"
#include "platform/runtime/reflect.h"
#include "platform/runtime/scene_loader.h"

namespace bl {
namespace {
Runtime* g_current = nullptr;
}

Runtime* Runtime::current() { return g_current; }

Runtime& rt() {
  assert(g_current && "no runtime is running");
  return *g_current;
}

// previous_ keeps the runtime that was current, so a nested one can hand back to it when it ends.
// A scene list that fails to load is logged, and the runtime carries on with the names read before
// the error.
Runtime::Runtime(RuntimeOptions options)
    : scenes_dir_(std::move(options.scenes_dir)),
      store_(options.store ? std::move(options.store) : make_memory_store()),
      app_(options.app ? std::move(options.app) : std::make_unique<App>()),
      physics_(std::make_unique<physics::World>()),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)),
      previous_(g_current) {
  g_current = this;
  persistent_->set_live(true);
  if (!scenes_dir_.empty()) {
    std::string err = scene_list_.load(scenes_dir_);
    if (!err.empty()) log::error("{}", err);
  }
}

// Components are destroyed while the services and rt() still work, so their teardown code can use
// both. g_current goes back to the outer runtime only after that.
Runtime::~Runtime() {
  unload_active_scene();
  for (auto& root : persistent_->roots()) root->destroy_components();
  sequences_.clear();
  calls_.clear();
  persistent_.reset();
  services_.clear();
  g_current = previous_;
}

void Runtime::add_frame_hook(FramePhase phase, std::function<void()> hook) { hooks_.emplace_back(phase, std::move(hook)); }

void Runtime::run_hooks(FramePhase phase) {
  for (size_t i = 0; i < hooks_.size(); ++i)
    if (hooks_[i].first == phase) hooks_[i].second();
}

// ---------------------------------------------------------------- the frame

void Runtime::frame(double unscaled_dt) {
  ++frame_count_;
  unscaled_dt_ = unscaled_dt;
  unscaled_time_ += unscaled_dt;
  game_dt_ = unscaled_dt * time_scale_;
  run_hooks(FramePhase::begin);
  flush_starts();

  // Fixed steps first, for the game time this frame adds.
  fixed_accumulator_ += game_dt_;
  const double step = fixed_delta_time();
  // With 0.02 s steps, a 0.05 s frame runs two and leaves about 0.01 s; the next such frame runs
  // three. The tolerance keeps rounding from pushing a step that is just due into the next frame.
  while (fixed_accumulator_ >= step - 1e-9) {
    fixed_accumulator_ -= step;
    fixed_step();
  }
  // Advanced after the fixed steps, so time() in fixed_update() still gives the previous frame's
  // value.
  game_time_ += game_dt_;

  run_hooks(FramePhase::before_update);
  flush_starts();
  run_phase(Phase::update, [](Component& c) { c.update(); });
  run_due_calls();
  run_due_sequences();
  run_phase(Phase::late_update, [](Component& c) { c.late_update(); });

  flush_destroys();
  if (pending_load_) {
    // Emptied before the load, so a load_scene() issued while the new scene starts is kept for the
    // next frame.
    std::string name = *std::exchange(pending_load_, std::nullopt);
    std::string err = load_scene_now(name);
    if (!err.empty()) log::error("{}", err);
  }
  run_hooks(FramePhase::end);
  input_.advance_frame();
}

void Runtime::fixed_step() {
  run_phase(Phase::fixed_update, [](Component& c) { c.fixed_update(); });
  run_hooks(FramePhase::before_physics);
  physics_->step(fixed_delta_time());
  run_hooks(FramePhase::after_physics);
}

// The cached ids hold until structure_version_ moves, so code that changes the tree or what is
// active in it must bump that counter. Disabled components may be listed; run_phase() filters
// them.
const std::vector<SlotId>& Runtime::phase_list(Phase phase) {
  PhaseList& list = phase_lists_[int(phase)];
  if (list.version == SceneObject::structure_version_) return list.ids;
  const uint8_t idle_bit = uint8_t(1u << int(phase));
  std::vector<SlotId>& out = list.ids;
  out.clear();
  // An inactive object's subtree is inactive too, so the walk skips it whole.
  auto collect = [&](auto& self, const SceneObject& o) -> void {
    if (!o.active_in_hierarchy()) return;
    for (auto& c : o.components())
      if (!(c->idle_phases_ & idle_bit)) out.push_back(c->component_id());
    for (size_t i = 0; i < o.children().size(); ++i) self(self, *o.children()[i]);
  };
  for (auto& root : persistent_->roots()) collect(collect, *root);
  if (active_)
    for (auto& root : active_->roots()) collect(collect, *root);
  list.version = SceneObject::structure_version_;
  return list.ids;
}

template <typename Hook>
void Runtime::run_phase(Phase phase, Hook hook) {
  // A copy: hooks may change the structure (and so the list) while the phase runs. Components
  // that become active during the phase first run in the next one, as before.
  std::vector<SlotId> ids;
  ids.swap(phase_run_);
  const std::vector<SlotId>& list = phase_list(phase);
  ids.assign(list.begin(), list.end());
  // While this is above 0, load_scene_now() refuses to run, since it would free the objects being
  // walked.
  ++walking_;
  for (SlotId id : ids) {
    Component* c = component_registry().get(id);
    if (c && c->is_active() && !c->object().pending_destroy()) hook(*c);
  }
  --walking_;
  phase_run_.swap(ids);
}

void Runtime::walk_objects(const std::function<void(SceneObject&)>& visit) const {
  persistent_->walk(visit);
  if (active_) active_->walk(visit);
}

void Runtime::queue_start(Component& c) { pending_starts_.push_back(c.component_id()); }

void Runtime::flush_starts() {
  // Starting can activate more objects, whose components queue themselves in turn.
  while (!pending_starts_.empty()) {
    std::vector<SlotId> batch = std::exchange(pending_starts_, {});
    for (SlotId id : batch) {
      Component* c = component_registry().get(id);
      if (!c || !c->is_active()) continue;
      if (c->started_) continue;
      // Set before the hook, so a component queued twice, or again from inside started(), starts
      // once.
      c->started_ = true;
      c->started();
    }
  }
}

// ---------------------------------------------------------------- delayed calls and sequences

void Runtime::call_later(Component& target, std::string_view method, double seconds) {
  if (!target.class_info().method(method)) {
    log::error("Trying to call the method {}.{} later, but it has no such method.", target.class_info().name, method);
    return;
  }
  // Waiting 1.5 s from game time 10 makes the call due at 11.5. The name is copied because the
  // view may not live that long.
  calls_.push_back({target.component_id(), std::string(method), game_time_ + seconds, order_++});
}

// Due calls are moved out of calls_ before the first one runs, so a method that schedules another
// call, even with 0 seconds, gets it on the next frame.
void Runtime::run_due_calls() {
  std::vector<DelayedCall> due;
  auto split = std::stable_partition(calls_.begin(), calls_.end(),
                                     [this](const DelayedCall& c) { return c.due > game_time_ + 1e-9; });
  due.assign(std::make_move_iterator(split), std::make_move_iterator(calls_.end()));
  calls_.erase(split, calls_.end());
  // Equal due times fall back to scheduling order: due 2.0 with order 4 runs before due 2.0 with
  // order 7.
  std::sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  for (DelayedCall& call : due) {
    Component* c = component_registry().get(call.target);
    if (!c) continue;  // destroyed meanwhile: the call is dropped
    std::string err = c->call(call.method);
    if (!err.empty()) log::error("{}", err);
  }
}

void Runtime::start_sequence(Component& owner, Sequence s) {
  if (s.done()) return;
  auto seq = std::make_unique<Sequence>(std::move(s));
  Sequence* raw = seq.get();
  // Stored before the first resume, so stop_sequences() called from inside it finds the entry. raw
  // stays valid if sequences_ grows, as the Sequence itself sits on the heap.
  sequences_.push_back({owner.component_id(), std::move(seq), order_++});
  raw->resume();  // runs up to its first wait
}

void Runtime::stop_sequences(const Component& owner) {
  // Only marked here: the sequence may be the one running right now. Swept after the pass.
  for (auto& s : sequences_)
    if (s.owner == owner.component_id()) s.owner = {};
}

void Runtime::run_due_sequences() {
  for (size_t i = 0; i < sequences_.size(); ++i) {
    RunningSequence& rs = sequences_[i];
    Sequence* seq = rs.sequence.get();
    if (!component_registry().get(rs.owner) || seq->done()) continue;
    // resume() may start sequences and so move the entries; rs must not be used after it, while
    // seq still points to the right object.
    if (seq->resume_at() <= game_time_ + 1e-9) seq->resume();
  }
  std::erase_if(sequences_, [](const RunningSequence& rs) {
    return rs.sequence->done() || !component_registry().get(rs.owner);
  });
}

// ---------------------------------------------------------------- objects and scenes

SceneObject& Runtime::create_object(std::string name, SceneObject* parent) {
  if (parent) return parent->create_child(std::move(name));
  Scene& s = active_ ? *active_ : *persistent_;
  SceneObject& o = s.create_root(std::move(name));
  o.run_activation(true);
  return o;
}

// The mark makes phases skip the object's components at once and keeps repeated calls from
// queueing it again. Freeing is left to flush_destroys().
void Runtime::destroy(SceneObject& object) {
  if (object.pending_destroy_) return;
  object.pending_destroy_ = true;
  pending_destroys_.push_back(object.ref());
}

void Runtime::flush_destroys() {
  while (!pending_destroys_.empty()) {
    std::vector<ObjectRef> batch = std::exchange(pending_destroys_, {});
    for (ObjectRef ref : batch) {
      SceneObject* o = ref.get();
      if (!o) continue;
      // Components are torn down while the object still hangs in the tree; then it is detached and
      // freed with its subtree. Destroys requested meanwhile form the next batch.
      o->destroy_components();
      std::unique_ptr<SceneObject> owned = o->detach();
      owned.reset();
      ++SceneObject::structure_version_;
    }
  }
}

void Runtime::keep_across_loads(SceneObject& object) {
  if (object.parent()) {
    log::warn("only root objects can survive scene loads ('{}' has a parent)", object.name());
    return;
  }
  if (object.scene_ == persistent_.get()) return;
  std::unique_ptr<SceneObject> owned = object.detach();
  if (owned) persistent_->adopt_root(std::move(owned));
  ++SceneObject::structure_version_;
  // adopt_root() sets scene_ on the root alone; without this the descendants would keep pointing
  // at a scene that the next load frees.
  std::function<void(SceneObject&)> assign = [&](SceneObject& o) {
    o.scene_ = persistent_.get();
    for (auto& c : o.children_) assign(*c);
  };
  assign(object);
}

void Runtime::load_scene(std::string_view name) {
  if (!scene_list_.index_of(name)) {
    log::error("Scene '{}' couldn't be loaded because it is not in the scene list", name);
    return;
  }
  pending_load_ = std::string(name);
}

void Runtime::load_scene(int build_index) {
  auto name = scene_list_.name_at(build_index);
  if (!name) {
    log::error("Cannot load the scene with build index {}: the scene list has {} scenes", build_index,
               scene_list_.names().size());
    return;
  }
  pending_load_ = *name;
}

void Runtime::unload_active_scene() {
  if (!active_) return;
  for (auto& root : active_->roots()) root->destroy_components();
  active_.reset();
  ++SceneObject::structure_version_;
}

// The new file is read in full before the old scene is touched, so a bad file leaves the present
// scene running and returns the error. Only then does the old scene go, the store checkpoint, and
// the new scene become live, activate and start.
std::string Runtime::load_scene_now(std::string_view name) {
  if (walking_ > 0) return "load_scene_now() cannot run during a pass over the scene; call load_scene(), which loads at the end of the frame";
  auto index = scene_list_.index_of(name);
  if (!index) return "no scene named '" + std::string(name) + "' in " + (scenes_dir_ / "scenes.json").string();
  SceneLoadResult r = read_scene_file(scenes_dir_ / (std::string(name) + ".json"), std::string(name), *index);
  if (!r.scene) return r.error;
  unload_active_scene();
  flush_destroys();
  store_->checkpoint();
  active_ = std::move(r.scene);
  active_->set_live(true);
  for (size_t i = 0; i < active_->roots().size(); ++i) {
    SceneObject& root = *active_->roots()[i];
    if (root.active_self()) root.run_activation(true);
  }
  flush_starts();
  flush_destroys();
  if (on_scene_loaded) on_scene_loaded(active_->name());
  return {};
}

// ---------------------------------------------------------------- triggers

void Runtime::deliver_enter(SceneObject& body, SceneObject& volume) {
  if (!body.active_in_hierarchy() || !volume.active_in_hierarchy()) return;
  // Ids and refs are taken up front because a handler can remove components or objects; each is
  // looked up again before its call. The volume's components hear of the entry before the body's.
  ObjectRef body_ref = body.ref(), volume_ref = volume.ref();
  std::vector<SlotId> on_volume, on_body;
  for (auto& c : volume.components()) on_volume.push_back(c->component_id());
  for (auto& c : body.components()) on_body.push_back(c->component_id());
  for (SlotId id : on_volume) {
    Component* c = component_registry().get(id);
    if (c && c->enabled_ && body_ref) c->trigger_entered(*body_ref);
  }
  for (SlotId id : on_body) {
    Component* c = component_registry().get(id);
    if (c && c->enabled_ && volume_ref) c->trigger_entered(*volume_ref);
  }
}

// ---------------------------------------------------------------- services

void Runtime::set_store(std::unique_ptr<ProgressStore> s) { store_ = std::move(s); }

int Runtime::carried_int(const std::string& key, int def) const {
  for (auto& [k, v] : carried_)
    if (k == key) return v;
  return def;
}

// Overwrites an existing key, so carried_ holds one entry per key and carried_int() can stop at
// the first match.
void Runtime::carry_int(const std::string& key, int value) {
  for (auto& [k, v] : carried_)
    if (k == key) { v = value; return; }
  carried_.emplace_back(key, value);
}

}  // namespace bl
