#pragma once
// Widgets that turn a setting into a stored preference: each sits on the object of its widget and
// its ValueChange is bound to the widget's change event.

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
