/*
 * Simulates rewarded advertisements and a store review prompt with cards built from ordinary UI
 * objects in the active scene. Callers only queue work: initialisations, ad loads, review requests
 * and launches finish in LateStep, which steps the ads first and the reviews second. Each service
 * keeps a reference to its card's root object and treats an empty reference as "nothing on
 * screen". Two global pointers decide which service game code reaches, with inert fallbacks when
 * none is installed. The button handler type has to be registered, because clicks find it by name.
 */
#include "engine/platform/PlatformServices.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/ui/Ui.h"

namespace engine {

namespace {

// What a card's button does: the service's own code, reached through an ordinary click binding so
// that a tap, a click and an automation script's "click" all take the same road.
class PlatformOverlayAction : public Component {
public:
    std::function<void()> action;
    void Run() {
        if (action) action();
    }
    // The name "Run" has to match the string in AddButton's EventBinding, since the click reaches
    // this method by name and not through a pointer.
    static void Describe(TypeBuilder<PlatformOverlayAction>& t) { t.Op("Run", &PlatformOverlayAction::Run); }
};

// ---- Building a card out of UI elements ----

RectTransform* Place(GameObject& o, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size) {
    auto* r = o.AddComponent<RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return r;
}

GameObject& Child(Scene& scene, GameObject& parent, const std::string& name) {
    return *scene.CreateGameObject(name, &parent.transform());
}

Text* AddText(Scene& scene, GameObject& parent, const std::string& name, const std::string& text, int size,
              Vector2 position, Vector2 box, Color color = Color::white()) {
    GameObject& o = Child(scene, parent, name);
    Place(o, {0.5f, 0.5f}, {0.5f, 0.5f}, position, box);
    auto* t = o.AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = color;
    t->bestFit = true;
    // Lets a long text shrink to half its size but not below 10: a title of 72 may go down to 36,
    // a caption of 26 to 13.
    t->minFontSize = std::max(10, size / 2);
    // The label sits on top of its button, so it must not take the tap meant for the button
    // beneath.
    t->raycastTarget = false;
    return t;
}

void AddButton(Scene& scene, GameObject& parent, const std::string& name, const std::string& caption,
               Vector2 position, Vector2 size, std::function<void()> action) {
    GameObject& o = Child(scene, parent, name);
    Place(o, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto* image = o.AddComponent<Image>();
    image->sprite = "Button";
    image->type = Image::Type::Sliced;
    // The action is stored on the same object that the binding below targets. Component name,
    // method name and object must all agree, or the click finds nothing to run.
    o.AddComponent<PlatformOverlayAction>()->action = std::move(action);
    auto* button = o.AddComponent<Button>();
    button->onClick.push_back(EventBinding{&o, "PlatformOverlayAction", "Run", nullptr});
    // The caption box is 16 narrower and 8 lower than the button, leaving a margin inside the
    // frame: a 260 by 70 button gets a 244 by 62 caption.
    AddText(scene, o, name + "Text", caption, 26, {0, 0}, size - Vector2{16, 8}, Color{0.08f, 0.06f, 0.05f, 1});
}

// A canvas over everything, with a full-screen image that also takes every tap, so nothing under the
// card can be pressed through it.
GameObject& NewCard(Scene& scene, const std::string& name, int sortingOrder, Color shade) {
    GameObject& root = *scene.CreateGameObject(name);
    root.AddComponent<Canvas>()->sortingOrder = sortingOrder;
    root.AddComponent<CanvasScaler>();
    root.AddComponent<GraphicRaycaster>();
    GameObject& shadeObject = Child(scene, root, name + "Shade");
    // Anchors at opposite corners with zero extra size stretch the shade over the whole canvas,
    // whatever the resolution.
    Place(shadeObject, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    shadeObject.AddComponent<Image>()->color = shade;
    auto* blocker = shadeObject.AddComponent<Button>();
    // Both states get the same colour, so pressing the shade does not look like pressing a button.
    blocker->normalColor = blocker->pressedColor = Color::white();
    return root;
}

std::string Seconds(float s) {
    return std::to_string(static_cast<int>(std::ceil(std::max(0.0f, s))));
}

}  // namespace

// ---- The services ----

struct PlatformServices::Impl {
    class Ads;
    class Reviews;
    // Declared before the services because both keep a reference to it. Members are destroyed in
    // reverse order, so the options outlive them.
    PlatformServiceOptions options;
    std::unique_ptr<Ads> ads;
    std::unique_ptr<Reviews> reviews;
};

class HouseRewardedAd;

class PlatformServices::Impl::Ads : public AdService {
public:
    explicit Ads(const PlatformServiceOptions& o) : options_(o) {}
    ~Ads() override;

    void SetRequestConfiguration(const RequestConfiguration& c) override { configuration_ = c; }
    const RequestConfiguration& requestConfiguration() const override { return configuration_; }
    // The service counts as initialised at once, so LoadAd already works before onComplete has
    // run. Every non-empty callback is queued, also on repeated calls, and runs in the next Step.
    void Initialize(std::function<void()> onComplete) override {
        initialized_ = true;
        if (onComplete) pendingInit_.push_back(std::move(onComplete));
    }
    bool initialized() const override { return initialized_; }
    std::unique_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) override;
    bool showingFullScreen() const override { return card_.get() != nullptr; }

    void Forget(HouseRewardedAd* ad);
    void Open(HouseRewardedAd* ad);
    void Step(float dt);
    // Takes the card off the screen; a scene that is being unloaded takes its objects itself.
    void Close(bool destroyObjects = true);

    // Ads that exist now, not owned: callers hold them through unique_ptr. CreateRewardedAd adds
    // an entry and the ad's destructor removes it through Forget.
    std::vector<HouseRewardedAd*> live;

private:
    void ShowCountdown(GameObject& card);
    const PlatformServiceOptions& options_;
    RequestConfiguration configuration_;
    bool initialized_ = false;
    std::vector<std::function<void()>> pendingInit_;
    // The card on screen and the advertisement it stands for.
    Ref<GameObject> card_;
    // Null when no ad is showing, and also when the ad was destroyed while its card is still up.
    // The countdown then runs on, but there is nobody to reward.
    HouseRewardedAd* showing_ = nullptr;
    float watched_ = 0;
    bool earned_ = false;
};

class HouseRewardedAd : public RewardedAd {
public:
    HouseRewardedAd(PlatformServices::Impl::Ads& service, std::string unit) : service_(&service), unit_(std::move(unit)) {}
    ~HouseRewardedAd() override {
        if (service_) service_->Forget(this);
    }
    // Starts the load timer that Step advances. A call on a loaded ad changes nothing; a call
    // during a load starts the wait again from zero.
    void LoadAd(const AdRequest&) override {
        // An SDK that was never initialised loads nothing, and says nothing.
        if (!service_ || !service_->initialized() || loaded_) return;
        loading_ = true;
        loadTime_ = 0;
    }
    bool IsLoaded() const override { return loaded_; }
    void Show() override {
        if (!service_ || !loaded_) return;
        // One load pays for one showing: the flag is cleared before the card opens, and LoadAd is
        // needed before the next Show.
        loaded_ = false;
        service_->Open(this);
    }

