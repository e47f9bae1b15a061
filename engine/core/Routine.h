#pragma once
#include <exception>
#include <utility>
#include "engine/core/Coroutine.h"

namespace engine {

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { Frame, GameSeconds, RealSeconds, Done };
  Kind kind = Kind::Frame;
  float seconds = 0;
};

// A timed routine: a coroutine that awaits WaitSeconds, WaitRealSeconds or NextFrame.
// Start it with Behaviour::StartRoutine; it is owned by that behaviour.
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept {
      wait.kind = RoutineWait::Kind::Done;
      return {};
    }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept { h.promise().wait = wait; }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits in game time (scaled by the global time scale; frozen at scale 0).
inline detail::WaitAwaiter WaitSeconds(float s) { return {{RoutineWait::Kind::GameSeconds, s}}; }
// Waits in real time, whatever the time scale.
inline detail::WaitAwaiter WaitRealSeconds(float s) { return {{RoutineWait::Kind::RealSeconds, s}}; }
// Resumes in the next frame's routine phase.
inline detail::WaitAwaiter NextFrame() { return {{RoutineWait::Kind::Frame, 0}}; }

}  // namespace engine
