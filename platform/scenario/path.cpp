/*
 * Turns the text of a path into a Cursor over the running game. parse() cuts the text into a root
 * and a list of segments, resolve() picks the starting cursor from the root, and step() moves it
 * along the segments until none are left. value(), object() and component() go through resolve()
 * and then narrow what it found. The choice between PathError and ValueError matters in each
 * branch, because callers treat a wrong path and an unreadable value differently.
 */
#include "platform/scenario/path.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <vector>

#include "platform/runtime/field_types.h"
#include "platform/runtime/reflect.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/scenario/extensions.h"
#include "platform/scenario/window.h"

namespace bl::scenario {
namespace {

// `is_index` tells which of the other two members counts: `index` for `[2]`, `name` for `.field`.
struct Segment {
  bool is_index = false;
  std::string name;
  size_t index = 0;
};

// `Foo.bar[2].baz` gives the root `Foo`, the segments bar, 2 and baz, and the rest `bar[2].baz`.
struct ParsedPath {
  std::string root;
  std::vector<Segment> segments;
  std::string rest;  // the text after the root's first dot (for `prefs.KEY` and registered roots)
};

// An index written in a path; digits only, and small enough to be one.
size_t parse_index(const std::string& digits, const std::string& path) {
  // The digit test comes first because std::stoull would accept leading blanks and a sign, and
  // would wrap `-1` to a huge number. The cast is needed since std::isdigit is undefined for
  // negative char values.
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit((unsigned char)c); }))
    throw PathError("index '" + digits + "' is not a number in '" + path + "'");
  try {
    return size_t(std::stoull(digits));
  } catch (const std::out_of_range&) {
    throw PathError("index '" + digits + "' is too large in '" + path + "'");
  }
}

// Gives the position of the next '.' or '[' at or after `from`, or the length of the text when
// there is neither.
size_t token_end(const std::string& s, size_t from) {
  size_t i = from;
  while (i < s.size() && s[i] != '.' && s[i] != '[') ++i;
  return i;
}

ParsedPath parse(const std::string& path) {
  if (path.empty()) throw PathError("empty path");
  ParsedPath p;
  size_t start = 0;
  if (path.rfind("object:", 0) == 0) start = 7;
  else if (path.rfind("tag:", 0) == 0) start = 4;
  // The root stops at the first '.' or '[' even after a prefix: `object:A.b` is field b of object
  // A, so an object whose name holds either character cannot be named in full.
  size_t end = token_end(path, start);
  p.root = path.substr(0, end);
  // Stays empty when the root is followed by '[' or by nothing.
  if (end < path.size() && path[end] == '.') p.rest = path.substr(end + 1);
  size_t i = end;
  // The segments are cut for each kind of root, also for those that later use only `rest`. A prefs
  // key therefore has to pass the same syntax: `prefs.a..b` is refused here, before the store is
  // asked.
  while (i < path.size()) {
    if (path[i] == '.') {
      size_t e = token_end(path, i + 1);
      // Catches both a doubled dot and a dot at the very end of the path.
      if (e == i + 1) throw PathError("empty field name in '" + path + "'");
      p.segments.push_back({false, path.substr(i + 1, e - i - 1), 0});
      i = e;
    } else {  // '['
      size_t close = path.find(']', i);
      if (close == std::string::npos) throw PathError("missing ']' in '" + path + "'");
      p.segments.push_back({true, {}, parse_index(path.substr(i + 1, close - i - 1), path)});
      i = close + 1;
    }
  }
  return p;
}

// Wording for error messages only; a plain value is shown as its JSON, the other kinds by what
// they are.
std::string describe(const Cursor& c) {
  switch (c.kind) {
    case Cursor::Kind::value: return c.value.dump();
    case Cursor::Kind::object: return c.object ? "object '" + c.object->name() + "'" : "an empty object reference";
    case Cursor::Kind::component: return "a component";
    case Cursor::Kind::list: return "a list";
    case Cursor::Kind::record: return "a record";
  }
  return "?";
}

