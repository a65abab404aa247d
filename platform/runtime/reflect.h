#pragma once
// Reflection: every component class declares its fields, statics and methods once, in a
// `describe` function. The scene loader writes fields through these declarations, the scenario
// runner reads them, and delayed calls, UI bindings and scenario calls find methods by name in
// the same table. One mechanism, so a name that loads from a scene is a name a test can read.
//
//   class Finish : public Component {
//     BL_COMPONENT(Finish)
//    public:
//     static void describe(auto& c) { c.field("speed", &Finish::speed).method("Go", &Finish::Go); }
//   };
//   BL_REGISTER(Finish)   // in the .cpp
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/runtime/args.h"
#include "platform/runtime/cursor.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/sequence.h"

namespace bl {

class Component;
struct ClassInfo;

// A scene file problem; the loader adds the file, object and field to the message.
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a field loader may ask of the scene being loaded.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // The object with that id in the scene file; throws LoadError when there is none.
  virtual ObjectRef object(const std::string& id) = 0;
  // The first component on the object that is (or derives from) the class; throws when none.
  virtual Component* component(const std::string& id, const ClassInfo& cls) = 0;
};

struct RecordDesc;

// How values of one C++ type load from JSON and read back.
struct TypeDesc {
  std::string name;
  std::function<void(void* field, const json& j, LoadContext& ctx)> load;
  std::function<Cursor(const void* field)> read;
  // Lists: element count and a view of element i.
  std::function<size_t(const void* field)> size;
  std::function<Cursor(const void* field, size_t i)> at;
  const RecordDesc* record = nullptr;
};

struct FieldDesc {
  std::string name;
  const TypeDesc* type = nullptr;                          // stored fields
  std::function<const void*(const void* owner)> address;   //   and where they live
  std::function<void*(void* owner)> mutable_address;
  std::function<Cursor(const void* owner)> getter;         // computed, read-only properties
  bool on_object = false;  // also offered as a property of the component's object (`.clip`)

  Cursor read(const void* owner) const;
};

struct RecordDesc {
  std::string name;
  std::vector<FieldDesc> fields;
  const FieldDesc* field(std::string_view n) const;
};

struct MethodDesc {
  std::string name;
  std::string params;  // "()", "(int)", "(float)", "(string)"
  // Calls the method; returns an error text when the arguments don't fit, empty on success.
  std::function<std::string(Component& self, const Args& args)> invoke;
};

struct StaticDesc {
  std::string name;
  std::function<Cursor()> read;
};

struct ClassInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::function<bool(const Component&)> is_instance;  // the component is this class or derives from it
  std::vector<FieldDesc> fields;
  std::vector<StaticDesc> statics;
  std::vector<MethodDesc> methods;
  // How a component of this class reads as a whole in a scenario (default: its object's name).
  std::function<json(const Component&)> as_value;

  const FieldDesc* field(std::string_view n) const;
  const StaticDesc* static_field(std::string_view n) const;
  const MethodDesc* method(std::string_view n) const;
};

// Every registered component class by name.
class ClassRegistry {
 public:
  static void add(const ClassInfo& info);
  static const ClassInfo* find(std::string_view name);
  static std::vector<const ClassInfo*> all();
};

template <typename T, typename = void>
struct TypeTraits;  // specialised per field type (field_types.h)

template <typename T>
const TypeDesc& type_desc() {
  static const TypeDesc desc = [] {
    TypeDesc d;
    d.name = TypeTraits<T>::name();
    d.load = [](void* f, const json& j, LoadContext& ctx) { TypeTraits<T>::load(*static_cast<T*>(f), j, ctx); };
    d.read = [](const void* f) { return TypeTraits<T>::read(*static_cast<const T*>(f)); };
    if constexpr (requires(const T& t) { TypeTraits<T>::size(t); }) {
      d.size = [](const void* f) { return TypeTraits<T>::size(*static_cast<const T*>(f)); };
      d.at = [](const void* f, size_t i) { return TypeTraits<T>::at(*static_cast<const T*>(f), i); };
    }
    if constexpr (requires { TypeTraits<T>::record(); }) d.record = &TypeTraits<T>::record();
    return d;
  }();
  return desc;
}

namespace detail {
template <typename F>
Cursor to_cursor(const F& v);
}

// Turns views of lists and records into plain values (objects and components stay handles).
Cursor materialize(const Cursor& c);

// Declares the fields of a record (a plain struct inside a component, such as a garage bus record).
template <typename R>
class RecordBuilder {
 public:
  explicit RecordBuilder(RecordDesc& d) : d_(d) {}
  template <typename C, typename F>
  RecordBuilder& field(std::string name, F C::*m) {
    static_assert(std::is_base_of_v<C, R>);
    FieldDesc f;
    f.name = std::move(name);
    f.type = &type_desc<F>();
    f.address = [m](const void* o) -> const void* { return &(static_cast<const R*>(o)->*m); };
    f.mutable_address = [m](void* o) -> void* { return &(static_cast<R*>(o)->*m); };
    d_.fields.push_back(std::move(f));
    return *this;
  }

