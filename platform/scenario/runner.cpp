/*
 * Plays a scenario and turns the outcome into an exit code: 0 when it passes, 1 when an
 * expectation fails, 2 when it cannot run. run() has the text checked by parse_steps(), opens the
 * store, the runtime and perhaps a window, and gives the steps to a Runner. The Runner looks up
 * each step in the table of extensions.h, where the core steps are registered too; those find
 * their way back to it through a static pointer that is set only during Runner::run(). Frame
 * length, pass count and kept cursors carry over from step to step.
 */
#include "platform/scenario/runner.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <utility>

#include "platform/log/log.h"
#include "platform/physics/components.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/scenario/expect.h"
#include "platform/scenario/extensions.h"
#include "platform/scenario/path.h"
#include "platform/scenario/window.h"

namespace bl::scenario {
namespace {

// An expectation did not hold: exit 1.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The scenario cannot run: exit 2.
struct Unrunnable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Finds the one key that names the step and refuses a second. `note` may stand anywhere, `args`
// only beside `call`, so {"call": ..., "args": [...], "note": ...} is of kind `call`. Names are
// checked against the step table, which must be filled by then.
std::string step_kind(const json& step, size_t number) {
  if (!step.is_object()) throw Unrunnable("step " + std::to_string(number) + ": a step must be a JSON object");
  std::string kind;
  for (auto it = step.begin(); it != step.end(); ++it) {
    const std::string& k = it.key();
    if (k == "note") continue;
    if (k == "args") {
      if (!step.contains("call")) throw Unrunnable("step " + std::to_string(number) + ": \"args\" belongs beside \"call\"");
      continue;
    }
    if (!find_step(k) && !is_window_step(k))
      throw Unrunnable("step " + std::to_string(number) + ": unknown step '" + k + "'");
    if (!kind.empty())
      throw Unrunnable("step " + std::to_string(number) + ": one step per object ('" + kind + "' and '" + k + "')");
    kind = k;
  }
  return kind;  // empty: a comment
}

// The paths a step reads: the keys of `expect`, the entries of `print`, the values of `keep`,
// and the other paths that expectation forms name (`same`).
void collect_paths(const json& form, std::vector<std::string>& out) {
  // Only objects are searched, at any depth: {"not": {"same": "A.b"}} yields `A.b`.
  if (!form.is_object()) return;
  for (auto it = form.begin(); it != form.end(); ++it) {
    if (it.key() == "same" && it.value().is_string()) out.push_back(it.value().get<std::string>());
    else collect_paths(it.value(), out);
  }
}
// Arguments of the wrong type are passed over here without an error; the step itself reports them
// when it runs.
std::vector<std::string> paths_read(const std::string& kind, const json& a) {
  std::vector<std::string> out;
  if (kind == "expect" && a.is_object()) {
    for (auto it = a.begin(); it != a.end(); ++it) {
      out.push_back(it.key());
      collect_paths(it.value(), out);
    }
  } else if (kind == "print" && a.is_array()) {
    for (const json& p : a)
      if (p.is_string()) out.push_back(p.get<std::string>());
  } else if (kind == "keep" && a.is_object()) {
    for (auto it = a.begin(); it != a.end(); ++it)
      if (it.value().is_string()) out.push_back(it.value().get<std::string>());
  }
  return out;
}

// Cuts at the same characters as the path parser, so `ui.x[1]` gives `ui`; a path with neither
// character is its own root.
std::string path_root(const std::string& path) { return path.substr(0, path.find_first_of(".[")); }

// Without a window, a step or path that reads or acts on the window cannot run.
void refuse_window_only(const Step& s) {
  // Builds the exception and leaves the throwing to the caller.
  auto needs = [&](const std::string& what) {
    return Unrunnable("step " + std::to_string(s.number) + ": " + what +
                      " needs the window: run the scenario without --headless");
  };
  if (is_window_step(s.kind)) throw needs("'" + s.kind + "'");
  auto body = s.body.find(s.kind);  // a note has no kind and nothing to read
  if (body == s.body.end()) return;
  for (const std::string& p : paths_read(s.kind, *body))
    if (is_window_root(path_root(p))) throw needs("the path '" + p + "'");
}

// Carries out the steps of one scenario. The step methods are public because the table entries
// registered below call them from outside the class.
class Runner {
 public:
  Runner(const Options& o, Runtime& r, WindowDriver* window) : options_(o), rt_(r), window_(window) {
    paths_.window = window;
  }

