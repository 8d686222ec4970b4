#pragma once
// The advertisement service the game talks to: a request configuration, initialisation and rewarded
// advertisements. A phone build puts a vendor's SDK behind it; the desktop build has our own: a card
// for the game itself (PlatformServices.h). No banner is ever created in this game, so banners are
// only a type here.
//
// An SDK may raise its events outside the main loop: handlers must do no more than set flags that a
// per-frame step acts on.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class MaxAdContentRating { Unspecified, G, PG, T, MA };
// A yes/no setting that may also be left to the SDK.
enum class AdTag { Unspecified, False, True };

struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
    AdTag tagForChildDirectedTreatment = AdTag::Unspecified;
    MaxAdContentRating maxAdContentRating = MaxAdContentRating::Unspecified;
    AdTag tagForUnderAgeOfConsent = AdTag::Unspecified;
};

struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
};

// One rewarded advertisement slot of an advertisement unit. A shown advertisement is used up: it
// needs a new load before it can be shown again.
class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    std::function<void()> onAdLoaded;
    std::function<void()> onUserEarnedReward;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows it when loaded; otherwise nothing happens.
    virtual void Show() = 0;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void Hide() = 0;
};

class AdService {
public:
    virtual ~AdService() = default;
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    virtual const RequestConfiguration& requestConfiguration() const = 0;
    // onComplete runs once the service is ready (on the main loop for our own services).
    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual bool initialized() const = 0;
    virtual std::unique_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) = 0;
    // An advertisement covers the screen now; the game leaves its own keys alone meanwhile.
    virtual bool showingFullScreen() const = 0;
};

class Advertising {
public:
    Advertising() = delete;
    // The installed service, or one that keeps the configuration and never loads anything.
    static AdService& Service();
    // Not owned; null goes back to the one that never loads.
    static void SetService(AdService* service);
};

}  // namespace engine
