#pragma once
// The one place that knows every engine and game module: registers their types and installs their
// systems.

namespace engine {
class Engine;
}

void RegisterModuleTypes();
void InstallModules(engine::Engine& engine, bool headless);
// Runs the main loop in a desktop window until the player quits; returns the exit code.
int RunWindowed(engine::Engine& engine);
