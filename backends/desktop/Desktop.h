#pragma once
// The desktop backend: an SDL2 window with an OpenGL 3.3 renderer. Only the application's start-up
// code includes this header; game code never does. No SDL or GL types appear here.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/BakeCache.h"
#include "engine/render/StaticWorld.h"
#include "engine/render/TextureImage.h"
#include "engine/ui/UiDrawData.h"

namespace engine {

// How a scene's static geometry gets its baked light.
enum class LightBaking {
    Off,           // never: static geometry takes every light per pixel
    InBackground,  // from the cache, else baked on other threads while the game goes on
    Wait,          // the same, but the first frame waits for it (tools, benchmarks, screenshots)
};

struct DesktopOptions {
    std::string title;
    // X11 WM_CLASS and Wayland app id: desktops match it to the launcher entry of the same name.
    std::string className;
    TextureImage icon;  // shown by the window manager; empty: none
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool hidden = false;         // no visible window (tests, benchmarks)
    std::string screenshotFile;  // with screenshotFrame: write that frame as PNG, then stop
    long screenshotFrame = -1;
    long maxFrames = -1;              // stop after this many frames (< 0: run until quit)
    std::filesystem::path shaderDir;  // empty: <dataRoot>/data/shaders
    LightBaking lightBaking = LightBaking::InBackground;
    std::filesystem::path bakeCache = DefaultCacheFolder();  // empty: baked light is not kept
    // The UI toolkit's quads for this frame, drawn over the 3D picture; may return null.
    std::function<const UiDrawData*()> ui;
};

// Draws the active scene: the engine calls Draw as the last step of every frame. Needs the window's
// GL context; Shutdown releases the GL objects while the context is still alive.
class RenderSystem : public EngineSystem {
public:
    struct Stats {
        int objectsDrawn = 0;  // moving objects (and static ones not merged)
        int objectsCulled = 0;
        int cellsDrawn = 0;  // cells of merged static geometry
        int cellsCulled = 0;
        int drawCalls = 0;
        int lights = 0;
        int particles = 0;
        int uiQuads = 0;
        bool baked = false;  // the static geometry has its baked light
    };

    explicit RenderSystem(const std::filesystem::path& shaderDir);
    ~RenderSystem() override;

    void SetWindowSize(int width, int height);
    // Off until set; applies from the next scene the renderer meets. `cacheFolder` empty: bakes are
    // kept in memory only.
    void SetLightBaking(LightBaking mode, const std::filesystem::path& cacheFolder = {});
    // True while a bake for the scene is running.
    bool bakePending() const;
    // Waits for a running bake and puts its light in the picture.
    void FinishBake();
    // The scene's merged static geometry, as drawn.
    const StaticWorld& staticWorld() const;
    void SetUiSource(std::function<const UiDrawData*()> source);
    void Draw(Scene& scene) override;
    void OnSceneLoaded(Scene& scene) override;
    void OnSceneUnloading(Scene& scene) override;
    void Shutdown();

    // Size of the 3D picture of the last frame: the screen resolution times the render scale.
    int renderWidth() const;
    int renderHeight() const;
    const Stats& stats() const;
    // The window's pixels of the frame just drawn (before it is shown), rows from the top.
    TextureImage ReadPixels() const;
    bool WriteScreenshot(const std::filesystem::path& file, std::string* error = nullptr) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The window, its GL context and its events.
class DesktopWindow {
public:
    // Null when no window can be opened; `error` then holds one line for the user.
    static std::unique_ptr<DesktopWindow> Open(const DesktopOptions& options, std::string* error);
    // Starts the display system: the part of opening a window that may start another process (a
    // session bus on some desktops), which a program with threads of its own must not do while they
    // run. Open does it when it has not been done. False with one line in `error`.
    static bool StartVideo(const DesktopOptions& options, std::string* error);
    ~DesktopWindow();

    // Starts the input frame and adds every pending event to it.
    void PumpEvents(InputState& input);
    // Shows the frame; applies the pointer lock the game asked for.
    void Present(const InputState& input);
    void SetFullscreen(bool on);
    bool fullscreen() const;
    int drawableWidth() const;
    int drawableHeight() const;

private:
    DesktopWindow();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A window with its renderer, run one frame at a time: by the interactive loop below and by
// automation scripts run in a window.
class DesktopSession {
public:
    // Opens the window and adds a RenderSystem to the engine. Null, with one line in `error`, when
    // no window can be shown.
    static std::unique_ptr<DesktopSession> Open(Engine& engine, const DesktopOptions& options, std::string* error);
    // Same, in a window opened beforehand (before the modules, so that a missing display is the one
    // error); null only when the renderer cannot start.
    static std::unique_ptr<DesktopSession> Start(Engine& engine, std::unique_ptr<DesktopWindow> window,
                                                 const DesktopOptions& options, std::string* error);
    ~DesktopSession();

    // Runs one engine frame of `dt` seconds, draws and shows it, then gathers the window's events
    // into the input of the next frame. With a `screenshot` file the picture is written before it
    // is shown; false with one line in `error` when that fails.
    bool Frame(float dt, const std::filesystem::path& screenshot = {}, std::string* error = nullptr);
    // True once the player closed the window or the game asked to quit.
    bool closed() const;
    RenderSystem& render() { return *render_; }

private:
    DesktopSession(Engine& engine, std::unique_ptr<DesktopWindow> window, RenderSystem* render);
    Engine& engine_;
    std::unique_ptr<DesktopWindow> window_;
    RenderSystem* render_;
};

// Runs the game in a window until it quits (or the screenshot / frame limit is reached), with the
// real frame time. Returns the process exit code; prints one line when no window opens. Opens the
// window unless one is given.
int RunDesktop(Engine& engine, const DesktopOptions& options, std::unique_ptr<DesktopWindow> window = {});

}  // namespace engine
