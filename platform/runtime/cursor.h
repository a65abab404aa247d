#pragma once
// A read-only view of a value of the running game: the step between reflection (fields as the
// scene file and the scenario runner see them) and plain JSON. Lists and records are viewed in
// place, so reading `GameManger.Buses[2].active` copies nothing but the answer.
#include <nlohmann/json.hpp>

#include <cstddef>

#include "platform/runtime/handle.h"

namespace bl {

using json = nlohmann::json;
struct TypeDesc;

struct Cursor {
  enum class Kind { value, object, component, list, record };
  Kind kind = Kind::value;
  json value;                     // Kind::value
  ObjectRef object;               // Kind::object (may be empty: an unset reference)
  SlotId component;               // Kind::component (may be stale: reads as null)
  const void* ptr = nullptr;      // Kind::list / Kind::record: the viewed storage
  const TypeDesc* type = nullptr; //   and its type

  static Cursor of(json v) { Cursor c; c.value = std::move(v); return c; }
  static Cursor of_object(ObjectRef o) { Cursor c; c.kind = Kind::object; c.object = o; return c; }
  static Cursor of_component(SlotId id) { Cursor c; c.kind = Kind::component; c.component = id; return c; }
  static Cursor view(Kind k, const void* p, const TypeDesc* t) { Cursor c; c.kind = k; c.ptr = p; c.type = t; return c; }
};

}  // namespace bl
