#pragma once
// Key names for the nine actions: stored by the key-binding dialog, shown there, and read by the
// desktop controls. A name matches the engine's key names without regard to case, because the
// dialog stores what was typed in upper case ("LEFTSHIFT" is the "LeftShift" key).

#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace Pomby {

enum class KeyAction { MoveForward, MoveBackward, MoveLeft, MoveRight, Run, Crouch, Flashlight, Inventory, Interact };

const char* KeyPrefName(KeyAction action);
const char* DefaultKeyName(KeyAction action);
// The stored name, or the default when nothing is stored.
std::string BoundKeyName(KeyAction action);
// The preference key of a key-binding field, from its name part ("Walk", "Crouch"...); null for none.
const char* KeyPrefForFieldPart(const std::string& namePart);

bool KeyNamesMatch(const std::string& a, const std::string& b);
// Held this frame / went down this frame, for the key bound to the action.
bool IsBoundKeyHeld(KeyAction action);
bool WasBoundKeyPressed(KeyAction action);

}  // namespace Pomby

// On each input field of the key-binding dialog, bound to the field's change event.
class OnChangeKeyBindings : public engine::Component {
public:
    void OnValueChange();
    static void Describe(engine::TypeBuilder<OnChangeKeyBindings>& t);
};

// On the look-sensitivity slider of the settings dialogs.
class SetOptionSensitivity : public engine::Component {
public:
    void ValueChange();
    static void Describe(engine::TypeBuilder<SetOptionSensitivity>& t);
};

// On the look-smoothing toggle of the settings dialogs.
class SetOptionSmooth : public engine::Component {
public:
    void ValueChange();
    static void Describe(engine::TypeBuilder<SetOptionSmooth>& t);
};