  // Stops at the first failed expectation, which is why the failure line says "1 failed", and
  // returns 0 or 1. What makes a step impossible leaves as Unrunnable with the step's number and
  // kind in the message.
  int run(const std::vector<Step>& steps) {
    Runner* outer = std::exchange(running_, this);
    // Puts the previous runner back on each way out, exceptions included; otherwise `running_`
    // would point at a Runner that no longer exists.
    struct Restore {
      Runner*& slot;
      Runner* value;
      ~Restore() { slot = value; }
    } restore{running_, outer};
    for (const Step& parsed : steps) {
      number_ = parsed.number;
      const std::string& kind = parsed.kind;
      const json& step = parsed.body;
      if (kind.empty()) continue;
      if (options_.trace) std::cout << "step " << number_ << ": " << step.dump() << std::endl;
      try {
        // `kind` was taken from this object's own keys, so the lookup on the const JSON finds it.
        run_step(kind, step[kind], step);
      } catch (const Failure& f) {
        std::cout << "step " << number_ << ": " << f.what() << std::endl;
        if (window_) {
          // The frame is kept here, before returning, while the window still exists. An empty
          // result means there is no picture to mention.
          std::string shot = window_->keep_failed_frame(options_.file.stem().string() + ".failed");
          if (!shot.empty()) std::cout << "the failing frame: " << shot << std::endl;
        }
        std::cout << passed_ << " passed, 1 failed" << std::endl;
        return 1;
      } catch (const PathError& e) {
        throw Unrunnable("step " + std::to_string(number_) + " (" + kind + "): " + e.what());
      } catch (const ValueError& e) {
        throw Unrunnable("step " + std::to_string(number_) + " (" + kind + "): " + e.what());
      } catch (const std::invalid_argument& e) {
        throw Unrunnable("step " + std::to_string(number_) + " (" + kind + "): " + e.what());
      } catch (const json::exception& e) {
        // Many steps call get<>() without testing the type first; the JSON library's exception for
        // a wrong type becomes a normal message here.
        throw Unrunnable("step " + std::to_string(number_) + " (" + kind + "): " + e.what());
      }
    }
    std::cout << passed_ << " passed, 0 failed" << std::endl;
    return 0;
  }

 private:
  // Reports a malformed step. run() adds the step number and kind, so messages need not name them,
  // and since it does not return, the code after a check can rely on what was checked.
  [[noreturn]] void bad(const std::string& what) { throw std::invalid_argument(what); }

  void run_frames(size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (window_) window_->frame(frame_);
      else rt_.frame(frame_);
    }
  }

  // Headless the scripted input goes straight into the platform's Input; in the window it is laid
  // over what the devices report, frame by frame.
  void script_pointer(PointerState s) {
    if (window_) window_->scripted().pointer = s;
    else rt_.input().set_pointer(s);
  }
  void script_axis(const std::string& name, float v) {
    if (window_) window_->scripted().axes[name] = v;
    else rt_.input().set_axis(name, v);
  }
  void script_ui_selected(bool v) {
    if (window_) window_->scripted().ui_selected = v;
    else rt_.input().set_ui_selected(v);
  }
  // Gives the drive input to be changed. In the window it is optional, and one with default values
  // is made on first use; an existing one is kept, so that earlier settings survive a step that
  // changes only one of them.
  Input::Drive& script_drive() {
    if (!window_) return rt_.input().drive;
    std::optional<Input::Drive>& d = window_->scripted().drive;
    if (!d) d = Input::Drive{};
    return *d;
  }

  // Every step but the window's runs from the one step table (extensions.h): the runner's own
  // steps are registered there like those of the subsystems.
  void run_step(const std::string& kind, const json& a, const json& step) {
    // Window steps are handled ahead of the table, since the window driver runs them itself.
    if (is_window_step(kind)) {
      if (!window_) bad("'" + kind + "' needs the window: run the scenario without --headless");
      try {
        window_->step(kind, a, paths_);
      } catch (const ValueError& e) {
        // A value that cannot be read counts as a failed expectation (exit 1), whereas PathError
        // passes through and ends as exit 2.
        throw Failure(e.what());
      }
      return;
    }
    const StepHandler* h = find_step(kind);
    if (!h) bad("the step '" + kind + "' is not available in this build");
    // Must be set before the handler runs: the handler receives only the value under the step's
    // name, and `call` reaches its `args` through this pointer.
    step_ = &step;
    try {
      (*h)(a, paths_);
    } catch (const ValueError& e) {
      throw Failure(e.what());
    }
  }

