// The game's window names itself and carries the game's icon, as the X server sees it: this is what
// window managers and launchers read to match the window to its desktop entry. Needs an X display.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/Identity.h"
#include "backends/desktop/Desktop.h"

// Xlib's macros (None, Bool, Status...) would clash with the headers above, so it comes last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";  // the GL driver's allocations, kept for the process, are not ours
}

namespace {

struct Closer {
    void operator()(Display* d) const { XCloseDisplay(d); }
};

std::vector<unsigned long> Cardinals(Display* d, Window w, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> out;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1 << 20, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32) {
        // Xlib hands 32-bit properties back as longs.
        const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
        out.assign(values, values + count);
    }
    if (data) XFree(data);
    return out;
}

// Our window: a top-level window whose _NET_WM_PID is this process (other tests may have windows open
// on the same display).
Window FindOwnWindow(Display* d) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    Window found = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return 0;
    for (unsigned int i = 0; i < n && !found; ++i) {
        std::vector<unsigned long> pid = Cardinals(d, children[i], "_NET_WM_PID");
        if (pid.size() == 1 && pid[0] == static_cast<unsigned long>(getpid())) found = children[i];
    }
    if (children) XFree(children);
    return found;
}

TEST(WindowIdentity, TitleClassAndIconReachTheWindowManager) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (the suite runs under xvfb-run)";
    unsetenv("SDL_VIDEO_X11_WMCLASS");
    engine::DesktopOptions options;
    options.width = 160, options.height = 90, options.vsync = false, options.hidden = true;
    SetGameIdentity(options);
    std::string error;
    auto window = engine::DesktopWindow::Open(options, &error);
    ASSERT_TRUE(window) << error;
    engine::InputState input;
    window->PumpEvents(input);  // lets SDL flush what it sent to the server

    std::unique_ptr<Display, Closer> display(XOpenDisplay(nullptr));
    ASSERT_TRUE(display);
    Display* d = display.get();
    Window w = FindOwnWindow(d);
    ASSERT_NE(w, 0u) << "no window of this process on the display";

    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(d, w, &hint));
    EXPECT_STREQ(hint.res_name, "duskhouse");
    EXPECT_STREQ(hint.res_class, "duskhouse");
    XFree(hint.res_name);
    XFree(hint.res_class);

    XTextProperty title{};
    ASSERT_TRUE(XGetWMName(d, w, &title));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(title.value), title.nitems), "Duskhouse");
    XFree(title.value);

    // _NET_WM_ICON: width, height, then one ARGB value a pixel, rows from the top.
    std::vector<unsigned long> icon = Cardinals(d, w, "_NET_WM_ICON");
    engine::TextureImage expected = DrawIcon(kWindowIconSize);
    ASSERT_EQ(icon.size(), 2 + static_cast<size_t>(expected.width) * static_cast<size_t>(expected.height));
    ASSERT_EQ(icon[0], static_cast<unsigned long>(expected.width));
    ASSERT_EQ(icon[1], static_cast<unsigned long>(expected.height));
    int mismatches = 0;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const uint8_t* p = expected.Pixel(x, y);
            unsigned long argb = (static_cast<unsigned long>(p[3]) << 24) |
                                 (static_cast<unsigned long>(p[0]) << 16) |
                                 (static_cast<unsigned long>(p[1]) << 8) | p[2];
            if ((icon[2 + static_cast<size_t>(y * expected.width + x)] & 0xffffffffUL) != argb) ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
