/*
 * Ties the nine actions to stored key names, tests those names against the keys the engine
 * reports, and takes in changes from the settings controls. A name typed in the dialog goes from
 * its input field into the preferences. BoundKeyName reads the preferences on each query, so there
 * is no cached copy to refresh after a change. The slider and toggle handlers store their value
 * too, and also hand it to the controller on the player object if the scene has one.
 */
#include "game/player/KeyBindings.h"

#include <array>
#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/player/FirstPersonController.h"

namespace Pomby {

namespace {

struct Binding {
    KeyAction action;
    const char* fieldPart;
    const char* pref;
    const char* defaultName;
};

// The rows must stand in the order of KeyAction, because Of() uses the enum value as the index.
constexpr std::array<Binding, 9> kBindings{{
    {KeyAction::MoveForward, "Walk", PrefKeys::skevan_key_code_moveForward, "W"},
    {KeyAction::MoveBackward, "Backward", PrefKeys::skevan_key_code_moveBackward, "S"},
    {KeyAction::MoveLeft, "Left", PrefKeys::skevan_key_code_moveLeft, "A"},
    {KeyAction::MoveRight, "Right", PrefKeys::skevan_key_code_moveRight, "D"},
    {KeyAction::Run, "Run", PrefKeys::skevan_key_code_run, "LeftShift"},
    {KeyAction::Crouch, "Crouch", PrefKeys::skevan_key_code_crouch, "C"},
    {KeyAction::Flashlight, "Flashlight", PrefKeys::skevan_key_code_flashlight, "F"},
    {KeyAction::Inventory, "Inventory", PrefKeys::skevan_key_code_inventory, "I"},
    {KeyAction::Interact, "Interact", PrefKeys::skevan_key_code_interact, "E"},
}};

const Binding& Of(KeyAction a) { return kBindings[static_cast<size_t>(a)]; }

std::string Upper(std::string s) {
    // toupper is undefined for negative values other than EOF, which a plain char can hold, hence
    // the cast to unsigned char.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

const char* KeyPrefName(KeyAction action) { return Of(action).pref; }
const char* DefaultKeyName(KeyAction action) { return Of(action).defaultName; }

std::string BoundKeyName(KeyAction action) {
    const Binding& b = Of(action);
    // Asks whether the key exists, not whether it holds text: a stored empty name is returned as
    // it is, and AnyMatch then matches no key.
    if (!engine::PlayerPrefs::HasKey(b.pref)) return b.defaultName;
    return engine::PlayerPrefs::GetString(b.pref);
}

const char* KeyPrefForFieldPart(const std::string& namePart) {
    for (const Binding& b : kBindings)
        if (namePart == b.fieldPart) return b.pref;
    return nullptr;
}

bool KeyNamesMatch(const std::string& a, const std::string& b) { return !a.empty() && Upper(a) == Upper(b); }

namespace {
bool AnyMatch(const std::set<std::string>& keys, const std::string& name) {
    if (name.empty()) return false;
    // Compares name by name because the set's own lookup is exact and would miss "LeftShift" when
    // "LEFTSHIFT" is stored.
    for (const std::string& k : keys)
        if (KeyNamesMatch(k, name)) return true;
    return false;
}
}  // namespace

bool IsBoundKeyHeld(KeyAction action) {
    auto* e = engine::Engine::Current();
    return e && AnyMatch(e->input().keys, BoundKeyName(action));
}

bool WasBoundKeyPressed(KeyAction action) {
    auto* e = engine::Engine::Current();
    return e && AnyMatch(e->input().keysDown, BoundKeyName(action));
}

}  // namespace Pomby

void OnChangeKeyBindings::OnValueChange() {
    auto* field = GetComponent<engine::InputField>();
    if (!field) return;
    std::string part = gameObject().name;
    const std::string word = "InputField";
    // What is left of the object's name selects the binding: "InputFieldWalk" becomes "Walk",
    // which is the move-forward row.
    for (size_t at = part.find(word); at != std::string::npos; at = part.find(word)) part.erase(at, word.size());
    std::string upper = Pomby::Upper(field->text);
    // Without notify: this handler is the field's change event, and the new text needs no second pass.
    field->SetTextWithoutNotify(upper);
    field->DeactivateInputField();
    // A field whose name part fits no row still shows its text in upper case, but nothing is
    // stored.
    if (const char* pref = Pomby::KeyPrefForFieldPart(part)) engine::PlayerPrefs::SetString(pref, upper);
}

void OnChangeKeyBindings::Describe(engine::TypeBuilder<OnChangeKeyBindings>& t) {
    t.Op("OnValueChange", &OnChangeKeyBindings::OnValueChange);
}

void SetOptionSensitivity::ValueChange() {
    auto* slider = GetComponent<engine::Slider>();
    if (!slider) return;
    float value = slider->value;
    engine::PlayerPrefs::SetFloat(Pomby::PrefKeys::skevan_sensitivity, value);
    // The controller's MouseLook stores the value again under its own lower limit: 0.05 from the
    // slider is saved as 0.05 and then replaced by 0.01. With no player in the scene 0.05 stays
    // stored until MouseLook::Init applies the same limit.
    if (auto* player = scene().FindWithTag("Player"))
        if (auto* fpc = player->GetComponent<Pomby::FirstPersonController>()) fpc->SetSensitivity(value);
}

void SetOptionSensitivity::Describe(engine::TypeBuilder<SetOptionSensitivity>& t) {
    t.Op("ValueChange", &SetOptionSensitivity::ValueChange);
}

void SetOptionSmooth::ValueChange() {
    auto* toggle = GetComponent<engine::Toggle>();
    if (!toggle) return;
    // Stored before the player is looked up, so the choice is kept even in a scene without one.
    engine::PlayerPrefs::SetInt(Pomby::PrefKeys::skevan_mouseSmooth, toggle->isOn ? 1 : 0);
    if (auto* player = scene().FindWithTag("Player"))
        if (auto* fpc = player->GetComponent<Pomby::FirstPersonController>()) fpc->SetSmooth(toggle->isOn);
}

void SetOptionSmooth::Describe(engine::TypeBuilder<SetOptionSmooth>& t) { t.Op("ValueChange", &SetOptionSmooth::ValueChange); }
