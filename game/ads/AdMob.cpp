/*
 * Turns the stored age and consent answers into a request configuration and takes one rewarded
 * advertisement from load to payout. AdMobReward creates the advertisement in Start, its events
 * raise flags, and Update turns those flags into a battery and a fresh load, or into a message
 * that shows the watch button. Configuration comes before initialisation and the first load, and
 * all three wait until the rating and the npa answer are both stored.
 */
#include "game/ads/AdMob.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Ui.h"
#include "game/core/BuildSettings.h"
#include "game/core/Keys.h"

namespace Pomby {

using engine::PlayerPrefs;

engine::RequestConfiguration AdRequestConfiguration() {
    engine::RequestConfiguration c;
    c.testDeviceIds = {BuildSettings::adTestDeviceId};
    c.tagForChildDirectedTreatment = engine::AdTag::Unspecified;

    const std::string rating = PlayerPrefs::GetString(PrefKeys::skevan_max_ad_content_rating);
    using R = engine::MaxAdContentRating;
    // The match is exact, so any other text, "pg" in lower case included, ends up as Unspecified.
    c.maxAdContentRating = rating == "G"    ? R::G
                           : rating == "PG" ? R::PG
                           : rating == "T"  ? R::T
                           : rating == "MA" ? R::MA
                                            : R::Unspecified;

    const int underAge = PlayerPrefs::GetInt(PrefKeys::skevan_tag_for_under_age_of_consent);
    const int npa = PlayerPrefs::GetInt(PrefKeys::skevan_npa);
    // A stored 1 wins outright. At 0 the npa answer decides: npa 1 still gives True, any other npa
    // gives False. Other values leave the tag unspecified.
    if (underAge == 1)
        c.tagForUnderAgeOfConsent = engine::AdTag::True;
    else if (underAge == 0)
        c.tagForUnderAgeOfConsent = npa == 1 ? engine::AdTag::True : engine::AdTag::False;
    else
        c.tagForUnderAgeOfConsent = engine::AdTag::Unspecified;
    return c;
}

namespace {

void Configure() {
    engine::Advertising::Service().SetRequestConfiguration(AdRequestConfiguration());
}

// Tests that the keys exist, not what they hold, because an npa of 0 is an answer too. Age stores
// the rating first, so a rating without npa means the consent question is still open.
bool GateAnswered() {
    return PlayerPrefs::HasKey(PrefKeys::skevan_max_ad_content_rating) && PlayerPrefs::HasKey(PrefKeys::skevan_npa);
}

}  // namespace

void AdMobRun::hiddeBanner() {
    if (banner) banner->Hide();
}

void AdMobRun::ConfigurateAds() {
    Configure();
}

void AdMobRun::Describe(engine::TypeBuilder<AdMobRun>& t) {
    t.Op("hiddeBanner", &AdMobRun::hiddeBanner);
    t.Op("ConfigurateAds", &AdMobRun::ConfigurateAds);
}

void AdMobReward::Start() {
    engine::AdService& ads = engine::Advertising::Service();
    rewardBasedVideo = ads.CreateRewardedAd(BuildSettings::rewardedAdUnitId);
    // Both handlers are attached before the first load is requested, so that no event can pass
    // unheard.
    rewardBasedVideo->onUserEarnedReward = [this] { HandleUserEarnedReward(); };
    rewardBasedVideo->onAdLoaded = [this] { HandleRewardedAdLoaded(); };
    // Nothing is configured or asked for before the age and consent questions are answered.
    if (!GateAnswered()) return;
    ConfigurateAds();
    ads.Initialize([] {});
    RequestRewardBasedVideo();
}

void AdMobReward::OnDestroy() {
    // The advertisement goes with the menu; its events must not reach a component that is gone.
    rewardBasedVideo.reset();
}

void AdMobReward::RequestRewardBasedVideo() {
    if (rewardBasedVideo) rewardBasedVideo->LoadAd(engine::AdRequest{});
}

void AdMobReward::ShowRewardedAd() {
    if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) rewardBasedVideo->Show();
}

void AdMobReward::ConfigurateAds() {
    Configure();
}

void AdMobReward::HandleUserEarnedReward() {
    rewarded = true;
}

void AdMobReward::HandleRewardedAdLoaded() {
    loaded = true;
    showingWatchAd = false;
}

void AdMobReward::Update() {
    if (rewarded) {
        // A stored 2 becomes 3 and is saved before the label is looked up, so a scene without the
        // label still keeps the battery.
        const int count = PlayerPrefs::GetInt(PrefKeys::skevan_has_batteries) + 1;
        PlayerPrefs::SetInt(PrefKeys::skevan_has_batteries, count);
        if (engine::GameObject* o = scene().Find("batteryUICountText"))
            if (auto* text = o->GetComponent<engine::Text>()) text->text = std::to_string(count);
        rewarded = false;
        RequestRewardBasedVideo();
        return;
    }
    // showingWatchAd holds this to one message per load; the loaded handler clears it when the
    // next advertisement arrives.
    if (loaded && !showingWatchAd) {
        showingWatchAd = true;
        if (engine::GameObject* hub = scene().FindWithTag(kInternal)) hub->SendMessage("ShowWatchAdButton");
    }
}

void AdMobReward::Describe(engine::TypeBuilder<AdMobReward>& t) {
    t.Op("ShowRewardedAd", &AdMobReward::ShowRewardedAd);
    t.Op("ConfigurateAds", &AdMobReward::ConfigurateAds);
    t.Op("HandleUserEarnedReward", &AdMobReward::HandleUserEarnedReward);
    t.Op("HandleRewardedAdLoaded", &AdMobReward::HandleRewardedAdLoaded);
}

}  // namespace Pomby
