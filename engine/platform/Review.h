#pragma once
// The store's review prompt: a review manager asks the store for a review flow, then launches it
// with the ticket it got. Both steps complete later, on the main loop; callers poll them frame by
// frame. Whether a prompt was actually shown, and what the player answered, is never told.

#include <memory>
#include <string>

namespace engine {

enum class ReviewErrorCode { NoError, StoreNotFound, NotAllowed, Unknown };

// The store's permission to show one prompt.
struct ReviewInfo {
    int ticket = 0;
};

// An operation that completes on a later frame.
template <class Result>
struct ReviewOperation {
    bool isDone = false;
    ReviewErrorCode error = ReviewErrorCode::NoError;
    Result result{};
};

using ReviewFlowRequest = ReviewOperation<std::shared_ptr<ReviewInfo>>;
using ReviewFlowLaunch = ReviewOperation<bool>;

class ReviewManager {
public:
    virtual ~ReviewManager() = default;
    virtual std::shared_ptr<const ReviewFlowRequest> RequestReviewFlow() = 0;
    virtual std::shared_ptr<const ReviewFlowLaunch> LaunchReviewFlow(std::shared_ptr<ReviewInfo> info) = 0;
};

class ReviewService {
public:
    virtual ~ReviewService() = default;
    virtual std::unique_ptr<ReviewManager> CreateManager() = 0;
    // The store's prompt covers the game now.
    virtual bool showingPrompt() const = 0;
};

class Review {
public:
    Review() = delete;
    // The installed service, or one whose requests always fail with StoreNotFound.
    static ReviewService& Service();
    static void SetService(ReviewService* service);  // not owned
};

}  // namespace engine
