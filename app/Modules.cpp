#include "app/Modules.h"

#include <iostream>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Registry.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"

void RegisterModuleTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::Global();
    engine::RegisterPhysicsTypes(r);
    engine::RegisterNavigationTypes(r);
}

void InstallModules(engine::Engine& engine, bool /*headless*/) {
    engine::InstallPhysics(engine);
    // Navigation reads the physics colliders, so it comes after physics.
    engine::InstallNavigation(engine);
    // Props on this layer never block the player's capsule.
    engine::Physics::IgnoreLayerCollision(engine::Layers::Player, engine::Layers::NotInteractWithPlayer);
}

int RunWindowed(engine::Engine& /*engine*/) {
    std::cerr << "duskhouse: this build has no window backend; run with --headless\n";
    return 2;
}