// `Class`, `Class#N`, `Class@NAME`: the component the root names, or nothing.
std::optional<SlotId> find_component(const ClassInfo& cls, std::optional<size_t> nth, std::optional<std::string> on) {
  // Both lists keep the order of the walk, and `active` is a subset of `all`. The choice among
  // them is made after the walk, since an active match found late still beats an inactive one
  // found early.
  std::vector<Component*> all, active;
  rt().walk_objects([&](SceneObject& o) {
    for (auto& c : o.components()) {
      if (!cls.is_instance(*c)) continue;
      if (on && o.name() != *on) continue;
      all.push_back(c.get());
      if (o.active_in_hierarchy()) active.push_back(c.get());
    }
  });
  if (on) {
    if (all.empty()) return std::nullopt;
    return (active.empty() ? all : active).front()->component_id();
  }
  // With matches A (inactive), B and C (both active) in walk order, #0 is B, #1 is C and #2 is A.
  // `Class#0` thus names the same component as plain `Class`.
  if (nth) {
    // The N-th such component; those on active objects count first, as the plain form prefers them.
    std::vector<Component*> ordered = active;
    for (Component* c : all)
      if (std::find(active.begin(), active.end(), c) == active.end()) ordered.push_back(c);
    // resolve() turns the empty result into a PathError.
    if (*nth >= ordered.size()) return std::nullopt;
    return ordered[*nth]->component_id();
  }
  if (!active.empty()) return active.front()->component_id();
  if (!all.empty()) return all.front()->component_id();
  return std::nullopt;
}

// Prefers the first active match and falls back on the first match of any state; null when there
// is none. The null tests keep the earliest hit while the walk goes on over the remaining objects.
SceneObject* find_object(bool by_tag, const std::string& key) {
  SceneObject *first = nullptr, *first_active = nullptr;
  rt().walk_objects([&](SceneObject& o) {
    if ((by_tag ? o.tag() : o.name()) != key) return;
    if (!first) first = &o;
    if (!first_active && o.active_in_hierarchy()) first_active = &o;
  });
  return first_active ? first_active : first;
}

// Reads a property by name. The fixed names are tested first, so a component field called `name`
// or `position` cannot be reached through an object path, only through the component's own path.
Cursor object_property(SceneObject& o, const std::string& name) {
  auto vec = [](glm::vec3 v) { return Cursor::of(json::array({v.x, v.y, v.z})); };
  if (name == "active") return Cursor::of(o.active_self());
  if (name == "activeInHierarchy") return Cursor::of(o.active_in_hierarchy());
  if (name == "name") return Cursor::of(o.name());
  if (name == "tag") return Cursor::of(o.tag());
  if (name == "layer") return Cursor::of(o.layer());
  if (name == "parent") return Cursor::of(o.parent() ? json(o.parent()->name()) : json(nullptr));
  if (name == "position") return vec(o.position());
  if (name == "localPosition") return vec(o.local_position());
  if (name == "rotation") return vec(quat_to_euler(o.rotation()));
  // Fields flagged `on_object` can be read straight from the object. When several components have
  // one of the same name, the first component in the object's list wins.
  for (auto& c : o.components())
    for (const FieldDesc& f : c->class_info().fields)
      if (f.on_object && f.name == name) return f.read(c.get());
  // Properties of pieces the object may simply not have.
  if (name == "trigger" || name == "agent") return Cursor::of("none");
  throw PathError("object '" + o.name() + "' has no property '" + name + "'");
}

