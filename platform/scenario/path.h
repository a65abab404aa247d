#pragma once
// Paths name values of the running game: `scene`, `prefs.mony`, `GameManger.Buses[0].active`,
// `Finish#1.trigger`, `Civilian_Pick@Stop2.NextCP`, `object:Hazard.position`, `$kept.field`...
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/runtime/cursor.h"

namespace bl::scenario {

// The path names nothing that exists (no class, field or object): the scenario cannot run.
struct PathError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The path is well formed but its value cannot be read now (a null or destroyed object on the way).
struct ValueError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class WindowDriver;

class PathEvaluator {
 public:
  // Values remembered by `keep` steps, reachable as `$NAME`.
  std::map<std::string, Cursor> kept;
  // The window, for `view.*` and `ui.*`; null headless.
  WindowDriver* window = nullptr;

  // Evaluates to a cursor (an object, a component, a list, a record or a plain value).
  Cursor resolve(const std::string& path) const;
  // Evaluates to plain JSON: objects read as their names, components as their object's name.
  json value(const std::string& path) const;
  // Evaluates to an object (component paths give the component's object); throws when not one.
  ObjectRef object(const std::string& path) const;
  // Evaluates to a component; throws when the path names something else.
  SlotId component(const std::string& path) const;

  static json to_json(const Cursor& c);
};

}  // namespace bl::scenario
