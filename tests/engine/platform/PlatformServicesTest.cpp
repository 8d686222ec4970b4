// The desktop's own advertisement and review services: the rewarded card's load delay, the reward for
// watching to the end and none for closing early, the review prompt's ticket, ration and store
// address.

#include "engine/platform/PlatformServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/ui/Ui.h"

namespace {

using namespace engine;

// Seconds per simulated frame. With the options below, the one-second load takes about 10 frames
// and the three-second watch about 30; the tests step past these limits by at least a frame so
// that float rounding cannot decide the result.
constexpr float kFrame = 0.1f;

class PlatformServicesTest : public ::testing::Test {
protected:
    PlatformServicesTest() {
        Application::Reset();
        RegisterUiTypes(engine_.types());
        PlatformServiceOptions o;
        o.productName = "Duskhouse";
        o.adTagline = "A house.";
        o.storeUrl = "https://store.example/duskhouse";
        // Short delays of the test's own, which the frame counts in the tests are computed from.
        o.adLoadSeconds = 1.0f;
        o.adWatchSeconds = 3.0f;
        services_ = &InstallPlatformServices(engine_, o);
        engine_.NewEmptyScene();
        engine_.StartScene();
    }
    ~PlatformServicesTest() override { Application::Reset(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The frame runs before BeginFrame, so a key pressed just before this call is still
            // pending when the engine processes the first frame.
            engine_.Frame(kFrame);
            engine_.input().BeginFrame();
        }
    }
    void Press(const char* key) {
        engine_.input().PressKey(key);
        Frames(1);
        engine_.input().ReleaseKey(key);
    }
    GameObject* Find(const char* name) { return engine_.activeScene()->Find(name); }
    void Click(const char* name) {
        GameObject* o = Find(name);
        // A failed ASSERT returns from this helper, not from the calling test, but it does prevent
        // the null dereference below.
        ASSERT_NE(o, nullptr) << name;
        o->GetComponent<Button>()->Click();
    }

    // A loaded advertisement whose events are counted.
    std::unique_ptr<RewardedAd> LoadedAd() {
        auto ad = Advertising::Service().CreateRewardedAd("unit");
        // The callbacks count into the fixture, so the totals run on across several advertisements
        // in one test.
        ad->onAdLoaded = [this] { ++loads; };
        ad->onUserEarnedReward = [this] { ++rewards; };
        // Initialisation has to come before LoadAd: a load requested earlier does not complete.
        Advertising::Service().Initialize(nullptr);
        ad->LoadAd({});
        // 11 frames are 1.1 seconds, just past the load delay of 1.0.
        Frames(11);
        return ad;
    }

