#pragma once
// The one place that knows every engine and game module: registers their types and installs their
// systems.

#include <string>

namespace engine {
class Engine;
}

struct ModuleOptions {
    bool headless = false;
    std::string audioOut;  // mix what would be heard into this WAV file
};

void RegisterModuleTypes();
void InstallModules(engine::Engine& engine, const ModuleOptions& options);
// Runs the main loop in a desktop window until the player quits; returns the exit code.
int RunWindowed(engine::Engine& engine);
