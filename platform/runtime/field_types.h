/*
 * Gives each supported field type two conversions: load checks the JSON and writes the field in
 * place, and read turns the stored value into a Cursor. type_desc wraps these specialisations in
 * type-erased functions, so callers need not know the C++ type. Lists and records recurse into the
 * conversions of their elements and fields, and each level puts its index or field name in front
 * of a LoadError, so the final text is a path to the bad value.
 */
#pragma once
// How each kind of field loads from a scene file and reads back:
// int, float, bool, string, vec3, object references, component handles, lists and records.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/reflect.h"

namespace bl {

namespace detail {
// Always throws, so a loader can go straight on after its check: the next line runs only when the
// JSON has the expected shape.
[[noreturn]] void type_mismatch(const char* expected, const json& j);
std::string reference_id(const json& j);  // a reference is written as the target object's id
}  // namespace detail

template <>
struct TypeTraits<int> {
  static const char* name() { return "int"; }
  static void load(int& f, const json& j, LoadContext&) {
    // A whole number written as 5.0 is parsed as floating point, so it is refused here; 5 loads.
    if (!j.is_number_integer()) detail::type_mismatch("an integer", j);
    f = j.get<int>();
  }
  static Cursor read(const int& f) { return Cursor::of(f); }
};

template <>
struct TypeTraits<float> {
  static const char* name() { return "float"; }
  static void load(float& f, const json& j, LoadContext&) {
    if (!j.is_number()) detail::type_mismatch("a number", j);
    f = j.get<float>();
  }
  // JSON holds floating-point numbers as doubles, so a field loaded from 0.1 reads back as about
  // 0.100000001, the nearest float widened.
  static Cursor read(const float& f) { return Cursor::of(double(f)); }
};

template <>
struct TypeTraits<bool> {
  static const char* name() { return "bool"; }
  static void load(bool& f, const json& j, LoadContext&) {
    if (!j.is_boolean()) detail::type_mismatch("true or false", j);
    f = j.get<bool>();
  }
  static Cursor read(const bool& f) { return Cursor::of(f); }
};

template <>
struct TypeTraits<std::string> {
  static const char* name() { return "string"; }
  static void load(std::string& f, const json& j, LoadContext&) {
    if (!j.is_string()) detail::type_mismatch("a string", j);
    f = j.get<std::string>();
  }
  static Cursor read(const std::string& f) { return Cursor::of(f); }
};

template <>
struct TypeTraits<glm::vec3> {
  static const char* name() { return "vec3"; }
  static void load(glm::vec3& f, const json& j, LoadContext&) {
    // The size is tested before the elements, so j[2] is reached only when it exists, and the
    // field is written only after every check has passed.
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
      detail::type_mismatch("[x, y, z]", j);
    f = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
  }
  static Cursor read(const glm::vec3& f) { return Cursor::of(json::array({f.x, f.y, f.z})); }
};

template <>
struct TypeTraits<glm::vec2> {
  static const char* name() { return "vec2"; }
  static void load(glm::vec2& f, const json& j, LoadContext&) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) detail::type_mismatch("[x, y]", j);
    f = {j[0].get<float>(), j[1].get<float>()};
  }
  static Cursor read(const glm::vec2& f) { return Cursor::of(json::array({f.x, f.y})); }
};

template <>
struct TypeTraits<glm::vec4> {
  static const char* name() { return "vec4"; }
  static void load(glm::vec4& f, const json& j, LoadContext&) {
    if (!j.is_array() || j.size() != 4) detail::type_mismatch("[a, b, c, d]", j);
    for (int i = 0; i < 4; ++i) {
      if (!j[size_t(i)].is_number()) detail::type_mismatch("[a, b, c, d]", j);
      f[i] = j[size_t(i)].get<float>();
    }
  }
  static Cursor read(const glm::vec4& f) { return Cursor::of(json::array({f.x, f.y, f.z, f.w})); }
};

// A method argument wired in the scene: an int, a float or a string.
template <>
struct TypeTraits<Arg> {
  static const char* name() { return "argument"; }
  static void load(Arg& f, const json& j, LoadContext&) {
    // Integers must be tested first because is_number is true for them as well: 2 becomes an int,
    // 2.0 a float.
    if (j.is_number_integer()) f = j.get<int>();
    else if (j.is_number()) f = j.get<float>();
    else if (j.is_string()) f = j.get<std::string>();
    else detail::type_mismatch("an int, a float or a string", j);
  }
  static Cursor read(const Arg& f) {
    if (auto* i = std::get_if<int>(&f)) return Cursor::of(*i);
    if (auto* x = std::get_if<float>(&f)) return Cursor::of(double(*x));
    return Cursor::of(std::get<std::string>(f));
  }
};

