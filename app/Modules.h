#pragma once
// The one place that knows every engine and game module: registers their types and installs their
// systems.

#include <string>

#include <memory>

namespace engine {
class DesktopWindow;
class Engine;
class ScriptFrames;
class TypeRegistry;
}  // namespace engine

struct ModuleOptions {
    bool headless = false;
    std::string audioOut;  // mix what would be heard into this WAV file
};

// Every engine and game component type, into one registry.
void RegisterModuleTypes(engine::TypeRegistry& registry);
// Registers every type into the engine's registry and installs the systems.
void InstallModules(engine::Engine& engine, const ModuleOptions& options);
struct WindowOptions {
    bool fullscreen = false;
    std::string screenshotFile;  // write frame screenshotFrame as a PNG, then exit
    long screenshotFrame = -1;
    long maxFrames = -1;
};

// The game's window (its title, class name and icon), opened before the modules so that a display
// that does not answer is the one error. Null with one line in `error`.
std::unique_ptr<engine::DesktopWindow> OpenGameWindow(const WindowOptions& options, std::string* error);
// Runs the main loop in the window until the player quits; returns the exit code.
int RunWindowed(engine::Engine& engine, std::unique_ptr<engine::DesktopWindow> window, const WindowOptions& options);
// Frames for an automation script that are drawn and shown in the window. Null with one line in
// `error` when the renderer cannot start.
std::unique_ptr<engine::ScriptFrames> WindowFrames(engine::Engine& engine, std::unique_ptr<engine::DesktopWindow> window,
                                                   const WindowOptions& options, std::string* error);
