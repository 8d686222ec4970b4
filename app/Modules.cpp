#include "app/Modules.h"

#include <iostream>

#include "app/Identity.h"
#include "engine/animation/Animation.h"
#include "engine/automation/Script.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "game/core/Layers.h"
#include "engine/core/Registry.h"
#include "engine/level/Level.h"
#include "engine/level/Walking.h"
#include "engine/ui/UiScript.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/BakeCache.h"
#include "engine/render/Render.h"
#include "backends/desktop/Desktop.h"
#include "backends/openal/SoundDevice.h"
#include "engine/ui/Ui.h"
#include "game/GameTypes.h"
#include "game/ui/UiSprites.h"
#include "game/core/BuildSettings.h"

void RegisterModuleTypes(engine::TypeRegistry& r) {
    engine::RegisterPhysicsTypes(r);
    engine::RegisterNavigationTypes(r);
    engine::RegisterAnimationTypes(r);
    engine::RegisterAudioTypes(r);
    engine::RegisterRenderTypes(r);
    engine::RegisterUiTypes(r);
    engine::RegisterLevelTypes(r);
    engine::AddWalkingCommands();
    engine::AddUiScriptCommands();
    engine::RegisterPlatformTypes(r);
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
    RegisterModuleTypes(engine.types());
    engine::InstallPhysics(engine);
    // Navigation reads the physics colliders, so it comes after physics.
    engine::InstallNavigation(engine);
    // A chapter's navigation mesh is kept beside the baked light: built once, read on later starts.
    engine.GetSystem<engine::NavigationSystem>()->SetCacheFolder(engine::DefaultCacheFolder());
    engine::InstallAnimation(engine);
    if (!options.audioOut.empty()) {
        engine::InstallAudio(engine, engine::AudioBackendKind::File, options.audioOut);
    } else if (!options.headless) {
        std::unique_ptr<engine::AudioBackend> device = engine::OpenSoundDevice();
        if (!device) {
            const char* line = "duskhouse: no sound device: playing silently\n";
            if (options.notice) *options.notice += line;
            else std::cerr << line;
        }
        engine::InstallAudio(engine, std::move(device));
    } else {
        engine::InstallAudio(engine);
    }
    // Added before the UI so that the UI's step sees this frame's screen size.
    auto* follow = engine.AddSystem(std::make_unique<UiFollowsScreen>());
    engine::UiSystem& ui = engine::InstallUi(engine);
    follow->Follow(&ui);
    Pomby::RegisterUiSprites(ui.sprites());
    // Props on this layer never block the player's capsule.
    engine::Physics::IgnoreLayerCollision(Pomby::Layers::Player, Pomby::Layers::NotInteractWithPlayer);
    // Only a run with a window opens addresses on the desktop; headless runs record them.
    engine::Application::SetUrlOpener(options.headless ? nullptr : std::make_unique<engine::SpawnUrlOpener>());
    // No vendor's advertisement or store SDK on the desktop: the game's own card and review prompt.
    engine::PlatformServiceOptions platform;
    platform.productName = Pomby::BuildSettings::productName;
    platform.adTagline = "A lonely house. A night that does not end. Find the way out.";
    platform.storeUrl = Pomby::BuildSettings::storeUrl;
    engine::InstallPlatformServices(engine, platform);
}

namespace {

// The title, class and icon matter only to the window being opened; the icon is drawn by code and
// takes a good part of the start, so it is not drawn again for the session.
engine::DesktopOptions GameDesktop(const WindowOptions& options, bool opening = false) {
    engine::DesktopOptions desktop;
    if (opening) SetGameIdentity(desktop);
    desktop.fullscreen = options.fullscreen;
    desktop.screenshotFile = options.screenshotFile;
    desktop.screenshotFrame = options.screenshotFrame;
    desktop.maxFrames = options.maxFrames;
    return desktop;
}

// The UI's quads, drawn by the renderer over the picture.
void DrawUi(engine::Engine& engine, engine::DesktopOptions& desktop) {
    engine::UiSystem* ui = engine.GetSystem<engine::UiSystem>();
    desktop.ui = [ui]() -> const engine::UiDrawData* { return ui ? &ui->drawData() : nullptr; };
}

class DrawnFrames : public engine::ScriptFrames {
public:
    explicit DrawnFrames(std::unique_ptr<engine::DesktopSession> session) : session_(std::move(session)) {}
    void Advance(engine::Engine& engine, float dt) override {
        session_->Frame(dt);
        if (session_->closed()) engine.Quit();
    }
    bool Screenshot(engine::Engine& engine, float dt, const std::string& file, std::string* error) override {
        bool ok = session_->Frame(dt, file, error);
        if (session_->closed()) engine.Quit();
        return ok;
    }

private:
    std::unique_ptr<engine::DesktopSession> session_;
};

}  // namespace

bool StartGameVideo(std::string* error) {
    engine::DesktopOptions desktop;
    desktop.title = kGameTitle;
    desktop.className = kGameClass;
    return engine::DesktopWindow::StartVideo(desktop, error);
}

std::unique_ptr<engine::DesktopWindow> OpenGameWindow(const WindowOptions& options, std::string* error) {
    return engine::DesktopWindow::Open(GameDesktop(options, true), error);
}

int RunWindowed(engine::Engine& engine, std::unique_ptr<engine::DesktopWindow> window, const WindowOptions& options) {
    engine::DesktopOptions desktop = GameDesktop(options);
    DrawUi(engine, desktop);
    return engine::RunDesktop(engine, desktop, std::move(window));
}

std::unique_ptr<engine::ScriptFrames> WindowFrames(engine::Engine& engine, std::unique_ptr<engine::DesktopWindow> window,
                                                   const WindowOptions& options, std::string* error) {
    engine::DesktopOptions desktop = GameDesktop(options);
    DrawUi(engine, desktop);
    auto session = engine::DesktopSession::Start(engine, std::move(window), desktop, error);
    if (!session) return nullptr;
    return std::make_unique<DrawnFrames>(std::move(session));
}
