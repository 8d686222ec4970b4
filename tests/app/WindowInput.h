#pragma once
// Real input for the tests that play in a window: xdotool sends the keys and the mouse to the X
// server, and the game's window is found by its process. Include it after the other headers: Xlib's
// macros (None, Bool, Status...) would clash with them.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace windowinput {

using namespace std::chrono_literals;

struct Closer {
    void operator()(Display* d) const { XCloseDisplay(d); }
};

// Runs xdotool with these arguments and waits for it.
inline bool Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"xdotool"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "xdotool", &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline bool HaveXdotool() {
    return Xdotool({"version"});
}

inline unsigned long WindowPid(Display* d, Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned long pid = 0;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32 && count == 1)
        pid = *reinterpret_cast<const unsigned long*>(data);
    if (data) XFree(data);
    return pid;
}

// The game's top-level window: the one whose _NET_WM_PID is the game's process.
inline Window FindWindowOf(Display* d, pid_t pid) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    Window found = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return 0;
    for (unsigned int i = 0; i < n && !found; ++i)
        if (WindowPid(d, children[i]) == static_cast<unsigned long>(pid)) found = children[i];
    if (children) XFree(children);
    return found;
}

// A window that is not mapped yet, or has gone, makes a request fail: the test reads that as nothing
// seen rather than letting Xlib end the process.
inline int IgnoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

// Waits until the condition holds or the time is up.
inline bool WaitFor(std::chrono::seconds limit, const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(250ms);
    }
    return condition();
}

// The game's window, once the game has put one on the display (a minute at most). A game that shows
// none is stopped, and the result is empty.
struct GameWindow {
    std::unique_ptr<Display, Closer> display;
    Window window = 0;
    std::string id;  // the window as xdotool names it
    explicit operator bool() const { return window != 0; }
};

inline GameWindow OpenGameWindow(pid_t pid) {
    GameWindow g;
    g.display.reset(XOpenDisplay(nullptr));
    if (!g.display) return g;
    XSetErrorHandler(IgnoreXErrors);
    WaitFor(60s, [&] { return (g.window = FindWindowOf(g.display.get(), pid)) != 0; });
    if (!g.window) {
        kill(pid, SIGTERM);
        return g;
    }
    g.id = std::to_string(g.window);
    return g;
}

}  // namespace windowinput
