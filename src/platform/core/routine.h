#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/core/coroutine.h"

namespace dd {

namespace detail {
struct RoutineEntry;
}

// A timed routine: a coroutine owned by a component, resumed by the world's frame loop.
// Write routines as member functions taking parameters by value, never as capturing lambdas
// (the captures would die before the routine resumes).
//
//     Routine delayShow(float t) { co_await seconds(t); show(); }
//     startRoutine(delayShow(0.5f));
//
// `co_await` on another Routine runs it as a sub-routine and continues when it finishes.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        coro::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct Transfer {
                bool await_ready() noexcept { return false; }
                coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> h) noexcept {
                    auto next = h.promise().continuation;
                    return next ? next : coro::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return Transfer{};
        }
        void return_void() {}
        // Never swallowed: rethrown to whoever awaits or resumes the routine.
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting runs the routine as a sub-routine of the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    coro::coroutine_handle<> await_suspend(coro::coroutine_handle<> parent) noexcept {
        handle_.promise().continuation = parent;
        return handle_;
    }
    void await_resume() const {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies a started routine; stays safe to use after the routine ended.
struct RoutineHandle {
    std::uint64_t id = 0;
    bool valid() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// What a suspended routine waits for.
struct Wait {
    enum class Kind { NextFrame, EndOfFrame, GameSeconds, RealSeconds, Until };
    Kind kind = Kind::NextFrame;
    double until = 0;        // clock value for the two second waits
    std::int64_t frame = 0;  // frame the wait began in
    std::function<bool()> condition;
};

namespace detail {
// Records the wait on the routine being resumed; every awaitable below ends up here.
void suspendOn(coro::coroutine_handle<> leaf, Wait wait);

struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<> h) { suspendOn(h, std::move(wait)); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resume in the next frame's routine phase.
detail::WaitAwaiter nextFrame();
// Resume after this frame has been drawn.
detail::WaitAwaiter endOfFrame();
// Resume once this many seconds of scaled game time have passed (stalls at time scale 0).
detail::WaitAwaiter seconds(double duration);
// Resume once this many seconds of real time have passed (runs while paused).
detail::WaitAwaiter realSeconds(double duration);
// Resume in the first routine phase in which the condition holds (checked from the next frame on).
// g++ 12 destroys the captures of a lambda temporary inside a co_await expression twice, so name the
// awaiter first:  auto arrived = waitUntil([p] { return p->done; });  co_await arrived;
detail::WaitAwaiter waitUntil(std::function<bool()> condition);

}  // namespace dd
