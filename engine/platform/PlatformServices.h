#pragma once
// Our own advertisement and review services, for builds without a vendor's SDK (the desktop, tests,
// headless runs). They are honest about what they are:
//   - the rewarded "advertisement" is a full-screen card for this game with a countdown. Watching
//     it to the end earns the reward; closing it early earns nothing. Loading takes a short while,
//     as a real one would.
//   - the review prompt is a small dialog whose yes opens the store address through the address
//     opener. Like the stores' own prompts it is rationed: at most once a run of the program.
// Nothing is downloaded. The cards are drawn with the UI toolkit on a canvas of their own, above
// everything else in the active scene; their objects go away with the card (or the scene).

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/platform/Advertising.h"
#include "engine/platform/Review.h"

namespace engine {

struct PlatformServiceOptions {
    std::string productName;  // the card's and the prompt's title
    std::string adTagline;    // the card's line under the title
    std::string storeUrl;     // what the prompt's yes opens; empty: the store is not there
    float adLoadSeconds = 1.5f;
    float adWatchSeconds = 8.0f;
    int reviewPromptsPerRun = 1;
};

class PlatformServices : public EngineSystem {
public:
    explicit PlatformServices(PlatformServiceOptions options);
    ~PlatformServices() override;

    AdService& ads();
    ReviewService& review();

    // Loads, countdowns and the cards' keys (Esc closes a card) on the main loop, after Update.
    void LateStep(Scene& scene, float dt) override;
    void OnSceneUnloading(Scene& scene) override;

    // The objects of what is on screen now, for tests and scripts: "AdCard", "ReviewPrompt".
    static constexpr const char* kAdCard = "AdCard";
    static constexpr const char* kAdCardClose = "AdCardClose";
    static constexpr const char* kAdCardCountdown = "AdCardCountdown";
    static constexpr const char* kReviewPrompt = "ReviewPrompt";
    static constexpr const char* kReviewPromptYes = "ReviewPromptYes";
    static constexpr const char* kReviewPromptNo = "ReviewPromptNo";

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Adds the services to the engine and makes them the ones Advertising and Review hand out while
// they live.
PlatformServices& InstallPlatformServices(Engine& engine, PlatformServiceOptions options);
// The card buttons' handler type.
void RegisterPlatformTypes(TypeRegistry& registry);

}  // namespace engine
