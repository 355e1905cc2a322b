#pragma once
// Timed sequences as C++20 coroutines:
//
//   pf::Sequence Engine::Iskinematicfalse(float sec) {
//       co_await pf::wait_seconds(sec);
//       Resetcart(false);
//   }
//   ...
//   start_sequence(Iskinematicfalse(7));
//
// Waits are in scaled game time: at time scale 0 a sequence stands still.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace pf {

class Sequence {
public:
    struct promise_type {
        double wake_time = 0;          // scaled game time at which to resume
        int64_t wake_after_frame = 0;  // resume only in a later frame than this one
        bool unscaled = false;

        Sequence get_return_object() {
            return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }
    // Gives the coroutine to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Sequence(Handle h) : handle_(h) {}
    Handle handle_;
};

struct WaitSeconds {
    float seconds;
    bool unscaled;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

inline WaitSeconds wait_seconds(float seconds) { return {seconds, false}; }
inline WaitSeconds wait_seconds_unscaled(float seconds) { return {seconds, true}; }
inline NextFrame next_frame() { return {}; }

}  // namespace pf
