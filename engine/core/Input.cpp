/*
 * Keeps the input state that backends write and game code reads. A backend calls BeginFrame first,
 * which clears the one-frame edges and ages the touches, then adds the new events through
 * PressKey, ReleaseKey and SetTouch. The static Input methods read the current engine's state, or
 * a shared fallback when no engine exists.
 */
#include "engine/core/Input.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

void InputState::BeginFrame() {
    mouseDelta = {};
    mouseButtonDown = mouseButtonUp = false;
    keysDown.clear();
    keysUp.clear();
    textTyped.clear();
    touches.erase(std::remove_if(touches.begin(), touches.end(),
                                 [](const Touch& t) {
                                     return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                 }),
                  touches.end());
    for (Touch& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // Queued ends are applied after the removal above, so a quick tap shows Began in one frame,
    // Ended in the next, and disappears at the following BeginFrame.
    for (const PendingEnd& end : pendingEnds_)
        for (Touch& t : touches)
            if (t.fingerId == end.fingerId) t.phase = end.phase;
    pendingEnds_.clear();
}

void InputState::PressKey(const std::string& key) {
    // Only a key that was not already held counts as newly down, so repeated press events do not
    // fire it again.
    if (keys.insert(key).second) keysDown.insert(key);
}

void InputState::ReleaseKey(const std::string& key) {
    if (keys.erase(key)) keysUp.insert(key);
}

void InputState::SetTouch(int fingerId, Vector2 position, TouchPhase phase) {
    for (Touch& t : touches) {
        if (t.fingerId != fingerId) continue;
        // Movement adds up over the frame: going from x 10 to 14 and then to 20 gives a delta of
        // 10.
        t.deltaPosition += position - t.position;
        t.position = position;
        bool ending = phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
        // Overwriting Began here would hide the start of the touch, so the end waits for the next
        // BeginFrame. The position is still updated at once.
        if (t.phase == TouchPhase::Began && ending) {
            pendingEnds_.push_back({fingerId, phase});
        } else if (!(t.phase == TouchPhase::Began && phase == TouchPhase::Moved)) {
            // A touch that began this frame keeps reporting Began until its first full frame.
            t.phase = phase;
        }
        return;
    }
    touches.push_back(Touch{fingerId, position, {}, phase});
}

namespace {
InputState& State() {
    static InputState empty;
    Engine* e = Engine::Current();
    return e ? e->input() : empty;
}
}  // namespace

int Input::touchCount() { return static_cast<int>(State().touches.size()); }
// An index out of range throws std::out_of_range; a negative one converts to a huge size_t and
// throws too.
Touch Input::GetTouch(int index) { return State().touches.at(static_cast<size_t>(index)); }
const std::vector<Touch>& Input::touches() { return State().touches; }
Vector2 Input::mousePosition() { return State().mousePosition; }
Vector2 Input::mouseDelta() { return State().mouseDelta; }
// Only button 0 is tracked; other buttons read as not pressed.
bool Input::GetMouseButton(int button) { return button == 0 && State().mouseButton; }
bool Input::GetMouseButtonDown(int button) { return button == 0 && State().mouseButtonDown; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && State().mouseButtonUp; }
bool Input::GetKey(const std::string& key) { return State().keys.count(key) > 0; }
bool Input::GetKeyDown(const std::string& key) { return State().keysDown.count(key) > 0; }
bool Input::GetKeyUp(const std::string& key) { return State().keysUp.count(key) > 0; }
const std::string& Input::inputString() { return State().textTyped; }
bool Input::pointerLocked() { return State().pointerLocked; }
void Input::SetPointerLocked(bool locked) { State().pointerLocked = locked; }

}  // namespace engine
