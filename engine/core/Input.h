#pragma once
// The input model that backends fill each frame: touches, the pointer, keys and pointer lock.
// Positions are in pixels with the origin at the bottom left of the screen.

#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// One frame's input. Key names are those the game stores: "W", "LeftShift", "Escape", "F11", "Space"...
struct InputState {
    std::vector<Touch> touches;
    Vector2 mousePosition;
    Vector2 mouseDelta;  // relative motion, meaningful while the pointer is locked
    bool mouseButton = false;
    bool mouseButtonDown = false;
    bool mouseButtonUp = false;
    std::set<std::string> keys;
    std::set<std::string> keysDown;
    std::set<std::string> keysUp;
    std::string textTyped;  // UTF-8 text entered this frame
    bool pointerLocked = false;
    bool quitRequested = false;

    // Moves frame-edge state out and turns began/moved touches into stationary ones; ended and
    // canceled touches are dropped. Backends call this before adding a new frame's events.
    void BeginFrame();
    void PressKey(const std::string& key);
    void ReleaseKey(const std::string& key);
    // Updates or adds the touch with this finger id. A touch that begins and ends within one frame
    // (a quick tap) reports Began in that frame and its end in the next, so no tap is lost.
    void SetTouch(int fingerId, Vector2 position, TouchPhase phase);

private:
    struct PendingEnd {
        int fingerId;
        TouchPhase phase;
    };
    std::vector<PendingEnd> pendingEnds_;
};

// Game-facing view of the current frame's input.
class Input {
public:
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static Vector2 mousePosition();
    static Vector2 mouseDelta();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetKey(const std::string& key);
    static bool GetKeyDown(const std::string& key);
    static bool GetKeyUp(const std::string& key);
    static const std::string& inputString();
    // Pointer lock for mouse-look on the desktop; the window backend applies it.
    static bool pointerLocked();
    static void SetPointerLocked(bool locked);
};

}  // namespace engine
