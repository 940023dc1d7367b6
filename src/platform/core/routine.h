/*
 * Lets a coroutine pause until a frame, a time or a condition. Each awaiter suspends the body
 * after writing its condition into the promise's WaitState, and whoever drives the routine reads
 * that state through handle() to decide when to resume. Routine owns the coroutine frame and
 * destroys it, finished or not.
 */
#pragma once
// Timed routines as C++20 coroutines. A component starts one with StartCoroutine(F());
// inside it, `co_await NextFrame();`, `co_await WaitSeconds(1);` (game time),
// `co_await WaitRealtime(4);`, `co_await WaitUntil([&]{ return ...; });`.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace eng {

enum class WaitKind { None, Frame, GameSeconds, RealSeconds, Until };

struct WaitState {
    WaitKind kind = WaitKind::None;
    // Holds an absolute time, not a duration, and means something only for the two Seconds kinds.
    float until = 0;       // game or real time at which to resume
    int64_t setFrame = 0;  // never resume in the frame the wait was set
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // The body does not start when the function is called, only at the first resume. Reference
        // parameters must still be valid then.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Stopping at the end keeps the frame alive, so done() and the stored error can still be
        // read.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // The exception does not leave resume(); the driver has to look at error afterwards.
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            // Frees the frame held so far, which destroys the locals of a routine paused midway.
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    // Hands out a non-owning handle that dangles once this Routine is destroyed or assigned over.
    Handle handle() const { return h_; }
    // An empty or moved-from Routine counts as done.
    bool done() const { return !h_ || h_.done(); }

private:
    Handle h_{};
};

namespace detail {
int64_t CurrentFrame();
float CurrentGameTime();
float CurrentRealTime();
}  // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = {WaitKind::Frame, 0, detail::CurrentFrame(), {}};
    }
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        // The deadline is fixed here: waiting 1.5 at game time 10 stores 11.5. Zero seconds still
        // suspends.
        h.promise().wait = {
            WaitKind::GameSeconds, detail::CurrentGameTime() + seconds, detail::CurrentFrame(), {}};
    }
    void await_resume() const noexcept {}
};

struct WaitRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = {
            WaitKind::RealSeconds, detail::CurrentRealTime() + seconds, detail::CurrentFrame(), {}};
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    // A condition that already holds continues at once, without suspending or losing a frame.
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = {WaitKind::Until, 0, detail::CurrentFrame(), predicate};
    }
    void await_resume() const noexcept {}
};

// Identifies a started routine so that it can be stopped.
struct RoutineId {
    // Zero is reserved for "no routine", so a real id must be nonzero.
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

}  // namespace eng