    Engine engine_{EngineConfig{}};
    PlatformServices* services_ = nullptr;
    int loads = 0, rewards = 0;
};

TEST_F(PlatformServicesTest, TheServicesAreTheOnesHandedOutWhileTheyLive) {
    EXPECT_EQ(&Advertising::Service(), &services_->ads());
    EXPECT_EQ(&Review::Service(), &services_->review());
    RequestConfiguration c;
    c.maxAdContentRating = MaxAdContentRating::PG;
    c.testDeviceIds = {"device"};
    Advertising::Service().SetRequestConfiguration(c);
    EXPECT_EQ(services_->ads().requestConfiguration().maxAdContentRating, MaxAdContentRating::PG);
    EXPECT_EQ(services_->ads().requestConfiguration().testDeviceIds.size(), 1u);
}

TEST_F(PlatformServicesTest, AnAdvertisementLoadsAfterItsDelayOnlyOnceTheServiceIsInitialised) {
    auto ad = Advertising::Service().CreateRewardedAd("unit");
    ad->onAdLoaded = [this] { ++loads; };
    ad->LoadAd({});
    // 20 frames are twice the load delay, so a missing load cannot be blamed on time.
    Frames(20);
    EXPECT_FALSE(ad->IsLoaded()) << "never initialised";
    bool ready = false;
    Advertising::Service().Initialize([&] { ready = true; });
    EXPECT_FALSE(ready) << "completion comes on a later frame";
    // The earlier request was lost, so the advertisement has to be asked for again once the
    // service is initialised.
    ad->LoadAd({});
    Frames(5);
    EXPECT_TRUE(ready);
    EXPECT_FALSE(ad->IsLoaded());
    // 5 frames gave 0.5 seconds and these bring it to 1.1, so the load falls between the two
    // checks.
    Frames(6);
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_EQ(loads, 1);
}

TEST_F(PlatformServicesTest, WatchingTheCardToTheEndEarnsTheRewardOnceAndUsesTheAdvertisementUp) {
    auto ad = LoadedAd();
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    EXPECT_TRUE(Advertising::Service().showingFullScreen());
    ASSERT_NE(Find(PlatformServices::kAdCard), nullptr);
    // Showing uses up the loaded state at once, not when the card closes.
    EXPECT_FALSE(ad->IsLoaded());
    Frames(25);
    EXPECT_EQ(rewards, 0) << "2.5 of 3 seconds watched";
    // This makes 35 frames, or 3.5 seconds, past the watch time of 3.
    Frames(10);
    EXPECT_EQ(rewards, 1);
    EXPECT_NE(Find(PlatformServices::kAdCardCountdown)->GetComponent<Text>()->text.find("Reward earned"),
              std::string::npos);
    Frames(30);
    EXPECT_EQ(rewards, 1) << "one reward per showing";
    // Earning the reward does not close the card; it stays up until it is closed.
    Click(PlatformServices::kAdCardClose);
    Frames(1);
    EXPECT_FALSE(Advertising::Service().showingFullScreen());
    EXPECT_EQ(Find(PlatformServices::kAdCard), nullptr);
    ad->Show();
    EXPECT_FALSE(Advertising::Service().showingFullScreen()) << "a shown advertisement needs a new load";
}

TEST_F(PlatformServicesTest, ClosingTheCardEarlyEarnsNothing) {
    // Both ways of closing have to behave alike. The reward counter is not reset between the
    // passes, so a reward in either one shows up.
    for (bool byKey : {false, true}) {
        auto ad = LoadedAd();
        ad->Show();
        Frames(10);
        if (byKey)
            Press("Escape");
        else
            Click(PlatformServices::kAdCardClose);
        // Another 4 seconds pass, longer than the whole watch time, so a countdown that kept
        // running behind the closed card would be caught.
        Frames(40);
        EXPECT_FALSE(Advertising::Service().showingFullScreen());
        EXPECT_EQ(rewards, 0) << (byKey ? "Esc" : "close button");
    }
}

TEST_F(PlatformServicesTest, TheCardTakesEveryTapOverTheScreen) {
    UiSystem& ui = InstallUi(engine_);
    // A button of the scene under the middle of the screen.
    Scene& scene = *engine_.activeScene();
    GameObject* canvas = scene.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    GameObject* under = scene.CreateGameObject("Under", &canvas->transform());
    under->AddComponent<RectTransform>()->sizeDelta = {400, 400};
    under->AddComponent<Image>();
    auto* underButton = under->AddComponent<Button>();
    const Vector2 middle = ui.screenSize() * 0.5f;
    // Shows first that the button does receive the tap without a card; otherwise the later check
    // would prove nothing.
    ASSERT_EQ(ui.HitTest(scene, middle), underButton);

    auto ad = LoadedAd();
    ad->Show();
    Frames(1);
    Selectable* hit = ui.HitTest(scene, middle);
    ASSERT_NE(hit, nullptr);
    EXPECT_NE(hit, underButton);
    EXPECT_EQ(hit->gameObject().name, "AdCardShade");
}

TEST_F(PlatformServicesTest, LeavingTheSceneEndsTheCardWithoutReward) {
    auto ad = LoadedAd();
    ad->Show();
    Frames(5);
    // Replacing the scene while the card is up, after 0.5 of 3 seconds, has to end the showing as
    // well.
    engine_.NewEmptyScene("next");
    engine_.StartScene();
    // 5 seconds in the new scene would be enough to earn the reward if the countdown had survived
    // the change.
    Frames(50);
    EXPECT_FALSE(Advertising::Service().showingFullScreen());
    EXPECT_EQ(rewards, 0);
}

TEST_F(PlatformServicesTest, AReviewPromptOpensTheStoreOnYesAndIsShownOnceARun) {
    auto manager = Review::Service().CreateManager();
    auto request = manager->RequestReviewFlow();
    // The request finishes on a later frame, so callers have to poll isDone instead of reading
    // result straight away.
    EXPECT_FALSE(request->isDone);
    Frames(1);
    ASSERT_TRUE(request->isDone);
    ASSERT_EQ(request->error, ReviewErrorCode::NoError);
    ASSERT_NE(request->result, nullptr);
    // The result of the request is the ticket that the launch takes, so a request has to succeed
    // before a prompt can be launched.
    auto launch = manager->LaunchReviewFlow(request->result);
    Frames(1);
    EXPECT_TRUE(Review::Service().showingPrompt());
    Frames(20);
    EXPECT_FALSE(launch->isDone) << "the prompt waits for the player";
    Click(PlatformServices::kReviewPromptYes);
    Frames(2);
    EXPECT_TRUE(launch->isDone);
    EXPECT_FALSE(Review::Service().showingPrompt());
    // One address is recorded by Application. No opener is installed, so the test starts no
    // browser.
    ASSERT_EQ(Application::requestedUrls().size(), 1u);
    EXPECT_EQ(Application::requestedUrls()[0], "https://store.example/duskhouse");

    // The ration is spent: the next launch completes without a prompt, as the stores' do.
    auto again = manager->RequestReviewFlow();
    Frames(1);
    auto second = manager->LaunchReviewFlow(again->result);
    Frames(1);
    EXPECT_TRUE(second->isDone);
    EXPECT_FALSE(Review::Service().showingPrompt());
    EXPECT_EQ(Application::requestedUrls().size(), 1u);
}

TEST_F(PlatformServicesTest, NotNowAndEscCloseThePromptWithoutOpeningAnything) {
    PlatformServiceOptions o;
    o.storeUrl = "https://store.example/duskhouse";
    // The loop shows one prompt per pass, and the default ration of one would be spent after the
    // first.
    o.reviewPromptsPerRun = 2;
    Engine engine{EngineConfig{}};
    RegisterUiTypes(engine.types());
    // Installing on a second engine makes its services the current ones, so Review::Service()
    // below drives the prompt in this engine's scene and not in the fixture's.
    InstallPlatformServices(engine, o);
    engine.NewEmptyScene();
    engine.StartScene();
    auto frame = [&] {
        engine.Frame(kFrame);
        engine.input().BeginFrame();
    };
    for (bool byKey : {false, true}) {
        auto manager = Review::Service().CreateManager();
        auto request = manager->RequestReviewFlow();
        frame();
        auto launch = manager->LaunchReviewFlow(request->result);
        frame();
        ASSERT_TRUE(Review::Service().showingPrompt());
        if (byKey) {
            engine.input().PressKey("Escape");
            frame();
        } else {
            // The click happens between frames, whereas the key press needs a frame of its own to
            // be seen; the two frames below then let either one take effect.
            engine.activeScene()->Find(PlatformServices::kReviewPromptNo)->GetComponent<Button>()->Click();
        }
        frame();
        frame();
        EXPECT_TRUE(launch->isDone);
        EXPECT_FALSE(Review::Service().showingPrompt());
    }
    EXPECT_TRUE(Application::requestedUrls().empty());
}

TEST_F(PlatformServicesTest, WithoutAStoreAddressTheRequestFails) {
    PlatformServiceOptions o;  // no store
    Engine engine{EngineConfig{}};
    RegisterUiTypes(engine.types());
    InstallPlatformServices(engine, o);
    engine.NewEmptyScene();
    engine.StartScene();
    auto request = Review::Service().CreateManager()->RequestReviewFlow();
    engine.Frame(kFrame);
    EXPECT_TRUE(request->isDone);
    // A failed request is still marked done, with the error set and no ticket, so callers have to
    // look at error before using result.
    EXPECT_EQ(request->error, ReviewErrorCode::StoreNotFound);
    EXPECT_EQ(request->result, nullptr);
}

}  // namespace
