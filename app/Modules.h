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
    // Given: a missing sound device is told here, for the caller to print once the window is open
    // (a window that cannot open is then the one error).
    std::string* notice = nullptr;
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

// Starts the display system for the game's window, before the program starts other threads: it
// may start another process. Same errors as OpenGameWindow.
bool StartGameVideo(std::string* error);
// The game's window (its title, class name and icon); a display that does not answer is the one
// error. Null with one line in `error`.
std::unique_ptr<engine::DesktopWindow> OpenGameWindow(const WindowOptions& options, std::string* error);
// Runs the main loop in the window until the player quits; returns the exit code.
int RunWindowed(engine::Engine& engine, std::unique_ptr<engine::DesktopWindow> window, const WindowOptions& options);
// Frames for an automation script that are drawn and shown in the window. Null with one line in
// `error` when the renderer cannot start.
std::unique_ptr<engine::ScriptFrames> WindowFrames(engine::Engine& engine, std::unique_ptr<engine::DesktopWindow> window,
                                                   const WindowOptions& options, std::string* error);
