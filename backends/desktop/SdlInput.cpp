/*
 * Turns SDL events into keys, typed text, mouse state and touches of an InputState. SetSizes gives
 * the scale that Handle uses to convert positions, so it has to run before the events of a frame
 * and again after a resize. The left mouse button doubles as a touch with its own finger id,
 * unless the pointer is locked. Real fingers get small ids from a map that lives from finger down
 * to finger up.
 */
#include "backends/desktop/SdlInput.h"

#include <algorithm>
#include <vector>

namespace engine {

// Sizes are raised to at least 1 because the conversions divide by the window size, which could
// otherwise be 0.
void SdlInputTranslator::SetSizes(int windowW, int windowH, int screenW, int screenH) {
    windowW_ = std::max(windowW, 1);
    windowH_ = std::max(windowH, 1);
    screenW_ = std::max(screenW, 1);
    screenH_ = std::max(screenH, 1);
}

// SDL counts y from the top, so it is flipped here. With a 640 x 360 window and a 1280 x 720
// screen, (320, 90) becomes (640, 540).
Vector2 SdlInputTranslator::FromWindow(float x, float y) const {
    return {x / static_cast<float>(windowW_) * static_cast<float>(screenW_),
            (static_cast<float>(windowH_) - y) / static_cast<float>(windowH_) * static_cast<float>(screenH_)};
}

// Finger positions arrive as fractions of the window, so the window size plays no part: (0.25,
// 0.25) on a 1280 x 720 screen becomes (320, 540).
Vector2 SdlInputTranslator::FromNormalized(float x, float y) const {
    return {x * static_cast<float>(screenW_), (1.0f - y) * static_cast<float>(screenH_)};
}

// Letters, digits and F1 to F12 each have consecutive key codes, so the distance from the first
// gives the name: SDLK_F11 is 10 past SDLK_F1 and yields "F11". Handle drops keys whose name is
// empty.
std::string SdlInputTranslator::KeyName(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        std::string name(1, 'F');
        name += std::to_string(key - SDLK_F1 + 1);
        return name;
    }
    switch (key) {
        case SDLK_LSHIFT:
            return "LeftShift";
        case SDLK_RSHIFT:
            return "RightShift";
        case SDLK_LCTRL:
            return "LeftControl";
        case SDLK_RCTRL:
            return "RightControl";
        case SDLK_LALT:
            return "LeftAlt";
        case SDLK_RALT:
            return "RightAlt";
        case SDLK_ESCAPE:
            return "Escape";
        case SDLK_SPACE:
            return "Space";
        case SDLK_RETURN:
            return "Return";
        case SDLK_KP_ENTER:
            return "KeypadEnter";
        case SDLK_BACKSPACE:
            return "Backspace";
        case SDLK_TAB:
            return "Tab";
        case SDLK_DELETE:
            return "Delete";
        case SDLK_UP:
            return "UpArrow";
        case SDLK_DOWN:
            return "DownArrow";
        case SDLK_LEFT:
            return "LeftArrow";
        case SDLK_RIGHT:
            return "RightArrow";
        default:
            return "";
    }
}

void SdlInputTranslator::Handle(const SDL_Event& e, InputState& in) {
    switch (e.type) {
        case SDL_QUIT:
            in.quitRequested = true;
            break;
        case SDL_KEYDOWN:
            // Auto-repeat of a held key is no new press.
            if (!e.key.repeat)
                if (std::string k = KeyName(e.key.keysym.sym); !k.empty()) in.PressKey(k);
            break;
        case SDL_KEYUP:
            if (std::string k = KeyName(e.key.keysym.sym); !k.empty()) in.ReleaseKey(k);
            break;
        case SDL_TEXTINPUT:
            // Appended, since several text events can arrive in one batch.
            in.textTyped += e.text.text;
            break;
        case SDL_WINDOWEVENT:
            // Keys released while another window had the focus would otherwise stay held.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // The names are copied so that ReleaseKey is free to change in.keys during the
                // loop.
                std::vector<std::string> held(in.keys.begin(), in.keys.end());
                for (const auto& k : held) in.ReleaseKey(k);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also reports touches as mouse events; the finger cases below handle those, so
            // taking both would count a touch twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            in.mousePosition = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            in.mouseButton = true;
            in.mouseButtonDown = true;
            mouseDown_ = true;
            // While the pointer is locked the mouse turns the view and is no touch.
            if (!in.pointerLocked) in.SetTouch(kMouseFinger, in.mousePosition, TouchPhase::Began);
            break;
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // Relative motion in screen-resolution pixels, up positive like the positions.
            float sx = static_cast<float>(screenW_) / static_cast<float>(windowW_);
            float sy = static_cast<float>(screenH_) / static_cast<float>(windowH_);
            // Summed over the events of a batch, and kept up while the pointer is locked. In a 640
            // x 360 window on a 1280 x 720 screen, a motion of (3, 5) adds (6, -10).
            in.mouseDelta +=
                Vector2{static_cast<float>(e.motion.xrel) * sx, -static_cast<float>(e.motion.yrel) * sy};
            if (!in.pointerLocked)
                in.mousePosition = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            if (mouseDown_ && !in.pointerLocked)
                in.SetTouch(kMouseFinger, in.mousePosition, TouchPhase::Moved);
            break;
        }
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (!in.pointerLocked)
                in.mousePosition = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            in.mouseButton = false;
            in.mouseButtonUp = true;
            mouseDown_ = false;
            // A press made while the pointer was locked began no touch, so there may be none to
            // end. The loop stops right after SetTouch and does not go on through a list that call
            // may have changed.
            for (const Touch& t : in.touches)
                if (t.fingerId == kMouseFinger) {
                    in.SetTouch(kMouseFinger, in.mousePosition, TouchPhase::Ended);
                    break;
                }
            break;
        case SDL_FINGERDOWN: {
            // Ids count up while any finger is down: if fingers 1 and 2 are down and 1 lifts, the
            // next gets 3, not a reused 1. Numbering restarts at 1 once the map is empty.
            int id = nextFinger_++;
            fingers_[e.tfinger.fingerId] = id;
            in.SetTouch(id, FromNormalized(e.tfinger.x, e.tfinger.y), TouchPhase::Began);
            break;
        }
        case SDL_FINGERMOTION: {
            auto it = fingers_.find(e.tfinger.fingerId);
            // Motion of a finger with no recorded start is ignored.
            if (it != fingers_.end())
                in.SetTouch(it->second, FromNormalized(e.tfinger.x, e.tfinger.y), TouchPhase::Moved);
            break;
        }
        case SDL_FINGERUP: {
            auto it = fingers_.find(e.tfinger.fingerId);
            if (it == fingers_.end()) break;
            in.SetTouch(it->second, FromNormalized(e.tfinger.x, e.tfinger.y), TouchPhase::Ended);
            fingers_.erase(it);
            if (fingers_.empty()) nextFinger_ = 1;
            break;
        }
        default:
            break;
    }
}

}  // namespace engine
