#pragma once
// A bake on a thread of its own: the cached result when there is one, else a fresh bake that is then
// cached. The game goes on drawing without it meanwhile and takes the result when it is ready.

#include <atomic>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "engine/render/LightBaker.h"

namespace engine {

class LightBakeJob {
public:
    // Starts at once. `cacheFolder` empty: bake, keep nothing.
    LightBakeJob(BakeInput input, std::filesystem::path cacheFolder, int threads = 0);
    // Stops a bake in progress and waits for its thread.
    ~LightBakeJob();
    LightBakeJob(const LightBakeJob&) = delete;
    LightBakeJob& operator=(const LightBakeJob&) = delete;

    bool Ready() const { return done_.load(std::memory_order_acquire); }
    void Wait();
    // Waits only as long as reading the cache takes: true when the light came from it (and is
    // ready), false when it is being baked.
    bool WaitForCache();
    // The baked light, once ready (moved out: call once).
    BakeResult Take();
    bool fromCache() const { return fromCache_; }
    const BakeStats& stats() const { return stats_; }
    uint64_t key() const { return key_; }

private:
    void Run();
    BakeInput input_;
    std::filesystem::path folder_;
    int threads_;
    uint64_t key_ = 0;
    std::atomic<bool> cancel_{false}, done_{false};
    std::promise<bool> cacheRead_;
    std::shared_future<bool> cacheReadResult_ = cacheRead_.get_future().share();
    bool fromCache_ = false;
    BakeStats stats_;
    BakeResult result_;
    std::thread thread_;
};

}  // namespace engine
