#pragma once
// Resumable routines: C++20 coroutines that wait on game time, real time or the next frame.
//
//   Routine DialogScript::scaleUp() {
//       co_await WaitSeconds{0.5f};      // game time: stands still while timeScale is 0
//       co_await WaitRealtime{1.0f};     // real time: runs on while paused
//       co_await NextFrame{};
//   }
//   startRoutine(scaleUp());
//
// A routine belongs to a component and stops when that component's object is deactivated or destroyed.
#include <coroutine>
#include <exception>
#include <utility>

namespace mp {

struct WaitSeconds {
    float seconds;
};
struct WaitRealtime {
    float seconds;
};
struct NextFrame {};

class Routine {
public:
    struct promise_type {
        enum class Wait { None, Game, Real, Frame };
        Wait wait = Wait::None;
        float seconds = 0.0f;
        std::exception_ptr error;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        std::suspend_always await_transform(WaitSeconds w) {
            wait = Wait::Game;
            seconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(WaitRealtime w) {
            wait = Wait::Real;
            seconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(NextFrame) {
            wait = Wait::Frame;
            seconds = 0.0f;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    // Hands the coroutine to its new owner (the engine's routine list).
    Handle release() { return std::exchange(h_, {}); }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

}  // namespace mp