    // Adds up frame time until loadSeconds is reached: with 1.5 seconds and frames of 0.5, the
    // third step completes the load.
    void Step(float dt, float loadSeconds) {
        if (!loading_) return;
        loadTime_ += dt;
        if (loadTime_ < loadSeconds) return;
        // The state changes before the callback runs, so onAdLoaded can call IsLoaded or Show
        // straight away and see a loaded ad.
        loading_ = false;
        loaded_ = true;
        if (onAdLoaded) onAdLoaded();
    }
    // Called when the service dies before the ad. From then on LoadAd and Show return early, and
    // the destructor no longer calls Forget.
    void Detach() { service_ = nullptr; }

private:
    PlatformServices::Impl::Ads* service_;
    std::string unit_;
    bool loading_ = false, loaded_ = false;
    float loadTime_ = 0;
};

// Defined down here because Detach needs the complete HouseRewardedAd type, which is only declared
// ahead of the Ads class.
PlatformServices::Impl::Ads::~Ads() {
    Close(false);
    for (HouseRewardedAd* ad : live) ad->Detach();
}

std::unique_ptr<RewardedAd> PlatformServices::Impl::Ads::CreateRewardedAd(const std::string& adUnitId) {
    auto ad = std::make_unique<HouseRewardedAd>(*this, adUnitId);
    live.push_back(ad.get());
    return ad;
}

void PlatformServices::Impl::Ads::Forget(HouseRewardedAd* ad) {
    std::erase(live, ad);
    if (showing_ == ad) showing_ = nullptr;
}

void PlatformServices::Impl::Ads::Open(HouseRewardedAd* ad) {
    Engine* engine = Engine::Current();
    Scene* scene = engine ? engine->activeScene() : nullptr;
    if (!scene) return;
    // Removes a card that is still up, so there is at most one ad card and card_ never loses track
    // of an older one.
    Close();
    // Order 1000 puts the ad above the review prompt, which uses 990, if both are open.
    GameObject& card = NewCard(*scene, kAdCard, 1000, Color{0.015f, 0.02f, 0.035f, 0.97f});
    AddText(*scene, card, "AdCardTitle", options_.productName, 72, {0, 150}, {1000, 110},
            Color{0.95f, 0.72f, 0.35f, 1});
    AddText(*scene, card, "AdCardTagline", options_.adTagline, 30, {0, 40}, {1000, 90},
            Color{0.85f, 0.85f, 0.9f, 1});
    // Created empty; ShowCountdown finds it by name and fills it in at the end, once watched_ and
    // earned_ have been reset.
    AddText(*scene, card, kAdCardCountdown, "", 28, {0, -80}, {900, 50}, Color{0.7f, 0.7f, 0.75f, 1});
    AddButton(*scene, card, kAdCardClose, "Close", {0, -200}, {260, 70}, [this] { Close(); });
    card_ = &card;
    showing_ = ad;
    watched_ = 0;
    earned_ = false;
    ShowCountdown(card);
}

// Clears the references immediately, so showingFullScreen() turns false in the same call. No
// callback is sent from here: the reward is reported by Step when the time is reached, not on
// closing.
void PlatformServices::Impl::Ads::Close(bool destroyObjects) {
    if (GameObject* card = card_.get(); card && destroyObjects) card->scene().Destroy(card);
    card_ = nullptr;
    showing_ = nullptr;
}

void PlatformServices::Impl::Ads::Step(float dt) {
    // Completions are reported on the frame after the call, never inside it.
    std::vector<std::function<void()>> done;
    // Takes the queue away before running it, so a callback that calls Initialize again adds to
    // the next frame's queue and does not alter the list being walked.
    done.swap(pendingInit_);
    for (auto& f : done) f();
    // Walks a copy because onAdLoaded may create another ad, which would grow live during the
    // loop. The new ad gets its first step on the next frame.
    for (HouseRewardedAd* ad : std::vector<HouseRewardedAd*>(live)) ad->Step(dt, options_.adLoadSeconds);

    GameObject* card = card_.get();
    if (!card) {
        card_ = nullptr;
        return;
    }
    // Checked before the time is added, so Escape on the very frame that would have completed the
    // countdown still earns nothing.
    if (Input::GetKeyDown("Escape")) {
        Close();
        return;
    }
    watched_ += dt;
    if (!earned_ && watched_ >= options_.adWatchSeconds) {
        // Set before the callback so that the reward is reported once per showing, although the
        // card stays up and later frames still pass the time limit.
        earned_ = true;
        if (showing_ && showing_->onUserEarnedReward) showing_->onUserEarnedReward();
    }
    ShowCountdown(*card);
}

// Looks the text up by name on every call and does nothing if it is gone. With 8 seconds to watch
// and 2.3 watched, 5.7 remain and the text says "Reward in 6 s".
void PlatformServices::Impl::Ads::ShowCountdown(GameObject& card) {
    if (GameObject* o = card.scene().Find(kAdCardCountdown))
        if (auto* t = o->GetComponent<Text>())
            t->text = earned_ ? "Reward earned: close to collect it"
                              : "Reward in " + Seconds(options_.adWatchSeconds - watched_) + " s";
}

// The review prompt.
class PlatformServices::Impl::Reviews : public ReviewService {
public:
    // The ration is copied once and counted down in memory, so a new service object starts with
    // the full number again.
    explicit Reviews(const PlatformServiceOptions& o) : options_(o), promptsLeft_(o.reviewPromptsPerRun) {}
    ~Reviews() override { Close(false); }

