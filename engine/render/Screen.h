#pragma once
// The screen as the game sees it. width/height are the game's render resolution: the window
// backend draws the 3D picture at that size (times the quality level's render scale) and stretches
// it over the window. currentResolution is the window's size. Orientation is always landscape.

namespace engine {

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 60;
};

enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4 };

class Screen {
public:
    static int width();
    static int height();
    static Resolution currentResolution();
    // Sets the render resolution. On the desktop the window keeps its size; `fullscreen` is
    // recorded (fullScreen()) but the player decides the window mode (F11, --fullscreen).
    static void SetResolution(int w, int h, bool fullscreen);
    static bool fullScreen();
    static ScreenOrientation orientation() { return ScreenOrientation::LandscapeLeft; }

    // For backends: the window's drawable size. Until the game sets a resolution, the render
    // resolution follows the window.
    static void SetWindowSize(int w, int h);
    // Back to the start-up state (1280x720, no resolution requested); for tests.
    static void Reset();
};

}  // namespace engine
