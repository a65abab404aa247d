#pragma once
// The name a method is declared under in its class's `describe`, found at compile time: the
// member-pointer form of `Component::call_later` uses it, so a delayed call of the game's own
// cannot name a method the table does not hold. `describe` must be `constexpr` for this; the
// finder only walks the declarations and calls nothing.
#include <type_traits>

namespace bl {

namespace detail {

template <auto Fn>
class MethodNameFinder {
 public:
  const char* found = nullptr;

  template <typename... A>
  constexpr MethodNameFinder& field(A&&...) { return *this; }
  template <typename... A>
  constexpr MethodNameFinder& property(A&&...) { return *this; }
  constexpr MethodNameFinder& on_object() { return *this; }
  template <typename... A>
  constexpr MethodNameFinder& value(A&&...) { return *this; }
  template <typename... A>
  constexpr MethodNameFinder& static_field(A&&...) { return *this; }
  template <typename... A>
  constexpr MethodNameFinder& static_property(A&&...) { return *this; }
  template <typename F>
  constexpr MethodNameFinder& method(const char* name, F fn) {
    // Only the same function compares equal as a constant everywhere: with the sanitizers on,
    // the compiler will not fold a comparison of two different functions (it no longer assumes
    // their addresses differ), so one that does not fold is not the method looked for.
    if constexpr (std::is_same_v<F, decltype(Fn)>)
      if (!found && __builtin_constant_p(fn == Fn) && fn == Fn) found = name;
    return *this;
  }
};

template <typename M>
struct MemberClass;
template <typename C, typename R, typename... A>
struct MemberClass<R (C::*)(A...)> {
  using type = C;
};

}  // namespace detail

// The class a member function pointer belongs to.
template <auto Fn>
using member_class_t = typename detail::MemberClass<decltype(Fn)>::type;

// The name `T::describe` gives method `Fn`, or null when it declares none for it.
template <typename T, auto Fn>
consteval const char* method_name() {
  detail::MethodNameFinder<Fn> finder;
  T::describe(finder);
  return finder.found;
}

}  // namespace bl
