// Timed routines on C++20 coroutines. A routine is a component function returning Routine that
// awaits WaitForSeconds, NextFrame, WaitUntil or another Routine.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

using RoutineHandle = uint64_t;  // 0 means none

class Routine {
 public:
  enum class Wait { None, Seconds, Frame, Until };

  struct promise_type {
    Wait wait = Wait::None;
    double resumeAt = 0;          // game seconds, for Wait::Seconds
    uint64_t suspendedFrame = 0;  // a routine never resumes in the frame it suspended in
    std::function<bool()> until;  // for Wait::Until
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : _handle(h) {}
  Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (_handle) _handle.destroy();
      _handle = o._handle;
      o._handle = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (_handle) _handle.destroy();
  }
  bool valid() const { return static_cast<bool>(_handle); }
  // Hands the coroutine frame to the scheduler.
  Handle Release() {
    Handle h = _handle;
    _handle = nullptr;
    return h;
  }

  // Awaiting a routine runs it as a child on the same owner and resumes when it ends.
  struct ChildAwaiter {
    Handle child;
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
    bool await_ready() const noexcept { return !child; }
    void await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

 private:
  Handle _handle;
};

// Resumes once the game clock has advanced by `seconds`.
struct WaitForSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Resumes on the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Resumes on the first frame on which the predicate holds; tested once per frame.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

}  // namespace engine
