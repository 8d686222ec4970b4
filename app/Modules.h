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
struct WindowOptions {
    bool fullscreen = false;
    std::string screenshotFile;  // write frame screenshotFrame as a PNG, then exit
    long screenshotFrame = -1;
    long maxFrames = -1;
};

// Runs the main loop in a desktop window until the player quits; returns the exit code.
int RunWindowed(engine::Engine& engine, const WindowOptions& options);
