#pragma once
// The dialog machinery, written once for the chapters' GameplayControls and the main menu's
// GeneralMenuControls. A dialog is a fixed list of named scene elements that exist for the whole
// scene; it is shown by enabling the elements' components in the listed order and hidden by
// disabling the same components. Objects are never created, destroyed or deactivated for it, and
// every element is looked up by name at the moment of the call: what a dialog shows, and whether it
// is open, is nothing but the state of its elements. Hiding leaves texts and widget values alone, so
// they are there again at the next showing.
//
// A component that owns dialogs keeps their element lists (the shared ones are in DialogElements.h),
// calls Show or Hide with them, and adds its own steps: open flags, pausing, texts it writes. Choice
// dialogs tint the chosen button with Highlight, reading the stored value again each time.

#include <span>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace Pomby::Dialogs {

// What is switched for an element, by kind.
enum class Kind {
    Image,       // the image component
    Text,        // the text component
    Button,      // the image component (drawn), then the button component (clickable)
    Toggle,      // the widget component itself; its background, checkmark and label are elements of their own
    Slider,      // likewise, with its background and handle
    InputField,  // likewise, with its placeholder; "with its image" adds an Image element of the same name
    Dropdown,    // likewise, with its caption
};

struct Element {
    const char* name;
    Kind kind;
};
using Elements = std::span<const Element>;

// The tint of the chosen button of a choice dialog: an orange.
inline constexpr engine::Color kButtonColorHighlighted{1.0f, 0.47f, 0.015f, 1.0f};
inline constexpr engine::Color kButtonColorNormal{1.0f, 1.0f, 1.0f, 1.0f};

// Enables, respectively disables, the elements' components in order. An element the scene lacks is
// skipped, so one missing element never keeps the rest of a dialog from showing.
void Show(engine::Scene& scene, Elements elements);
void Hide(engine::Scene& scene, Elements elements);
void SetShown(engine::Scene& scene, Elements elements, bool shown);
// Whether the dialog is showing: its first element (the background) is enabled.
bool IsShown(const engine::Scene& scene, Elements elements);

// Tints the image of each choice button: the highlight for the button of the stored value (the
// buttons' values are their places in the list, from 0), white for every other.
void Highlight(engine::Scene& scene, std::span<const char* const> buttons, int storedValue,
               engine::Color highlighted = kButtonColorHighlighted);
// Makes the named widgets (any input widget) interactable or not.
void SetInteractable(engine::Scene& scene, std::span<const char* const> widgets, bool interactable);

// A screen of its own (the task view, the key pad) is a canvas that is live when it draws, scales
// and takes input; switching it switches those three components.
void SetCanvasLive(engine::GameObject* canvas, bool live);
bool CanvasLive(const engine::GameObject* canvas);

}  // namespace Pomby::Dialogs
