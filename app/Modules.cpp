#include "app/Modules.h"

#include <iostream>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

void RegisterModuleTypes() {}

void InstallModules(engine::Engine& /*engine*/, bool /*headless*/) {}

int RunWindowed(engine::Engine& /*engine*/) {
    std::cerr << "duskhouse: this build has no window backend; run with --headless\n";
    return 2;
}
