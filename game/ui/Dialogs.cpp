/*
 * Switches named scene elements on and off through the enabled flags of their components. Show and
 * Hide both pass through SetShown, which has Components turn each element's kind into the one or
 * two components to switch. IsShown uses the same mapping, so it reads a component that SetShown
 * writes. Highlight and SetInteractable change widgets by name in the same way but leave the
 * enabled flags alone.
 */
#include "game/ui/Dialogs.h"

#include "engine/core/Scene.h"
#include "engine/ui/Ui.h"

namespace Pomby::Dialogs {

namespace {

// The components an element of this kind switches, in the order they are switched.
void Components(engine::GameObject& o, Kind kind, engine::Component* out[2]) {
    // Most kinds fill one slot only, and the callers test the slots for null, so both must be
    // cleared first.
    out[0] = out[1] = nullptr;
    switch (kind) {
        case Kind::Image:
            out[0] = o.GetComponent<engine::Image>();
            break;
        case Kind::Text:
            out[0] = o.GetComponent<engine::Text>();
            break;
        case Kind::Button:
            out[0] = o.GetComponent<engine::Image>();
            out[1] = o.GetComponent<engine::Button>();
            break;
        case Kind::Toggle:
            out[0] = o.GetComponent<engine::Toggle>();
            break;
        case Kind::Slider:
            out[0] = o.GetComponent<engine::Slider>();
            break;
        case Kind::InputField:
            out[0] = o.GetComponent<engine::InputField>();
            break;
        case Kind::Dropdown:
            out[0] = o.GetComponent<engine::Dropdown>();
            break;
    }
}

}  // namespace

// Two entries may share a name to switch two components of one object, as kAge does with
// "InputFieldYear" as InputField and as Image.
void SetShown(engine::Scene& scene, Elements elements, bool shown) {
    for (const Element& e : elements) {
        engine::GameObject* o = scene.Find(e.name);
        if (!o) continue;
        engine::Component* parts[2];
        Components(*o, e.kind, parts);
        for (engine::Component* c : parts)
            if (c) c->enabled = shown;
    }
}

void Show(engine::Scene& scene, Elements elements) {
    SetShown(scene, elements, true);
}

void Hide(engine::Scene& scene, Elements elements) {
    SetShown(scene, elements, false);
}

// An empty list, a missing first element or one without its component counts as not shown. For a
// button only the image, slot 0, is read.
bool IsShown(const engine::Scene& scene, Elements elements) {
    if (elements.empty()) return false;
    engine::GameObject* o = scene.Find(elements.front().name);
    if (!o) return false;
    engine::Component* parts[2];
    Components(*o, elements.front().kind, parts);
    return parts[0] && parts[0]->enabled;
}

// With kQualityButtons and a stored value of 2, "ButtonSimple" is tinted and the other five turn
// white. A value outside the list, such as -1, turns them all white.
void Highlight(engine::Scene& scene, std::span<const char* const> buttons, int storedValue,
               engine::Color highlighted) {
    for (size_t i = 0; i < buttons.size(); ++i) {
        engine::GameObject* o = scene.Find(buttons[i]);
        auto* image = o ? o->GetComponent<engine::Image>() : nullptr;
        if (image) image->color = static_cast<int>(i) == storedValue ? highlighted : kButtonColorNormal;
    }
}

// Asking for the base class Selectable spares the caller a Kind.
void SetInteractable(engine::Scene& scene, std::span<const char* const> widgets, bool interactable) {
    for (const char* name : widgets)
        if (engine::GameObject* o = scene.Find(name))
            for (engine::Selectable* s : o->GetComponents<engine::Selectable>()) s->interactable = interactable;
}

void SetCanvasLive(engine::GameObject* canvas, bool live) {
    if (!canvas) return;
    // Each component is tested on its own, so a canvas without a scaler still switches the other
    // two.
    if (auto* c = canvas->GetComponent<engine::Canvas>()) c->enabled = live;
    if (auto* c = canvas->GetComponent<engine::CanvasScaler>()) c->enabled = live;
    if (auto* c = canvas->GetComponent<engine::GraphicRaycaster>()) c->enabled = live;
}

// Only the Canvas component decides; the scaler and raycaster are not read.
bool CanvasLive(const engine::GameObject* canvas) {
    if (!canvas) return false;
    auto* c = canvas->GetComponent<engine::Canvas>();
    return c && c->enabled;
}

}  // namespace Pomby::Dialogs