    // Only a front for the queues of Reviews. It holds a plain reference, so it must not be used
    // after the service is gone.
    class Manager : public ReviewManager {
    public:
        explicit Manager(Reviews& r) : reviews_(r) {}
        std::shared_ptr<const ReviewFlowRequest> RequestReviewFlow() override {
            auto op = std::make_shared<ReviewFlowRequest>();
            // The queue and the caller share the operation: Step fills it in while the caller
            // polls a const view, and a caller may drop its pointer early without harm.
            reviews_.requests_.push_back(op);
            return op;
        }
        std::shared_ptr<const ReviewFlowLaunch> LaunchReviewFlow(std::shared_ptr<ReviewInfo> info) override {
            auto op = std::make_shared<ReviewFlowLaunch>();
            // Only the presence of a ticket is kept; its number is not compared with anything.
            reviews_.launches_.push_back({op, info != nullptr});
            return op;
        }

    private:
        Reviews& reviews_;
    };

    std::unique_ptr<ReviewManager> CreateManager() override { return std::make_unique<Manager>(*this); }
    bool showingPrompt() const override { return prompt_.get() != nullptr; }

    // Finishes requests even while a prompt is up, but launches wait their turn: at most one
    // leaves the queue per frame, and none while a prompt is showing.
    void Step() {
        // Requests complete on the next frame: with a ticket when there is a store to rate in.
        for (auto& op : requests_) {
            op->isDone = true;
            if (options_.storeUrl.empty())
                op->error = ReviewErrorCode::StoreNotFound;
            else
                op->result = std::make_shared<ReviewInfo>(ReviewInfo{++tickets_});
        }
        requests_.clear();

        if (prompt_.get()) {
            // Closing only takes the prompt away. The launch behind it is marked done by the next
            // Step, the same path that a button press takes.
            if (Input::GetKeyDown("Escape")) Close();
            return;
        }
        prompt_ = nullptr;
        if (open_) {
            // The prompt went away (answered, or its scene was left): the launch is complete.
            open_->isDone = true;
            open_ = nullptr;
        }
        if (launches_.empty()) return;
        // Copies the entry out first, because the erase below would leave a reference to it
        // dangling.
        auto [op, withTicket] = launches_.front();
        launches_.erase(launches_.begin());
        // With a ration of 1, the first ticketed launch opens a prompt and leaves 0; a second one
        // ends here, done but unseen.
        if (!withTicket || promptsLeft_ <= 0) {
            // As the stores do, a launch beyond the ration completes without a prompt.
            op->isDone = true;
            return;
        }
        // The ration is spent only when a prompt really opened. Without an active scene the launch
        // completes and the count stays as it was.
        if (OpenPrompt()) {
            --promptsLeft_;
            open_ = op;
        } else {
            op->isDone = true;
        }
    }

