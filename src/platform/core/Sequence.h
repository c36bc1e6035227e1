#pragma once

#include <exception>
#include <utility>
#include "platform/core/StdShim.h"

namespace platform {

class Component;

enum class WaitKind { None, GameSeconds, RealSeconds, Frames, EndOfFrame };

// A timed sequence: a coroutine owned by its component. Starting one runs it at
// once up to its first wait; even a zero wait resumes in a later frame; it ends
// silently when its object is destroyed or switched off.
class Sequence {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;      // game or real clock value that ends a timed wait
        long long frame = 0;   // frame the wait began in
        long long frames = 0;  // frames to wait
        bool stopped = false;  // stopped while it ran; destroyed once it suspends

        Sequence get_return_object() {
            return Sequence(shim::coroutine_handle<promise_type>::from_promise(*this));
        }
        shim::suspend_always initial_suspend() noexcept { return {}; }
        shim::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = shim::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return bool(handle_); }

private:
    Handle handle_;
};

// What a sequence awaits; made by the component's Wait* helpers, which fill in
// the clock and frame so a wait needs no access to the scene.
struct Wait {
    WaitKind kind;
    double until;
    long long frame;
    long long frames;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = kind;
        p.until = until;
        p.frame = frame;
        p.frames = frames;
    }
    void await_resume() const noexcept {}
};

}  // namespace platform
