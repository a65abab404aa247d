#pragma once
// Timed sequences: C++20 coroutines that wait fixed amounts of game time between their steps.
//
//   Sequence Finish::delay_pasnger() {
//     co_await wait(2.0);
//     ...
//   }
//   start_sequence(delay_pasnger());
//
// A started sequence runs at once up to its first wait. The runtime owns it from then on and
// resumes it in the first frame whose game time has reached the wait's end. It is destroyed with
// its component, when its object is deactivated, and with its scene. Because the runtime
// destroys it before its component goes away, using `this` inside the body is safe.
#include "platform/runtime/coroutine.h"
#include <utility>

namespace bl {

class Sequence {
 public:
  struct promise_type {
    double resume_at = 0.0;  // game time at which the pending wait ends
    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using handle_type = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(handle_type h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) { reset(); h_ = std::exchange(o.h_, {}); }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  bool done() const { return !h_ || h_.done(); }
  double resume_at() const { return h_ ? h_.promise().resume_at : 0.0; }
  void resume() { if (h_ && !h_.done()) h_.resume(); }
  void reset() { if (h_) { h_.destroy(); h_ = {}; } }

 private:
  handle_type h_;
};

// Awaitable: suspends the sequence for `seconds` of game time.
struct Wait {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::handle_type h) const noexcept;
  void await_resume() const noexcept {}
};

inline Wait wait(double seconds) { return Wait{seconds}; }

}  // namespace bl