    void Close(bool destroyObjects = true) {
        if (GameObject* p = prompt_.get(); p && destroyObjects) p->scene().Destroy(p);
        prompt_ = nullptr;
    }

private:
    bool OpenPrompt() {
        Engine* engine = Engine::Current();
        Scene* scene = engine ? engine->activeScene() : nullptr;
        if (!scene) return false;
        GameObject& card = NewCard(*scene, kReviewPrompt, 990, Color{0, 0, 0, 0.55f});
        GameObject& panel = Child(*scene, card, "ReviewPromptPanel");
        Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {640, 330});
        auto* image = panel.AddComponent<Image>();
        image->sprite = "Panel";
        image->type = Image::Type::Sliced;
        AddText(*scene, panel, "ReviewPromptTitle", "Enjoying " + options_.productName + "?", 36, {0, 100},
                {580, 60});
        AddText(*scene, panel, "ReviewPromptText", "A review in the store helps other players find the game.",
                24, {0, 20}, {580, 80}, Color{0.85f, 0.85f, 0.9f, 1});
        const std::string url = options_.storeUrl;
        // Both answers end in the same Close, so the launch completes identically and the caller
        // cannot tell which button was pressed.
        AddButton(*scene, panel, kReviewPromptYes, "Rate", {-140, -100}, {240, 66}, [this, url] {
            Application::OpenURL(url);
            Close();
        });
        AddButton(*scene, panel, kReviewPromptNo, "Not now", {140, -100}, {240, 66}, [this] { Close(); });
        prompt_ = &card;
        return true;
    }

