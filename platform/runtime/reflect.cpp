/*
 * Looks up fields, statics, methods and classes by name, and turns cursors into plain JSON.
 * Classes are added while static initialisers run; later lookups search each table in order of
 * declaration or registration, so the first of two equal names wins and an unknown name gives
 * null. The pointers returned for fields, statics and methods refer to entries inside those
 * tables.
 */
#include "platform/runtime/reflect.h"

#include "platform/runtime/field_types.h"
#include "platform/runtime/scene_object.h"

namespace bl {

Cursor FieldDesc::read(const void* owner) const {
  // A computed property has a getter but no type or address, so it must be dealt with first.
  if (getter) return getter(owner);
  return type->read(address(owner));
}

const FieldDesc* RecordDesc::field(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const FieldDesc* ClassInfo::field(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}
const StaticDesc* ClassInfo::static_field(std::string_view n) const {
  for (auto& f : statics)
    if (f.name == n) return &f;
  return nullptr;
}
const MethodDesc* ClassInfo::method(std::string_view n) const {
  for (auto& m : methods)
    if (m.name == n) return &m;
  return nullptr;
}

namespace {
std::vector<const ClassInfo*>& classes() {
  // A local static is built on first use, so BL_REGISTER can add to it from any source file's
  // static initialisers, whatever order they run in.
  static std::vector<const ClassInfo*> c;
  return c;
}
}  // namespace

void ClassRegistry::add(const ClassInfo& info) { classes().push_back(&info); }

const ClassInfo* ClassRegistry::find(std::string_view name) {
  for (auto* c : classes())
    if (c->name == name) return c;
  return nullptr;
}

std::vector<const ClassInfo*> ClassRegistry::all() { return classes(); }

Cursor materialize(const Cursor& c) {
  if (c.kind == Cursor::Kind::list) {
    json a = json::array();
    size_t n = c.type->size(c.ptr);
    bool plain = true;
    std::vector<Cursor> items;
    for (size_t i = 0; i < n; ++i) {
      items.push_back(materialize(c.type->at(c.ptr, i)));
      plain = plain && items.back().kind == Cursor::Kind::value;
      if (plain) a.push_back(items.back().value);
    }
    if (plain) return Cursor::of(a);
    // Lists of objects stay readable element by element only through their owner; give names.
    json names = json::array();
    // One element that stays a handle switches the whole list to this form: a live object named
    // Bus followed by an unset reference reads ["Bus", null].
    for (auto& it : items)
      names.push_back(it.kind == Cursor::Kind::value ? it.value
                      : it.kind == Cursor::Kind::object && it.object ? json(it.object->name()) : json(nullptr));
    return Cursor::of(names);
  }
  if (c.kind == Cursor::Kind::record) {
    json o = json::object();
    for (const FieldDesc& f : c.type->record->fields) {
      Cursor v = materialize(f.read(c.ptr));
      // An object or component field inside a record becomes null, since its cursor carries a
      // handle and no JSON value.
      o[f.name] = v.kind == Cursor::Kind::value ? v.value : json(nullptr);
    }
    return Cursor::of(o);
  }
  return c;
}

namespace detail {
void type_mismatch(const char* expected, const json& j) {
  throw LoadError(std::string("expected ") + expected + ", found " + j.dump());
}
std::string reference_id(const json& j) {
  if (!j.is_string()) throw LoadError("expected a reference (an object id), found " + j.dump());
  return j.get<std::string>();
}
}  // namespace detail

}  // namespace bl