template <>
struct TypeTraits<ObjectRef> {
  static const char* name() { return "object"; }
  static void load(ObjectRef& f, const json& j, LoadContext& ctx) {
    // JSON null gives an empty reference, whereas an id that the scene does not have makes the
    // context throw.
    f = j.is_null() ? ObjectRef() : ctx.object(detail::reference_id(j));
  }
  static Cursor read(const ObjectRef& f) { return Cursor::of_object(f); }
};

template <typename T>
struct TypeTraits<Handle<T>> {
  // Not the class's name: a class may hold handles to its own kind, and its class information
  // is still being built while its fields are declared.
  static const char* name() { return "component reference"; }
  static void load(Handle<T>& f, const json& j, LoadContext& ctx) {
    if (j.is_null()) { f.reset(); return; }
    f = Handle<T>(static_cast<T*>(ctx.component(detail::reference_id(j), T::static_class())));
  }
  static Cursor read(const Handle<T>& f) { return Cursor::of_component(f.id()); }
};

template <typename E>
struct TypeTraits<std::vector<E>> {
  static std::string name() { return "list of " + std::string(TypeTraits<E>::name()); }
  static void load(std::vector<E>& f, const json& j, LoadContext& ctx) {
    if (!j.is_array()) detail::type_mismatch("a list", j);
    // Clearing first makes resize build every element anew, so a record element whose JSON leaves
    // out a field gets that field's default and not a value from an earlier load.
    f.clear();
    f.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        TypeTraits<E>::load(f[i], j[i], ctx);
      } catch (const LoadError& e) {
        // Nested loads prepend in turn: a bad third entry in a record's list field "stops" gives
        // .stops: [2]: expected a number, found "x".
        throw LoadError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
  }
  // The cursor points at the vector itself, so it is good only while the vector lives and stays in
  // place. Elements are converted one by one through at, which does no bounds check.
  static Cursor read(const std::vector<E>& f) { return Cursor::view(Cursor::Kind::list, &f, &type_desc<std::vector<E>>()); }
  static size_t size(const std::vector<E>& f) { return f.size(); }
  static Cursor at(const std::vector<E>& f, size_t i) { return TypeTraits<E>::read(f[i]); }
};

// Records: plain structs with `static void describe(RecordBuilder<R>&)`.
template <typename R>
concept Record = requires(RecordBuilder<R>& b) { R::describe(b); };

template <Record R>
struct TypeTraits<R> {
  static const RecordDesc& record() {
    static const RecordDesc d = [] {
      RecordDesc rd;
      rd.name = "record";
      RecordBuilder<R> b(rd);
      R::describe(b);
      return rd;
    }();
    return d;
  }
  static const char* name() { return "record"; }
  static void load(R& f, const json& j, LoadContext& ctx) {
    if (!j.is_object()) detail::type_mismatch("an object of fields", j);
    const RecordDesc& d = record();
    // Walks the keys of the JSON and not the declared fields: a field the JSON omits keeps its
    // present value, while a misspelt key is an error and is not silently ignored.
    for (auto it = j.begin(); it != j.end(); ++it) {
      const FieldDesc* fd = d.field(it.key());
      if (!fd) throw LoadError("." + it.key() + ": no such field");
      try {
        fd->type->load(fd->mutable_address(&f), it.value(), ctx);
      } catch (const LoadError& e) {
        throw LoadError("." + it.key() + ": " + e.what());
      }
    }
  }
  static Cursor read(const R& f) { return Cursor::view(Cursor::Kind::record, &f, &type_desc<R>()); }
};

namespace detail {
template <typename F>
Cursor to_cursor(const F& v) {
  // Cursor and json need no conversion, and double and const char* have no TypeTraits here, so all
  // four are handled before the fallback. For a list or record the fallback returns a view into v,
  // which must then outlive the cursor.
  if constexpr (std::is_same_v<F, Cursor>) return v;
  else if constexpr (std::is_same_v<F, json>) return Cursor::of(v);
  else if constexpr (std::is_same_v<F, double> || std::is_same_v<F, const char*>) return Cursor::of(v);
  else return TypeTraits<F>::read(v);
}
}  // namespace detail

}  // namespace bl