 public:
  // The runner's own steps, registered by name below.
  void step_set(const std::string& kind, const json& a) {
    // Serves both `set` and `setFloat`, told apart by `kind`. In JSON 1 is an integer and 1.0 is
    // not, so `set` refuses 1.0 while `setFloat` takes either.
    if (!a.is_object()) bad("expects an object of keys and values");
    for (auto it = a.begin(); it != a.end(); ++it) {
      if (!it.value().is_number()) bad("the value of '" + it.key() + "' must be a number");
      if (kind == "set") {
        if (!it.value().is_number_integer()) bad("the value of '" + it.key() + "' must be an integer");
        rt_.store().set_int(it.key(), it.value().get<int>());
      } else {
        rt_.store().set_float(it.key(), it.value().get<float>());
      }
    }
  }

  // A number is first translated into a scene name through the build list, so both forms load by
  // name. An empty text from the loader means success.
  void step_load(const std::string&, const json& a) {
    std::string name;
    if (a.is_string()) name = a.get<std::string>();
    else if (a.is_number_integer()) {
      auto n = rt_.scene_list().name_at(a.get<int>());
      if (!n) bad("no scene with build index " + a.dump());
      name = *n;
    } else bad("expects a scene name or a build index");
    std::string err = rt_.load_scene_now(name);
    if (!err.empty()) bad(err);
  }

  void step_advance(const std::string&, const json& a) {
    if (!a.is_number() || a.get<double>() < 0) bad("expects a number of seconds");
    // Rounds up to whole frames: at 1/60 s a frame, 0.51 s is 30.6 and runs 31. The small
    // subtraction absorbs rounding error, so a quotient of 30.0000000000001 gives 30 and not 31.
    // Zero seconds runs no frame.
    run_frames(size_t(std::ceil(a.get<double>() / frame_ - 1e-9)));
  }

  void step_frames(const std::string&, const json& a) {
    if (!a.is_number_integer() || a.get<int>() < 0) bad("expects a number of frames");
    run_frames(size_t(a.get<int>()));
  }

  // Sets the length used by later `advance` and `frames` steps and runs nothing itself. Zero is
  // refused because step_advance() divides by it.
  void step_frame(const std::string&, const json& a) {
    if (!a.is_number() || a.get<double>() <= 0) bad("expects the length of a frame in seconds");
    frame_ = a.get<double>();
  }

  void step_call(const std::string&, const json& a) {
    // Without `args` the method is called with an empty list.
    call(a, step_->contains("args") ? (*step_)["args"] : json::array());
  }

  // Delivers the enter event directly to the two objects, without moving them or running a frame.
  // Both paths are resolved first, so nothing is delivered when either is wrong.
  void step_enter(const std::string&, const json& a) {
    if (!a.is_object() || !a.contains("body") || !a.contains("volume")) bad("expects {\"body\": ..., \"volume\": ...}");
    ObjectRef body = paths_.object(a["body"].get<std::string>());
    ObjectRef volume = paths_.object(a["volume"].get<std::string>());
    physics::deliver_enter(*body, *volume);
  }

