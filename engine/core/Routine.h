#pragma once
// Routines: C++20 coroutines resumed once a frame by the engine's main loop, never on a thread.
//
//     Routine Review() {
//         co_await NextFrame{};
//         co_await WaitSeconds{2.0f};
//     }
//     Engine::Current()->StartRoutine(Review(), this);

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Routine {
public:
    struct promise_type {
        // What the routine waits for before it is resumed: a frame count or a game-clock time.
        long resumeFrame = 0;
        double resumeTime = 0;
        std::function<bool()> until;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    bool done() const { return !handle_ || handle_.done(); }
    std::coroutine_handle<promise_type> handle() const { return handle_; }

private:
    std::coroutine_handle<promise_type> handle_;
};

// Awaitables for use inside a Routine.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Runs routines in the order they were started; a routine whose owner is destroyed stops.
class RoutineRunner {
public:
    void Start(Routine routine, Object* owner = nullptr);
    void Step(long frame, double time);
    void Clear() { running_.clear(); }
    size_t count() const { return running_.size(); }

private:
    struct Running {
        Routine routine;
        std::shared_ptr<Lifetime> owner;  // null: owned by nobody, runs to its end
    };
    std::vector<Running> running_;
};

}  // namespace engine