// Moves the cursor by one segment. `next` is there for `.child[i]`, which needs two segments at
// once; `consumed_next` then tells the caller to skip the second one. A wrong value of it would
// apply the index a second time, to the child.
Cursor step(const Cursor& c, const Segment& s, const Segment* next, bool& consumed_next) {
  consumed_next = false;
  switch (c.kind) {
    case Cursor::Kind::value:
      if (s.is_index) {
        // A value of the wrong shape or length is a ValueError, so `expect` reports it as a failed
        // expectation and not as a broken scenario.
        if (!c.value.is_array()) throw ValueError("[" + std::to_string(s.index) + "] of " + c.value.dump() + ", not a list");
        if (s.index >= c.value.size()) throw ValueError("index " + std::to_string(s.index) + " is outside a list of " + std::to_string(c.value.size()));
        return Cursor::of(c.value[s.index]);
      }
      // Null is tested before the missing field: a null on the way is a ValueError, a field that
      // the value does not have is a PathError.
      if (c.value.is_null()) throw ValueError("." + s.name + " of null");
      if (!c.value.is_object() || !c.value.contains(s.name)) throw PathError("no field '" + s.name + "' in " + c.value.dump());
      return Cursor::of(c.value[s.name]);
    case Cursor::Kind::object: {
      if (s.is_index) throw PathError("an object cannot be indexed");
      // Answered before the null test below, so that a destroyed object reads as false where other
      // properties throw.
      if (s.name == "exists") return Cursor::of(bool(c.object));
      SceneObject* o = c.object.get();
      if (!o) throw ValueError("." + s.name + " of a destroyed or empty object");
      if (s.name == "child") {
        if (!next || !next->is_index) throw PathError(".child needs an index: .child[0]");
        consumed_next = true;
        SceneObject* ch = o->child(next->index);
        if (!ch) throw ValueError("object '" + o->name() + "' has no child " + std::to_string(next->index));
        return Cursor::of_object(ch);
      }
      return object_property(*o, s.name);
    }
    case Cursor::Kind::component: {
      // The cursor holds an id and not a pointer, so the component is looked up again at each
      // step; null means it has gone since.
      Component* comp = component_registry().get(c.component);
      if (!s.is_index && s.name == "exists") return Cursor::of(comp != nullptr);
      if (!comp) throw ValueError("." + (s.is_index ? std::string("[]") : s.name) + " of a component that is gone");
      if (s.is_index) throw PathError("a component cannot be indexed");
      // The component's own field wins over an object property of the same name.
      if (const FieldDesc* f = comp->class_info().field(s.name)) return f->read(comp);
      // Not a field: a property of the component's object, with everything an object path
      // offers (`.child[i]` included).
      return step(Cursor::of_object(&comp->object()), s, next, consumed_next);
    }
    case Cursor::Kind::list: {
      if (!s.is_index) throw PathError("a list has no field '" + s.name + "'");
      size_t n = c.type->size(c.ptr);
      // The bound is checked before `at`, and an empty list refuses even index 0.
      if (s.index >= n) throw ValueError("index " + std::to_string(s.index) + " is outside a list of " + std::to_string(n));
      return c.type->at(c.ptr, s.index);
    }
    case Cursor::Kind::record: {
      if (s.is_index) throw PathError("a record cannot be indexed");
      const FieldDesc* f = c.type->record->field(s.name);
      if (!f) throw PathError("no field '" + s.name + "' in the record");
      return f->read(c.ptr);
    }
  }
  throw PathError("unreachable");
}

}  // namespace

// The order of the tests decides what a name means: built-in roots, window roots, registered
// roots, prefixes, `$` names, then classes, and a bare object name last. A registered root
// therefore hides a class or object of the same name.
Cursor PathEvaluator::resolve(const std::string& path) const {
  ParsedPath p = parse(path);
  const std::string& root = p.root;
  size_t first = 0;
  Cursor cur;

  if (root == "scene") {
    Scene* s = rt().active_scene();
    cur = Cursor::of(s ? json(s->name()) : json(nullptr));
  } else if (root == "time") {
    cur = Cursor::of(rt().time());
  } else if (root == "timescale") {
    cur = Cursor::of(double(rt().time_scale()));
  } else if (root == "prefs") {
    // The whole rest is the key, dots included: `prefs.a.b` looks up `a.b`. This branch returns
    // directly so that the segments are not applied to the value again. A key that is not stored
    // reads as null.
    if (p.rest.empty()) throw PathError("prefs needs a key: prefs.KEY");
    auto v = rt().store().lookup(p.rest);
    if (!v) return Cursor::of(nullptr);
    if (auto* i = std::get_if<int>(&*v)) return Cursor::of(*i);
    return Cursor::of(double(std::get<float>(*v)));
  } else if (is_window_root(root)) {
    if (!window) throw PathError("'" + path + "' needs the window: run the scenario without --headless");
    // Window and registered roots interpret the rest themselves, so their cursor is returned
    // without going through the segment loop.
    return window->path(root, p.rest, *this);
  } else if (const RootResolver* r = find_root(root)) {
    return (*r)(p.rest);
  } else if (root.rfind("object:", 0) == 0 || root.rfind("tag:", 0) == 0) {
    bool by_tag = root[0] == 't';
    std::string key = root.substr(by_tag ? 4 : 7);
    SceneObject* o = find_object(by_tag, key);
    if (!o) throw PathError(std::string("no object ") + (by_tag ? "tagged '" : "named '") + key + "'");
    cur = Cursor::of_object(o);
  } else if (root[0] == '$') {
    // Continues from the cursor as it was kept: fields of a kept object or component are read now,
    // while a kept plain value stays what it was.
    auto it = kept.find(root.substr(1));
    if (it == kept.end()) throw PathError("nothing kept under the name '" + root.substr(1) + "'");
    cur = it->second;
  } else {
    std::string cls_name = root;
    std::optional<size_t> nth;
    std::optional<std::string> on;
    // '#' is looked for first, so the two forms do not combine: `A#1@B` fails because `1@B` is not
    // a number.
    if (auto hash = root.find('#'); hash != std::string::npos) {
      cls_name = root.substr(0, hash);
      std::string n = root.substr(hash + 1);
      if (n.empty() || !std::all_of(n.begin(), n.end(), [](char c) { return std::isdigit((unsigned char)c); }))
        throw PathError("'" + root + "': expected Class#N");
      nth = parse_index(n, path);
    } else if (auto at = root.find('@'); at != std::string::npos) {
      cls_name = root.substr(0, at);
      on = root.substr(at + 1);
    }
    // When the class is unknown, the object search uses the full root and not `cls_name`, so an
    // object really named `Bus#2` can still be found.
    const ClassInfo* cls = ClassRegistry::find(cls_name);
    if (!cls) {
      // A bare object name is accepted where an object is meant.
      if (SceneObject* o = find_object(false, root)) {
        cur = Cursor::of_object(o);
      } else {
        throw PathError("'" + root + "' names no class, object or value");
      }
    } else {
      // Only the plain `Class.field` form looks at static fields. It does so before any component
      // is searched for, so a static can be read in a scene without such a component, and it wins
      // over an instance field of the same name.
      const StaticDesc* st = (!nth && !on && !p.segments.empty() && !p.segments[0].is_index)
                                 ? cls->static_field(p.segments[0].name)
                                 : nullptr;
      if (st) {
        cur = st->read();
        // The first segment has been used up by the static read.
        first = 1;
      } else {
        auto id = find_component(*cls, nth, on);
        if (!id) throw PathError("no " + root + " component in the scene");
        cur = Cursor::of_component(*id);
      }
    }
  }

  for (size_t i = first; i < p.segments.size(); ++i) {
    bool consumed = false;
    const Segment* next = i + 1 < p.segments.size() ? &p.segments[i + 1] : nullptr;
    try {
      cur = step(cur, p.segments[i], next, consumed);
    } catch (const PathError& e) {
      // The full path is put in front while the exception type is kept, since callers choose their
      // outcome by the type.
      throw PathError(path + ": " + e.what());
    } catch (const ValueError& e) {
      throw ValueError(path + ": " + e.what());
    }
    // For `object:Bus.child[0].name` the first step uses segments 0 and 1; this increment and the
    // loop's own lead to segment 2, `name`.
    if (consumed) ++i;
  }
  return cur;
}