  // Each key is a path and each value a position, as in {"object:Bus": [0, 1, 5]}. A component
  // path moves the component's object.
  void step_move(const std::string&, const json& a) {
    for (auto it = a.begin(); it != a.end(); ++it) {
      const json& p = it.value();
      if (!p.is_array() || p.size() != 3) bad("a position is [x, y, z]");
      paths_.object(it.key())->set_position({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
    }
  }

  // Changes only the named object's own flag; step_show() is the one that deals with its parents.
  void step_activate(const std::string&, const json& a) {
    for (auto it = a.begin(); it != a.end(); ++it) {
      if (!it.value().is_boolean()) bad("expects true or false");
      paths_.object(it.key())->set_active(it.value().get<bool>());
    }
  }

  // Activates the object together with all its ancestors, since an inactive parent would keep it
  // inactive in the hierarchy. The chain is gathered upwards and walked backwards, so the topmost
  // object is switched on first.
  void step_show(const std::string&, const json& a) {
    SceneObject* o = paths_.object(a.get<std::string>()).get();
    std::vector<SceneObject*> chain;
    for (SceneObject* p = o; p; p = p->parent()) chain.push_back(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->set_active(true);
  }

  void step_network(const std::string&, const json& a) {
    if (!a.is_boolean()) bad("expects true or false");
    rt_.app().set_network_reachable(a.get<bool>());
  }

  void step_pointer(const std::string&, const json& a) {
    static const std::map<std::string, PointerState> states = {
        {"down", PointerState::down}, {"held", PointerState::held}, {"up", PointerState::up}, {"none", PointerState::none}};
    // The name is checked before `at`, which would otherwise throw std::out_of_range, a type that
    // run() does not catch.
    if (!a.is_string() || !states.count(a.get<std::string>())) bad("expects down, held, up or none");
    script_pointer(states.at(a.get<std::string>()));
  }

  void step_axes(const std::string&, const json& a) {
    for (auto it = a.begin(); it != a.end(); ++it) script_axis(it.key(), it.value().get<float>());
  }

  void step_ui_selected(const std::string&, const json& a) {
    if (!a.is_boolean()) bad("expects true or false");
    script_ui_selected(a.get<bool>());
  }

  // Null gives up the scripted drive: the window's override is removed, and headless the input
  // returns to its defaults. An object changes only the inputs it names, and the others keep what
  // an earlier step gave them.
  void step_drive(const std::string&, const json& a) {
    if (a.is_null()) {
      if (window_) window_->scripted().drive.reset();
      else rt_.input().drive = {};
      return;
    }
    if (!a.is_object()) bad("expects an object or null");
    Input::Drive& d = script_drive();
    for (auto it = a.begin(); it != a.end(); ++it) {
      // Out-of-range numbers are limited and not refused: a throttle of 1.5 becomes 1. Steering
      // alone reaches below zero, so -2 becomes -1.
      if (it.key() == "throttle") d.throttle = std::clamp(it.value().get<float>(), 0.0f, 1.0f);
      else if (it.key() == "brake") d.brake = std::clamp(it.value().get<float>(), 0.0f, 1.0f);
      else if (it.key() == "steer") d.steer = std::clamp(it.value().get<float>(), -1.0f, 1.0f);
      else if (it.key() == "handbrake") d.handbrake = it.value().get<bool>();
      else bad("unknown drive input '" + it.key() + "'");
    }
  }

  // Each path counts as one pass. They are checked in sorted order and not as written, because
  // nlohmann::json sorts object keys, and the first that fails ends the step.
  void step_expect(const std::string&, const json& a) {
    if (!a.is_object()) bad("expects an object of paths and values");
    for (auto it = a.begin(); it != a.end(); ++it) expect(it.key(), it.value());
  }

  void step_expect_log(const std::string& kind, const json& a) {
    if (!a.is_string()) bad("expects a text");
    bool found = log::contains(a.get<std::string>());
    // One test for both steps: `expectLog` fails when nothing was found, `expectNoLog` when
    // something was. The message words each case by `found`.
    if (found != (kind == "expectLog"))
      throw Failure(kind + ": " + (found ? "a log line contains " : "no log line contains ") + a.dump());
    ++passed_;
  }

  // Prints for the reader and does not touch the pass count.
  void step_print(const std::string&, const json& a) {
    if (!a.is_array()) bad("expects a list of paths");
    for (auto& p : a) std::cout << p.get<std::string>() << " = " << paths_.value(p.get<std::string>()).dump() << std::endl;
  }

  void step_keep(const std::string& kind, const json& a) {
    for (auto it = a.begin(); it != a.end(); ++it) {
      Cursor c = paths_.resolve(it.value().get<std::string>());
      // A list or record is turned into JSON at once, so later changes in the game do not show in
      // it. Objects and components stay cursors, and their fields are read afresh at each use.
      // Keeping under a name already taken replaces the old entry.
      if (c.kind == Cursor::Kind::list || c.kind == Cursor::Kind::record) c = Cursor::of(PathEvaluator::to_json(c));
      paths_.kept[it.key()] = c;
    }
  }

  // The runner whose run() is under way: the registered core steps act on it.
  static Runner& running() { return *running_; }

 private:
  // Calls a method on a component named by path.
  void call(const json& target, const json& args) {
    if (!target.is_string()) bad("expects \"TARGET.Method\"");
    std::string t = target.get<std::string>();
    // The last dot separates the method, so `GameManger.Buses[0].Go` splits into the path
    // `GameManger.Buses[0]` and the method `Go`.
    auto dot = t.rfind('.');
    if (dot == std::string::npos) bad("expects \"TARGET.Method\"");
    // component() throws unless the component exists. No game code runs between here and the call,
    // which is why the registry's answer is used below without a null test.
    SlotId id = paths_.component(t.substr(0, dot));
    Args list;
    if (!args.is_array()) bad("\"args\" must be a list");
    for (auto& a : args) {
      // Integers are tested first because they count as numbers too: 2 is passed as an int, 2.0 as
      // a float. Booleans, null, lists and objects are refused.
      if (a.is_number_integer()) list.emplace_back(a.get<int>());
      else if (a.is_number()) list.emplace_back(a.get<float>());
      else if (a.is_string()) list.emplace_back(a.get<std::string>());
      else bad("arguments are ints, floats or strings");
    }
    std::string err = component_registry().get(id)->call(t.substr(dot + 1), list);
    if (!err.empty()) bad(err);
  }

  // Compares one path with its form. Only the reading of `path` itself is guarded: a value that
  // cannot be read there is a failed expectation, while a PathError or a malformed form goes on up
  // and makes the scenario unrunnable.
  void expect(const std::string& path, const json& form) {
    json actual;
    try {
      actual = paths_.value(path);
    } catch (const ValueError& e) {
      throw Failure(std::string(e.what()) + " (expected " + form.dump() + ")");
    }
    // Lets a form such as `same` fetch the other path through the same evaluator, so `$` names
    // work there as well.
    auto read = [this](const std::string& p) { return paths_.value(p); };
    if (!matches(actual, form, read))
      throw Failure(path + ": expected " + form.dump() + ", got " + actual.dump());
    ++passed_;
  }

  // Options, runtime and window are borrowed and must outlive the Runner; run() declares them
  // before it.
  const Options& options_;
  Runtime& rt_;
  WindowDriver* window_;  // null: headless
  PathEvaluator paths_;
  // Seconds per frame until a `frame` step changes it.
  double frame_ = 1.0 / 60.0;
  size_t number_ = 0;
  size_t passed_ = 0;
  const json* step_ = nullptr;  // the whole step running now ("args" stands beside "call")
  // Null outside run(), so a core step may be invoked only while a Runner is at work.
  static inline Runner* running_ = nullptr;
};

// A runner step in the table. Its value errors stay "cannot run" (exit 2), as before the table;
// only a subsystem's ValueError is an expectation that failed.
template <void (Runner::*Step)(const std::string&, const json&)>
void add_core_step(const std::string& name) {
  // The name is captured by value because the handler outlives this call, and it is passed on as
  // `kind`, which lets one method serve two steps. The evaluator argument is ignored: the Runner
  // uses its own, the very one that run_step() passes.
  add_step(name, [name](const json& a, const PathEvaluator&) {
    try {
      (Runner::running().*Step)(name, a);
    } catch (const ValueError& e) {
      // The conversion has to happen here, as run_step() would turn a ValueError into a Failure. A
      // Failure thrown by `expect` is another type and passes through unchanged.
      throw std::invalid_argument(e.what());
    }
  });
}

// Initializing this constant fills the table during static initialization, before run() looks up
// any step. Nothing reads the value itself. A new core step needs a line here, or its name is
// rejected as unknown.
[[maybe_unused]] const bool core_steps_registered = [] {
  add_core_step<&Runner::step_set>("set");
  add_core_step<&Runner::step_set>("setFloat");
  add_core_step<&Runner::step_load>("load");
  add_core_step<&Runner::step_advance>("advance");
  add_core_step<&Runner::step_frames>("frames");
  add_core_step<&Runner::step_frame>("frame");
  add_core_step<&Runner::step_call>("call");
  add_core_step<&Runner::step_enter>("enter");
  add_core_step<&Runner::step_move>("move");
  add_core_step<&Runner::step_activate>("activate");
  add_core_step<&Runner::step_show>("show");
  add_core_step<&Runner::step_network>("network");
  add_core_step<&Runner::step_pointer>("pointer");
  add_core_step<&Runner::step_axes>("axes");
  add_core_step<&Runner::step_ui_selected>("uiSelected");
  add_core_step<&Runner::step_drive>("drive");
  add_core_step<&Runner::step_expect>("expect");
  add_core_step<&Runner::step_expect_log>("expectLog");
  add_core_step<&Runner::step_expect_log>("expectNoLog");
  add_core_step<&Runner::step_print>("print");
  add_core_step<&Runner::step_keep>("keep");
  return true;
}();

// Reads the whole file and turns a returned error into an exception. An empty file gives empty
// text, which is then reported as malformed JSON.
std::vector<Step> read_scenario(const std::filesystem::path& file, bool headless) {
  std::ifstream in(file);
  if (!in) throw Unrunnable(file.string() + ": cannot read the scenario");
  std::stringstream ss;
  ss << in.rdbuf();
  ParsedSteps parsed = parse_steps(ss.str(), file.string(), headless);
  if (!parsed.error.empty()) throw Unrunnable(parsed.error);
  return std::move(parsed.steps);
}

std::filesystem::path fresh_store_file() {
  // mkdtemp writes the unique name over the X's in place, so it needs this writable string. Only
  // the directory is created; the store file inside it is merely named.
  std::string tmpl = (std::filesystem::temp_directory_path() / "buslane-scenario-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw Unrunnable("cannot create a temporary directory for the store");
  return std::filesystem::path(tmpl) / "progress.db";
}

}  // namespace

// Checks a whole scenario without running any of it. Errors come back as text in the result and
// not as exceptions; on success `error` is empty.
ParsedSteps parse_steps(const std::string& text, const std::string& label, bool headless) {
  ParsedSteps result;
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {  // a parse error, or a number too large for a double
    result.error = label + ": malformed JSON: " + e.what();
    return result;
  }
  if (!doc.is_array()) {
    result.error = label + ": a scenario is a JSON array of steps";
    return result;
  }
  try {
    for (size_t i = 0; i < doc.size(); ++i) {
      std::string kind = step_kind(doc[i], i + 1);
      // The kind is worked out first, since the body is moved out of the document here. Numbers
      // start at 1, so the first array element is step 1.
      result.steps.push_back({i + 1, std::move(kind), std::move(doc[i])});
      // Looks at the stored step because doc[i] has just been emptied by the move.
      if (headless) refuse_window_only(result.steps.back());
    }
  } catch (const Unrunnable& e) {
    // Drops the steps accepted so far, so a result with an error never carries half a scenario.
    result.steps.clear();
    result.error = e.what();
  }
  return result;
}

int run(const Options& options) {
  // Starts from an empty log, so that `expectLog` and `expectNoLog` see only lines of this run.
  log::clear();
  log::set_print_level(options.trace ? log::Level::debug : log::Level::error);
  std::filesystem::path temp_store;
  int code = 2;
  try {
    // Unknown steps, and without a window the window's own, fail before anything runs.
    std::vector<Step> steps = read_scenario(options.file, !options.window);
    // `temp_store` is set only when no store was given; that is what marks the directory for
    // removal at the end, and a store chosen by the caller is left alone.
    std::filesystem::path store_file = options.store ? *options.store : (temp_store = fresh_store_file());
    RuntimeOptions ro;
    ro.scenes_dir = options.scenes_dir;
    ro.store = open_progress_store(store_file);
    Runtime runtime(std::move(ro));
    if (options.trace) runtime.on_scene_loaded = [](const std::string& s) { std::cout << "loaded scene " << s << std::endl; };
    // Declared after the runtime and before the runner, so destruction goes runner, window,
    // runtime, and none outlives what it refers to.
    std::unique_ptr<WindowDriver> window;
    if (options.window) {
      std::string error;
      window = options.window(runtime, error);
      if (!window) throw Unrunnable(error.empty() ? "the window did not open" : error);
    }
    Runner runner(options, runtime, window.get());
    code = runner.run(steps);
  } catch (const Unrunnable& e) {
    std::cout << e.what() << "\n0 passed, 0 failed (the scenario cannot run)" << std::endl;
    code = 2;
  }
  // Placed after the try block, where the runtime using the store is already destroyed. The file's
  // parent is the directory made for this run. The error code keeps a failed removal from throwing
  // and so from changing the exit code.
  if (!temp_store.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(temp_store.parent_path(), ec);
  }
  return code;
}

}  // namespace bl::scenario
