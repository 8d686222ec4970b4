#pragma once
// Small components of the interface's scenes: the volume slider's widget (its ValueChange is bound to
// the slider's change event), a text that shows the screen's resolution, and the scrim behind dialogs.

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

// On a volume slider: the listener's volume follows the slider and is stored.
class SetOptionSound : public engine::Component {
public:
    void ValueChange();
    static void Describe(engine::TypeBuilder<SetOptionSound>& t);
};

// On a text: shows the screen's render resolution, width × height in pixels, as it changes.
class ScreenSizeText : public engine::Component {
public:
    void Update() override;
};

// Darkens the picture behind the dialogs: its image shows while any of the listed panels does.
class DialogScrim : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> panels;
    void LateUpdate() override;
    static void Describe(engine::TypeBuilder<DialogScrim>& t);
};
