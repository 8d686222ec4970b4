#pragma once
// The advertisement components of the hub objects: AdMobRun (banners, of which this game shows none)
// and AdMobReward (the rewarded advertisement that gives one spare battery). Both build the request
// configuration from the age and consent answers the same way. They speak to the engine's
// advertisement service, whatever stands behind it.

#include <atomic>
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/platform/Advertising.h"

namespace Pomby {

// The request configuration the stored answers give: the test device, child-directed treatment left
// unspecified, the content rating and the under-age-of-consent tag.
engine::RequestConfiguration AdRequestConfiguration();

class AdMobRun : public engine::Component {
public:
    // Hides the banner when there is one; the game never makes one.
    void hiddeBanner();  // sic: the name the scenes call
    void ConfigurateAds();
    static void Describe(engine::TypeBuilder<AdMobRun>& t);

private:
    std::unique_ptr<engine::BannerView> banner;
};

class AdMobReward : public engine::Component {
public:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The watch-advertisement dialog's yes: shows the advertisement when one has loaded.
    void ShowRewardedAd();
    void ConfigurateAds();
    // The service's events: they only set flags, which the next frame acts on.
    void HandleUserEarnedReward();
    void HandleRewardedAdLoaded();

    bool rewardedFlag() const { return rewarded; }
    bool loadedFlag() const { return loaded; }

    static void Describe(engine::TypeBuilder<AdMobReward>& t);

private:
    void RequestRewardBasedVideo();

    std::unique_ptr<engine::RewardedAd> rewardBasedVideo;
    // Set by the service's events, which a phone's SDK may raise on a thread of its own.
    std::atomic<bool> rewarded{false};
    std::atomic<bool> loaded{false};
    bool showingWatchAd = false;
};

}  // namespace Pomby