 private:
  RecordDesc& d_;
};

template <typename T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  // A field wired in the scene file and readable by scenarios.
  template <typename C, typename F>
  ClassBuilder& field(std::string name, F C::*m) {
    static_assert(std::is_base_of_v<C, T>);
    FieldDesc f;
    f.name = std::move(name);
    f.type = &type_desc<F>();
    f.address = [m](const void* o) -> const void* {
      return &(static_cast<const T*>(static_cast<const Component*>(o))->*m);
    };
    f.mutable_address = [m](void* o) -> void* { return &(static_cast<T*>(static_cast<Component*>(o))->*m); };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A read-only value computed by `get(const T&)`, which returns anything a field could hold.
  template <typename G>
  ClassBuilder& property(std::string name, G get) {
    FieldDesc f;
    f.name = std::move(name);
    f.getter = [get](const void* o) {
      const T& self = *static_cast<const T*>(static_cast<const Component*>(o));
      using R = decltype(get(self));
      if constexpr (std::is_lvalue_reference_v<R>) return detail::to_cursor(get(self));
      else return materialize(detail::to_cursor(get(self)));  // a view would outlive the temporary
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // Marks the last declared field as a property of the component's object too.
  ClassBuilder& on_object() {
    info_.fields.back().on_object = true;
    return *this;
  }

  // How the component reads as a whole (`Civilian_Passenger.agent` reads "enabled").
  template <typename G>
  ClassBuilder& value(G get) {
    info_.as_value = [get](const Component& c) { return json(get(static_cast<const T&>(c))); };
    return *this;
  }

  template <typename F>
  ClassBuilder& static_field(std::string name, F* p) {
    info_.statics.push_back({std::move(name), [p] { return detail::to_cursor(*p); }});
    return *this;
  }

  // A read-only value of the class as a whole, computed when read.
  template <typename G>
  ClassBuilder& static_property(std::string name, G get) {
    info_.statics.push_back({std::move(name), [get] { return materialize(detail::to_cursor(get())); }});
    return *this;
  }

  template <typename C>
  ClassBuilder& method(std::string name, void (C::*fn)()) {
    return add_method(std::move(name), "()", [fn](T& self, const Args& a) -> std::string {
      if (!a.empty()) return "takes no arguments";
      (self.*fn)();
      return {};
    });
  }
  template <typename C, typename P>
    requires(std::is_same_v<P, int> || std::is_same_v<P, float> || std::is_same_v<P, std::string> ||
             std::is_same_v<P, const std::string&>)
  ClassBuilder& method(std::string name, void (C::*fn)(P)) {
    using V = std::remove_cvref_t<P>;
    const char* params = std::is_same_v<V, int> ? "(int)" : std::is_same_v<V, float> ? "(float)" : "(string)";
    return add_method(std::move(name), params, [fn, params](T& self, const Args& a) -> std::string {
      V v{};
      if (a.size() != 1 || !arg_to(a[0], v)) return std::string("takes ") + params;
      (self.*fn)(v);
      return {};
    });
  }
  // A timed sequence started by name (as a delayed call or a button would start it).
  template <typename C>
  ClassBuilder& method(std::string name, Sequence (C::*fn)()) {
    return add_method(std::move(name), "()", [fn](T& self, const Args& a) -> std::string {
      if (!a.empty()) return "takes no arguments";
      self.start_sequence((self.*fn)());
      return {};
    });
  }

 private:
  ClassBuilder& add_method(std::string name, const char* params, std::function<std::string(T&, const Args&)> f) {
    info_.methods.push_back({std::move(name), params, [f = std::move(f)](Component& c, const Args& a) {
                               return f(static_cast<T&>(c), a);
                             }});
    return *this;
  }
  ClassInfo& info_;
};

template <typename T>
ClassInfo build_class(const char* name) {
  ClassInfo info;
  info.name = name;
  if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::unique_ptr<Component>(new T()); };
  info.is_instance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  ClassBuilder<T> b(info);
  T::describe(b);
  return info;
}

}  // namespace bl

// Inside a component class: its class information.
#define BL_COMPONENT(T)                                                                 \
 public:                                                                                \
  static const ::bl::ClassInfo& static_class();                                         \
  const ::bl::ClassInfo& class_info() const override { return static_class(); }        \
                                                                                        \
 private:

// In the component's .cpp (same namespace as the class): registers it by its class name.
#define BL_REGISTER(T)                                                                  \
  const ::bl::ClassInfo& T::static_class() {                                            \
    static const ::bl::ClassInfo info = ::bl::build_class<T>(#T);                       \
    return info;                                                                        \
  }                                                                                     \
  [[maybe_unused]] static const bool bl_registered_##T = (::bl::ClassRegistry::add(T::static_class()), true);
