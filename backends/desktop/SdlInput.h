#pragma once
// SDL events into the engine's input model. Positions are given in the game's screen resolution
// (Screen::width/height) with the origin at the bottom left, so touches, the UI and the picture
// agree whatever the window size.

#include <SDL.h>

#include <map>
#include <string>

#include "engine/core/Input.h"

namespace engine {

class SdlInputTranslator {
public:
    // The mouse as a touch uses this finger id; real touches get 1, 2, ...
    static constexpr int kMouseFinger = 0;

    // Window size in SDL's mouse coordinates, and the screen resolution positions are scaled to.
    void SetSizes(int windowW, int windowH, int screenW, int screenH);
    void Handle(const SDL_Event& event, InputState& input);

    // "W", "LeftShift", "Escape", "F11", "Space"...; "" for a key the game has no name for.
    static std::string KeyName(SDL_Keycode key);

private:
    Vector2 FromWindow(float x, float y) const;
    Vector2 FromNormalized(float x, float y) const;

    int windowW_ = 1280, windowH_ = 720, screenW_ = 1280, screenH_ = 720;
    std::map<SDL_FingerID, int> fingers_;
    int nextFinger_ = 1;
    bool mouseDown_ = false;
};

}  // namespace engine
