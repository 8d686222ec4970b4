#include "app/Modules.h"

#include <iostream>

#include "app/Identity.h"
#include "engine/animation/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Registry.h"
#include "engine/level/Level.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/render/Render.h"
#include "backends/desktop/Desktop.h"
#include "engine/ui/Ui.h"
#include "game/GameTypes.h"

void RegisterModuleTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::Global();
    engine::RegisterPhysicsTypes(r);
    engine::RegisterNavigationTypes(r);
    engine::RegisterAnimationTypes(r);
    engine::RegisterAudioTypes(r);
    engine::RegisterRenderTypes(r);
    engine::RegisterUiTypes(r);
    engine::RegisterLevelTypes(r);
    Pomby::RegisterGameTypes(r);
}

namespace {

// The UI lays itself out on the game's render resolution, which the settings may change at run time.
class UiFollowsScreen : public engine::EngineSystem {
public:
    void Follow(engine::UiSystem* ui) { ui_ = ui; }
    void OnSceneLoaded(engine::Scene&) override { Apply(); }
    void AnimationStep(engine::Scene&, float) override { Apply(); }

private:
    void Apply() {
        if (ui_) ui_->SetScreenSize(engine::Screen::width(), engine::Screen::height());
    }
    engine::UiSystem* ui_ = nullptr;
};

}  // namespace

void InstallModules(engine::Engine& engine, const ModuleOptions& options) {
    engine::InstallPhysics(engine);
    // Navigation reads the physics colliders, so it comes after physics.
    engine::InstallNavigation(engine);
    engine::InstallAnimation(engine);
    engine::AudioBackendKind audio = engine::AudioBackendKind::Null;
    if (!options.audioOut.empty())
        audio = engine::AudioBackendKind::File;
    else if (!options.headless)
        audio = engine::AudioBackendKind::OpenAL;
    engine::InstallAudio(engine, audio, options.audioOut);
    // Added before the UI so that the UI's step sees this frame's screen size.
    auto* follow = engine.AddSystem(std::make_unique<UiFollowsScreen>());
    follow->Follow(&engine::InstallUi(engine));
    // Props on this layer never block the player's capsule.
    engine::Physics::IgnoreLayerCollision(engine::Layers::Player, engine::Layers::NotInteractWithPlayer);
    // Only a run with a window opens addresses on the desktop; headless runs record them.
    engine::Application::SetUrlOpener(options.headless ? nullptr : std::make_unique<engine::SpawnUrlOpener>());
}

int RunWindowed(engine::Engine& engine, const WindowOptions& options) {
    engine::DesktopOptions desktop;
    SetGameIdentity(desktop);
    desktop.fullscreen = options.fullscreen;
    desktop.screenshotFile = options.screenshotFile;
    desktop.screenshotFrame = options.screenshotFrame;
    desktop.maxFrames = options.maxFrames;
    engine::UiSystem* ui = engine.GetSystem<engine::UiSystem>();
    desktop.ui = [ui]() -> const engine::UiDrawData* { return ui ? &ui->drawData() : nullptr; };
    return engine::RunDesktop(engine, desktop);
}