    const PlatformServiceOptions& options_;
    int promptsLeft_;
    int tickets_ = 0;
    std::vector<std::shared_ptr<ReviewFlowRequest>> requests_;
    struct Launch {
        std::shared_ptr<ReviewFlowLaunch> op;
        bool withTicket;
    };
    std::vector<Launch> launches_;
    // The launch whose prompt is on screen, kept until Step sees that the prompt has gone.
    std::shared_ptr<ReviewFlowLaunch> open_;
    Ref<GameObject> prompt_;
};

// ---- The fallbacks and the system ----

namespace {

// Stands in when no service is installed: settings are remembered, but no ad ever becomes loaded
// and nothing is shown.
class NoAds : public AdService {
public:
    class Ad : public RewardedAd {
    public:
        void LoadAd(const AdRequest&) override {}
        bool IsLoaded() const override { return false; }
        void Show() override {}
    };
    void SetRequestConfiguration(const RequestConfiguration& c) override { configuration_ = c; }
    const RequestConfiguration& requestConfiguration() const override { return configuration_; }
    // The completion callback is dropped, not queued, as this class has no frame step to run it
    // from.
    void Initialize(std::function<void()>) override { initialized_ = true; }
    bool initialized() const override { return initialized_; }
    std::unique_ptr<RewardedAd> CreateRewardedAd(const std::string&) override { return std::make_unique<Ad>(); }
    bool showingFullScreen() const override { return false; }

private:
    RequestConfiguration configuration_;
    bool initialized_ = false;
};

// Answers are already done when returned, since nothing steps this class; code that polls isDone
// therefore moves on at its first look.
class NoStore : public ReviewService {
public:
    class Manager : public ReviewManager {
    public:
        std::shared_ptr<const ReviewFlowRequest> RequestReviewFlow() override {
            auto op = std::make_shared<ReviewFlowRequest>();
            op->isDone = true;
            op->error = ReviewErrorCode::StoreNotFound;
            return op;
        }
        std::shared_ptr<const ReviewFlowLaunch> LaunchReviewFlow(std::shared_ptr<ReviewInfo>) override {
            auto op = std::make_shared<ReviewFlowLaunch>();
            op->isDone = true;
            return op;
        }
    };
    std::unique_ptr<ReviewManager> CreateManager() override { return std::make_unique<Manager>(); }
    bool showingPrompt() const override { return false; }
};

// Neither pointer owns its service. Null selects the fallback.
AdService* gAds = nullptr;
ReviewService* gReview = nullptr;

}  // namespace

AdService& Advertising::Service() {
    // One object for the whole run, so a configuration set on it persists between calls, but it is
    // not handed to a service installed later.
    static NoAds fallback;
    return gAds ? *gAds : fallback;
}

void Advertising::SetService(AdService* service) {
    gAds = service;
}

ReviewService& Review::Service() {
    static NoStore fallback;
    return gReview ? *gReview : fallback;
}

void Review::SetService(ReviewService* service) {
    gReview = service;
}

PlatformServices::PlatformServices(PlatformServiceOptions options) : impl_(std::make_unique<Impl>()) {
    // The options must be in place before the services are built: Reviews reads its prompt ration
    // from them in its constructor.
    impl_->options = std::move(options);
    impl_->ads = std::make_unique<Impl::Ads>(impl_->options);
    impl_->reviews = std::make_unique<Impl::Reviews>(impl_->options);
    Advertising::SetService(impl_->ads.get());
    Review::SetService(impl_->reviews.get());
}

PlatformServices::~PlatformServices() {
    // Clears the global only if it still points at this object's service, so a replacement
    // installed in the meantime stays. This runs before impl_ is destroyed, so the pointer does
    // not dangle.
    if (gAds == impl_->ads.get()) Advertising::SetService(nullptr);
    if (gReview == impl_->reviews.get()) Review::SetService(nullptr);
}

AdService& PlatformServices::ads() {
    return *impl_->ads;
}

ReviewService& PlatformServices::review() {
    return *impl_->reviews;
}

void PlatformServices::LateStep(Scene&, float dt) {
    impl_->ads->Step(dt);
    impl_->reviews->Step();
}

// The scene's objects are about to go, the cards' with them.
void PlatformServices::OnSceneUnloading(Scene&) {
    impl_->ads->Close(false);
    // A launch whose prompt is dropped here stays pending until the next Step, which finds no
    // prompt and marks it done.
    impl_->reviews->Close(false);
}

PlatformServices& InstallPlatformServices(Engine& engine, PlatformServiceOptions options) {
    // Registers the handler type before the system can open a card, so its buttons resolve from
    // the first click. The engine owns the system; the caller gets a reference.
    RegisterPlatformTypes(engine.types());
    return *engine.AddSystem(std::make_unique<PlatformServices>(std::move(options)));
}

void RegisterPlatformTypes(TypeRegistry& registry) {
    RegisterUiTypes(registry);
    // Skips the type if it is already known, so calling this directly as well as through
    // InstallPlatformServices does not register it twice.
    if (!registry.Find("PlatformOverlayAction"))
        registry.Register<PlatformOverlayAction>("PlatformOverlayAction");
}

}  // namespace engine
