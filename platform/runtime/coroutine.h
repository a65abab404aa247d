#pragma once
// <coroutine>, or on toolchains whose library has only the Coroutines TS header (the web build's),
// that header's names brought into std, where the compiler and the sequences look for them.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
