#pragma once
// Asks the store for its review prompt, on the hub objects of the menu and the chapters. Each Review
// call runs its own routine across frames: request a review flow, then launch it with the ticket.
// What the store shows, and what the player answers, is not the game's business.

#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "engine/platform/Review.h"

namespace Pomby {

class AppReview : public engine::Component {
public:
    void Review();
    // Routines started and routines that reached their end, for tests.
    int started() const { return started_; }
    int launched() const { return launched_; }
    int finished() const { return finished_; }
    static void Describe(engine::TypeBuilder<AppReview>& t);

private:
    engine::Routine RequestReview();

    std::shared_ptr<engine::ReviewManager> _reviewManager;
    std::shared_ptr<engine::ReviewInfo> _playReviewInfo;
    int started_ = 0, launched_ = 0, finished_ = 0;
};

}  // namespace Pomby
