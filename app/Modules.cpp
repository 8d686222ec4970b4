#include "app/Modules.h"

#include <iostream>

#include "engine/animation/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Registry.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Ui.h"
#include "game/text/TextTypes.h"

void RegisterModuleTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::Global();
    engine::RegisterPhysicsTypes(r);
    engine::RegisterNavigationTypes(r);
    engine::RegisterAnimationTypes(r);
    engine::RegisterAudioTypes(r);
    engine::RegisterUiTypes(r);
    RegisterTextTypes(r);
}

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
    engine::InstallUi(engine);
    // Props on this layer never block the player's capsule.
    engine::Physics::IgnoreLayerCollision(engine::Layers::Player, engine::Layers::NotInteractWithPlayer);
}

int RunWindowed(engine::Engine& /*engine*/) {
    std::cerr << "duskhouse: this build has no window backend; run with --headless\n";
    return 2;
}
