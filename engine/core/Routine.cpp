/*
 * Runs coroutines cooperatively from one Step per frame. Each wait writes its conditions into the
 * promise in await_suspend, and Step resumes the routine once the frame, the time and the optional
 * predicate all allow it. The waits set all three fields, so nothing lingers from the wait before.
 */
#include "engine/core/Routine.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
long CurrentFrame() { return Engine::Current() ? Engine::Current()->frameCount() : 0; }
double CurrentTime() { return Engine::Current() ? Engine::Current()->time() : 0.0; }
}  // namespace

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    h.promise().resumeFrame = CurrentFrame() + 1;
    h.promise().resumeTime = 0;
    h.promise().until = nullptr;
}

void WaitSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    h.promise().resumeFrame = CurrentFrame() + 1;
    // A wait of 2 seconds begun at frame 10 and time 3.0 ends on the first Step with frame 11 or
    // later and time at least 5.0.
    h.promise().resumeTime = CurrentTime() + seconds;
    h.promise().until = nullptr;
}

void WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    h.promise().resumeFrame = CurrentFrame() + 1;
    h.promise().resumeTime = 0;
    h.promise().until = condition;
}

void RoutineRunner::Start(Routine routine, Object* owner) {
    if (routine.done()) return;
    Running r{std::move(routine), owner ? owner->lifetime() : nullptr};
    // A routine runs up to its first wait at once, as a started routine does.
    r.routine.handle().resume();
    if (!r.routine.done()) running_.push_back(std::move(r));
}

void RoutineRunner::Step(long frame, double time) {
    // Index loop: a resumed routine may start others, which append.
    for (size_t i = 0; i < running_.size(); ++i) {
        Running& r = running_[i];
        if (r.owner && !r.owner->alive) continue;
        auto& p = r.routine.handle().promise();
        if (frame < p.resumeFrame || time < p.resumeTime) continue;
        if (p.until && !p.until()) continue;
        running_[i].routine.handle().resume();
    }
    // Dropping an entry destroys its coroutine frame, so this waits until the index loop is over.
    std::erase_if(running_, [](const Running& r) { return r.routine.done() || (r.owner && !r.owner->alive); });
}

}  // namespace engine
