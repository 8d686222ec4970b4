/*
 * Opens an SDL window with an OpenGL 3.3 core context and runs the game in it. RunDesktop builds a
 * session from a window it is given or opens itself, then measures time and calls the session's
 * Frame until something asks to stop. Each Frame draws, optionally saves a picture, swaps the
 * buffers and then collects the input that the next one will see. Video may be started ahead of
 * the window; a file-wide flag carries that start over to the next Open. Teardown runs the other
 * way: renderer, GL context, window, video.
 */
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "backends/desktop/Desktop.h"
#include "backends/desktop/SdlInput.h"
#include "engine/render/Screen.h"

namespace engine {

// Holds the SDL handles and stands for one start of SDL's video. Creating an Impl takes over that
// start, so one should exist only after StartVideo has succeeded.
struct DesktopWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SdlInputTranslator translator;
    bool fullscreen = false;
    bool pointerLocked = false;

    // The handles can be null when Open gave up halfway. The context goes before its window and
    // video last; SDL counts subsystem starts, so ending this one leaves another window's video
    // running.
    ~Impl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

namespace {

void SetIcon(SDL_Window* window, const TextureImage& icon) {
    // SDL copies the pixels, so the surface may borrow the image's buffer.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(icon.rgba.data()), icon.width, icon.height, 32, icon.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    // A missing icon is no reason to refuse the window.
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace

DesktopWindow::DesktopWindow() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
DesktopWindow::~DesktopWindow() = default;

namespace {

// Video started by StartVideo for the next Open, which then owns it.
bool g_videoStarted = false;

}  // namespace

// Can be called before Open, or left to it: a second call before the next Open returns true
// without starting video again, which keeps one start per window.
bool DesktopWindow::StartVideo(const DesktopOptions& o, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (g_videoStarted) return true;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An empty variable counts the same as an unset one.
    if ((!display || !*display) && (!wayland || !*wayland))
        return fail("no display found (DISPLAY is not set); run with --headless");
    // SDL reads the class name from the environment when video starts; a value the user set wins.
    if (!o.className.empty()) {
        setenv("SDL_VIDEO_X11_WMCLASS", o.className.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", o.className.c_str(), 0);
    }
    if (!o.title.empty()) SDL_SetHint(SDL_HINT_APP_NAME, o.title.c_str());
    // Only the display systems the environment names are tried: when the display does not answer,
    // SDL would otherwise fall back to drivers that show nothing, and the game would run unseen.
    // SDL_VIDEODRIVER, when set, is the user's own choice.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool chosenHere = !asked || !*asked;
    if (chosenHere) {
        const bool hasWayland = wayland && *wayland, hasX = display && *display;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, hasWayland && hasX ? "wayland,x11" : hasWayland ? "wayland" : "x11");
    }
    const std::string where = display && *display ? std::string("display ") + display : std::string("the display");
    // Opened again in the same process (a test, the second window of a run), video sometimes fails
    // for a moment while the display server lets go of the last connection: a few short retries.
    int videoStatus = SDL_InitSubSystem(SDL_INIT_VIDEO);
    // At most four attempts in all, with 150 ms of waiting between them.
    for (int retry = 0; videoStatus != 0 && retry < 3; ++retry) {
        SDL_Delay(50);
        videoStatus = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (videoStatus != 0) {
        if (chosenHere) return fail("cannot open a window (" + where + " does not answer); run with --headless");
        return fail(std::string("cannot open a window (") + SDL_GetError() + "); run with --headless");
    }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // These drivers start without a display and show nothing. The start did succeed, so it has to
    // be undone before failing; a user who named such a driver in SDL_VIDEODRIVER gets it.
    if (chosenHere && (driver == "offscreen" || driver == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("cannot open a window (" + where + " does not answer); run with --headless");
    }
    g_videoStarted = true;
    return true;
}

// Returns null with the reason in `error`. After video has started, each early return destroys
// `w`, whose Impl frees whatever exists by then.
std::unique_ptr<DesktopWindow> DesktopWindow::Open(const DesktopOptions& o, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<DesktopWindow> {
        if (error) *error = why;
        return nullptr;
    };
    if (!StartVideo(o, error)) return nullptr;
    // From here the window owns the started video: its end stops it.
    g_videoStarted = false;
    std::unique_ptr<DesktopWindow> w(new DesktopWindow());
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->impl_->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        o.width, o.height, flags);
    if (!w->impl_->window)
        return fail(std::string("cannot open a window (") + SDL_GetError() + "); run with --headless");
    if (o.icon.width > 0 && o.icon.height > 0) SetIcon(w->impl_->window, o.icon);
    w->impl_->context = SDL_GL_CreateContext(w->impl_->window);
    if (!w->impl_->context)
        return fail(std::string("no OpenGL 3.3 context (") + SDL_GetError() + "); run with --headless");
    // Acts on the current context, which SDL_GL_CreateContext has just made current.
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    w->impl_->fullscreen = o.fullscreen;
    Screen::SetWindowSize(w->drawableWidth(), w->drawableHeight());
    return w;
}

// Counts pixels, not SDL's window units: on a display scaled by two, a window 1280 wide can report
// 2560. Rendering uses these sizes, mouse positions the window's.
int DesktopWindow::drawableWidth() const {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(impl_->window, &dw, &dh);
    return dw;
}

int DesktopWindow::drawableHeight() const {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(impl_->window, &dw, &dh);
    return dh;
}

bool DesktopWindow::fullscreen() const {
    return impl_->fullscreen;
}

// The flag follows SDL's success, so after a refused switch the next F11 tries the same change
// again.
void DesktopWindow::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        impl_->fullscreen = on;
}

// The sizes are read before the events, so positions are scaled to the window as it is now; a
// resize that happens during polling counts from the next call.
void DesktopWindow::PumpEvents(InputState& input) {
    input.BeginFrame();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    Screen::SetWindowSize(drawableWidth(), drawableHeight());
    impl_->translator.SetSizes(ww, wh, Screen::width(), Screen::height());
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        impl_->translator.Handle(e, input);
        // F11 reaches the game's input as well. Repeats are skipped, or holding the key would keep
        // flipping the mode.
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F11)
            SetFullscreen(!impl_->fullscreen);
    }
}

void DesktopWindow::Present(const InputState& input) {
    SDL_GL_SwapWindow(impl_->window);
    // SDL is told only when the game's wish differs from the last one passed on.
    if (input.pointerLocked != impl_->pointerLocked) {
        SDL_SetRelativeMouseMode(input.pointerLocked ? SDL_TRUE : SDL_FALSE);
        impl_->pointerLocked = input.pointerLocked;
    }
}

// The session owns the window but borrows the engine and the render system, so the engine must
// outlive it.
DesktopSession::DesktopSession(Engine& engine, std::unique_ptr<DesktopWindow> window, RenderSystem* render)
    : engine_(engine), window_(std::move(window)), render_(render) {}

// The body runs before the members are destroyed, so the renderer shuts down while the window and
// its GL context still exist.
DesktopSession::~DesktopSession() { render_->Shutdown(); }

std::unique_ptr<DesktopSession> DesktopSession::Open(Engine& engine, const DesktopOptions& options,
                                                     std::string* error) {
    auto window = DesktopWindow::Open(options, error);
    if (!window) return nullptr;
    return Start(engine, std::move(window), options, error);
}

// Takes the window over for good: if the render system throws, the window closes on return and the
// exception's text lands in `error`.
std::unique_ptr<DesktopSession> DesktopSession::Start(Engine& engine, std::unique_ptr<DesktopWindow> window,
                                                      const DesktopOptions& options, std::string* error) {
    std::filesystem::path shaders =
        options.shaderDir.empty() ? engine.dataRoot() / "data" / "shaders" : options.shaderDir;
    RenderSystem* render = nullptr;
    try {
        render = engine.AddSystem(std::make_unique<RenderSystem>(shaders));
    } catch (const std::exception& ex) {
        if (error) *error = ex.what();
        return nullptr;
    }
    if (options.ui) render->SetUiSource(options.ui);
    render->SetLightBaking(options.lightBaking, options.bakeCache);
    std::unique_ptr<DesktopSession> session(new DesktopSession(engine, std::move(window), render));
    // The first frame gets the events that arrived while the window opened.
    session->window_->PumpEvents(engine.input());
    return session;
}

// Returns false only when a screenshot was asked for and could not be written; even then the frame
// is presented and events are read. The drawable size is passed on before the engine's frame, so a
// resize shows in that frame.
bool DesktopSession::Frame(float dt, const std::filesystem::path& screenshot, std::string* error) {
    InputState& input = engine_.input();
    render_->SetWindowSize(window_->drawableWidth(), window_->drawableHeight());
    engine_.Frame(dt);
    bool ok = true;
    if (!screenshot.empty()) {
        // A picture shows the level's baked light: a bake still running is waited for and the same
        // frame drawn again.
        if (render_->bakePending() && engine_.activeScene()) {
            render_->FinishBake();
            render_->Draw(*engine_.activeScene());
        }
        ok = render_->WriteScreenshot(screenshot, error);
    }
    window_->Present(input);
    window_->PumpEvents(input);
    return ok;
}

// Either the window's quit event or the engine itself can end the session.
bool DesktopSession::closed() const { return engine_.input().quitRequested || engine_.quitRequested(); }

// Returns 0 after a normal end or a written screenshot, and 2 when the session cannot start or the
// screenshot fails. A null `window` means one is opened here.
int RunDesktop(Engine& engine, const DesktopOptions& options, std::unique_ptr<DesktopWindow> window) {
    std::string error;
    auto session = window ? DesktopSession::Start(engine, std::move(window), options, &error)
                          : DesktopSession::Open(engine, options, &error);
    if (!session) {
        std::cerr << "duskhouse: " << error << "\n";
        return 2;
    }
    long frames = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!session->closed()) {
        Uint64 now = SDL_GetPerformanceCounter();
        // The real frame time, capped so that a stall (a dragged window) is not one giant step.
        float dt = static_cast<float>(static_cast<double>(now - last) / freq);
        last = now;
        // A stall of 2 s becomes a step of 0.1 s and the rest is dropped, as `last` has already
        // moved on. The lower bound keeps the step above zero when two readings are equal.
        dt = std::clamp(dt, 1e-4f, 0.1f);
        ++frames;
        // A screenshotFrame of 0 or less means the first frame. This is tested before maxFrames,
        // so with both at 5 the fifth frame is still saved.
        if (!options.screenshotFile.empty() && frames >= std::max(options.screenshotFrame, 1L)) {
            if (session->Frame(dt, options.screenshotFile, &error)) return 0;
            std::cerr << "duskhouse: " << error << "\n";
            return 2;
        }
        session->Frame(dt);
        // A negative maxFrames means no limit. The test follows the frame, so 0 still draws one.
        if (options.maxFrames >= 0 && frames >= options.maxFrames) break;
    }
    return 0;
}

}  // namespace engine
