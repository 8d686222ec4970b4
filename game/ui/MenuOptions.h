#pragma once
// Setting widgets that store their setting: each sits on the object of its dropdown and its
// ValueChange is bound to that widget's change event. The language one belongs to the main menu (it
// re-captions the menu), the in-game quality one to the chapters.

#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

// The menu's language: the seven languages of the dropdown, English for any other item.
class SetOptionLanguage : public engine::Component {
public:
    // Shows the stored language when the list has it, without applying anything.
    void Start() override;
    void ValueChange();
    static const char* CodeForItem(int index);
    static void Describe(engine::TypeBuilder<SetOptionLanguage>& t);
};

// The graphics quality level, applied at once; stored only once the first calibration has finished.
class SetOptionQuality : public engine::Component {
public:
    // Shows the level in effect, without applying anything.
    void Start() override;
    void ValueChange();
    static void Describe(engine::TypeBuilder<SetOptionQuality>& t);
};

// The screen resolution, from an option that reads like "1280x720".
class SetOptionResolution : public engine::Component {
public:
    struct Size {
        int width = 0, height = 0;
    };
    // Shows the resolution in effect when the list has it, without applying anything.
    void Start() override;
    void ValueChange();
    // Nothing for a text without a positive number on both sides of its first "x".
    static std::optional<Size> Parse(const std::string& option);
    static void Describe(engine::TypeBuilder<SetOptionResolution>& t);
};

// The chapters' quality dropdown: once calibrated, the level is applied through the player's setters
// (culling included) and stored.
class SetOptionQualityGameplay : public engine::Component {
public:
    void ValueChange();
    static void Describe(engine::TypeBuilder<SetOptionQualityGameplay>& t);
};
