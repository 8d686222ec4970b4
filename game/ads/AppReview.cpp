/*
 * Runs the review prompt as a coroutine: Review starts it on the current engine, and the routine
 * checks a request and then a launch once per frame until each is done. Without a current engine
 * nothing starts or is counted.
 */
#include "game/ads/AppReview.h"

#include "engine/core/Engine.h"

namespace Pomby {

void AppReview::Review() {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return;
    ++started_;
    e->StartRoutine(RequestReview(), this);
}

engine::Routine AppReview::RequestReview() {
    _reviewManager = engine::Review::Service().CreateManager();
    // Held here too: a later Review call replaces the field with a manager of its own.
    const std::shared_ptr<engine::ReviewManager> manager = _reviewManager;
    const std::shared_ptr<const engine::ReviewFlowRequest> request = manager->RequestReviewFlow();
    while (!request->isDone) co_await engine::NextFrame{};
    // A failed request ends the routine here, so launched_ and finished_ stay behind started_.
    if (request->error != engine::ReviewErrorCode::NoError) co_return;
    _playReviewInfo = request->result;
    ++launched_;
    const std::shared_ptr<const engine::ReviewFlowLaunch> launch = manager->LaunchReviewFlow(_playReviewInfo);
    while (!launch->isDone) co_await engine::NextFrame{};
    _playReviewInfo = nullptr;
    ++finished_;
}

void AppReview::Describe(engine::TypeBuilder<AppReview>& t) {
    t.Op("Review", &AppReview::Review);
}

}  // namespace Pomby