// Lists and records are expanded recursively. An object ends as its name, so objects that refer to
// each other do not make the recursion endless.
json PathEvaluator::to_json(const Cursor& c) {
  switch (c.kind) {
    case Cursor::Kind::value:
      // Assets (materials) read as their names; their parts stay reachable by field.
      if (c.value.is_object() && c.value.contains("$asset")) return c.value["$asset"];
      return c.value;
    case Cursor::Kind::object: return c.object ? json(c.object->name()) : json(nullptr);
    case Cursor::Kind::component: {
      Component* comp = component_registry().get(c.component);
      if (!comp) return nullptr;
      // A class may supply its own JSON form, which replaces the object's name.
      if (comp->class_info().as_value) return comp->class_info().as_value(*comp);
      return comp->object().name();
    }
    case Cursor::Kind::list: {
      json a = json::array();
      size_t n = c.type->size(c.ptr);
      for (size_t i = 0; i < n; ++i) a.push_back(to_json(c.type->at(c.ptr, i)));
      return a;
    }
    case Cursor::Kind::record: {
      json o = json::object();
      for (const FieldDesc& f : c.type->record->fields) o[f.name] = to_json(f.read(c.ptr));
      return o;
    }
  }
  return nullptr;
}

json PathEvaluator::value(const std::string& path) const { return to_json(resolve(path)); }

// Accepts an object or a component. A plain value, list or record is a PathError, while a
// reference that is empty or gone is a ValueError.
ObjectRef PathEvaluator::object(const std::string& path) const {
  Cursor c = resolve(path);
  if (c.kind == Cursor::Kind::object) {
    if (!c.object) throw ValueError(path + " is an empty or destroyed object");
    return c.object;
  }
  if (c.kind == Cursor::Kind::component) {
    Component* comp = component_registry().get(c.component);
    if (!comp) throw ValueError(path + " is a component that is gone");
    return comp->object().ref();
  }
  throw PathError(path + " is " + describe(c) + ", not an object");
}

// The id is checked at the time of the call only; a caller that lets the game run before using it
// must look it up again.
SlotId PathEvaluator::component(const std::string& path) const {
  Cursor c = resolve(path);
  if (c.kind != Cursor::Kind::component) throw PathError(path + " is " + describe(c) + ", not a component");
  if (!component_registry().get(c.component)) throw ValueError(path + " is a component that is gone");
  return c.component;
}

}  // namespace bl::scenario
