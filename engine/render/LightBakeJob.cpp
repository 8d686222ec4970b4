/*
 * Runs a light bake on a thread that the constructor starts last, with the cache tried first, and
 * hands the result to the owner through an atomic flag, a promise and a final join.
 */
#include "engine/render/LightBakeJob.h"

#include "engine/render/BakeCache.h"

namespace engine {

LightBakeJob::LightBakeJob(BakeInput input, std::filesystem::path cacheFolder, int threads)
    : input_(std::move(input)), folder_(std::move(cacheFolder)), threads_(threads) {
    key_ = input_.Key();
    thread_ = std::thread([this] { Run(); });
}

LightBakeJob::~LightBakeJob() {
    cancel_ = true;
    if (thread_.joinable()) thread_.join();
}

void LightBakeJob::Run() {
    std::filesystem::path file = folder_.empty() ? std::filesystem::path() : BakeFile(folder_, key_);
    fromCache_ = !file.empty() && LoadBake(file, key_, result_) && result_.fine.size() == input_.sources.size();
    // Set before the promise, so that a caller for whom WaitForCache returned true also finds
    // Ready true.
    if (fromCache_) done_.store(true, std::memory_order_release);
    cacheRead_.set_value(fromCache_);
    if (fromCache_) return;
    result_ = BakeLight(input_, threads_, &cancel_, &stats_);
    // A cancelled or refused bake is no full result and stays out of the cache.
    if (!cancel_ && !file.empty() && stats_.refused.empty()) SaveBake(file, key_, result_);
    done_.store(true, std::memory_order_release);
}

bool LightBakeJob::WaitForCache() {
    return cacheReadResult_.get();
}

void LightBakeJob::Wait() {
    if (thread_.joinable()) thread_.join();
}

BakeResult LightBakeJob::Take() {
    Wait();
    return std::move(result_);
}

}  // namespace engine
