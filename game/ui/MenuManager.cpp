/*
 * Switches a chapter's screens and fills their texts, prompts and settings controls. Awake reads
 * the screen size and requests the render resolution; Start then finds the translator on the hub
 * object, the source of the prompt, long note and subtitle texts, shows the gameplay screen and
 * applies the stored look settings. The screen operations all go through ShowCanvases, which sets
 * six canvases at once. Opening long note 4 raises a flag that ShowSubtitles later consumes.
 * Objects or components that are not found are skipped.
 */
#include "game/ui/MenuManager.h"

#include <array>

#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/player/FirstPersonController.h"
#include "game/player/PlayerManager.h"
#include "game/story/InfoTextManager.h"
#include "game/text/GameplayTranslate.h"

namespace Pomby {

namespace {

// Switches one component and leaves its GameObject active, so other components on the same object
// keep their state. A null object or a missing component is passed over, which lets callers hand
// in scene references that were left unset.
template <class T>
void SetEnabled(engine::GameObject* o, bool on) {
    if (!o) return;
    if (auto* c = o->GetComponent<T>()) c->enabled = on;
}

// A canvas is live when it draws, scales and takes input.
void SetCanvasLive(engine::GameObject* canvas, bool on) {
    SetEnabled<engine::Canvas>(canvas, on);
    SetEnabled<engine::CanvasScaler>(canvas, on);
    SetEnabled<engine::GraphicRaycaster>(canvas, on);
}

// Caption fields of prompt kinds 3 to 22; kinds 1 and 2 depend on the state.
using Caption = std::string GameplayTranslate::*;
// Position is the mapping: kind n sits at index n - 3, so kind 7 reads entry 4, takeKeyText. A row
// moved or inserted shifts the captions of the kinds after it, and the size has to agree with the
// range test in ShowAction. The entries are member pointers, so the string is taken from the
// translator when a prompt is shown.
const std::array<Caption, 20> kCaptions = {
    &GameplayTranslate::takeBaterryText,     // 3
    &GameplayTranslate::takeBronzeKeyText,   // 4
    &GameplayTranslate::takeFuseText,        // 5
    &GameplayTranslate::takeFlashlightText,  // 6
    &GameplayTranslate::takeKeyText,         // 7
    &GameplayTranslate::insertFuseText,      // 8
    &GameplayTranslate::useText,             // 9
    &GameplayTranslate::readText,            // 10
    &GameplayTranslate::takeGearText,        // 11
    &GameplayTranslate::insertGearText,      // 12
    &GameplayTranslate::missingText,         // 13
    &GameplayTranslate::takeWheelText,       // 14
    &GameplayTranslate::insertWheelText,     // 15
    &GameplayTranslate::takeBoltText,        // 16
    &GameplayTranslate::insertBoltText,      // 17
    &GameplayTranslate::missingBoltText,     // 18
    &GameplayTranslate::takeWireText,        // 19
    &GameplayTranslate::insertWireText,      // 20
    &GameplayTranslate::takeCommonText,      // 21
    &GameplayTranslate::insertCommonText,    // 22
};

// The key-binding dialog: stored key, the placeholder to empty, the field to fill.
struct BindingRow {
    const char* key;
    const char* placeholder;
    const char* field;
};
// Each row ties one stored key to two scene objects found by these names, so an object renamed in
// the scene has to be renamed here too; otherwise SetKeyBingings passes over it.
const std::array<BindingRow, 9> kBindingRows = {{
    {PrefKeys::skevan_key_code_moveForward, "PlaceholderWalk", "InputFieldWalk"},
    {PrefKeys::skevan_key_code_moveBackward, "PlaceholderBackward", "InputFieldBackward"},
    {PrefKeys::skevan_key_code_moveLeft, "PlaceholderLeft", "InputFieldLeft"},
    {PrefKeys::skevan_key_code_moveRight, "PlaceholderRight", "InputFieldRight"},
    {PrefKeys::skevan_key_code_run, "PlaceholderRun", "InputFieldRun"},
    {PrefKeys::skevan_key_code_crouch, "PlaceholderCrouch", "InputFieldCrouch"},
    {PrefKeys::skevan_key_code_flashlight, "PlaceholderFlashlight", "InputFieldFlashlight"},
    {PrefKeys::skevan_key_code_inventory, "PlaceholderInventory", "InputFieldInventory"},
    {PrefKeys::skevan_key_code_interact, "PlaceholderInteract", "InputFieldInteract"},
}};

constexpr float kDefaultSensitivity = 0.3f;

// The note reader's three text elements, found by name each time they are used.
engine::Text* ReaderText(engine::Scene& s, const char* name) {
    engine::GameObject* o = s.Find(name);
    return o ? o->GetComponent<engine::Text>() : nullptr;
}

void SetTextShown(engine::Text* text, bool on) {
    if (text) text->enabled = on;
}

// Heading and body of long notes 1 to 4.
struct NoteTexts {
    std::string GameplayTranslate::*header;
    std::string GameplayTranslate::*body;
};
// Note n is at index n - 1. ActivateCanvasNotes takes its upper limit from this array's size, so
// its range test follows when the array grows.
const std::array<NoteTexts, 4> kNotes = {{
    {&GameplayTranslate::noteHeaderText1, &GameplayTranslate::noteText1},
    {&GameplayTranslate::noteHeaderText2, &GameplayTranslate::noteText2},
    {&GameplayTranslate::noteHeaderText3, &GameplayTranslate::noteText3},
    {&GameplayTranslate::noteHeaderText4, &GameplayTranslate::noteText4},
}};

}  // namespace

// Scales by the long side and keeps the aspect ratio as closely as whole pixels allow. A 2400 x
// 1080 landscape screen gives 1280 x 576, because 1080 * 1280 / 2400 is 576; a 1000 x 600 one
// gives 800 x 480; a long side of 800 or less gives nullopt. With landscape false the two inputs
// change places first, so 1080 x 2400 also gives 1280 x 576.
std::optional<MenuManager::ScreenSize> MenuManager::AdjustedResolution(int width, int height,
                                                                       bool landscape) {
    const int longSide = landscape ? width : height;
    const int shortSide = landscape ? height : width;
    if (longSide >= 1280) return ScreenSize{1280, shortSide * 1280 / longSide};
    if (longSide > 800)
        return ScreenSize{static_cast<int>(static_cast<float>(longSide) * 0.8f),
                          static_cast<int>(static_cast<float>(shortSide) * 0.8f)};
    return std::nullopt;
}

// The out values hold the size read before the request, not the reduced size that is asked for.
// Any orientation other than the two landscape ones counts as portrait, and then width and height
// are swapped. On nullopt no request is made.
void MenuManager::FitScreen(int& width, int& height) {
    const engine::Resolution screen = engine::Screen::currentResolution();
    const engine::ScreenOrientation o = engine::Screen::orientation();
    const bool landscape =
        o == engine::ScreenOrientation::LandscapeLeft || o == engine::ScreenOrientation::LandscapeRight;
    width = landscape ? screen.width : screen.height;
    height = landscape ? screen.height : screen.width;
    if (auto size = AdjustedResolution(screen.width, screen.height, landscape))
        engine::Screen::SetResolution(size->width, size->height, true);
}

void MenuManager::Awake() {
    languageDialogActive = settingsDialogActive = rateDialogActive = loginDialogActive = false;
    dialogQuit = quitDialogActive = qualityDialogActive = prizeDialogActive = false;
    FitScreen(currentScreenWidth, currentScreenHeight);
}

void MenuManager::Start() {
    // gTranslate is not a registered field, so it is looked up here; while it is null, ShowAction
    // and ActivateCanvasNotes leave their texts unchanged.
    if (engine::GameObject* hub = scene().FindWithTag(kInternal))
        gTranslate = hub->GetComponent<GameplayTranslate>();

    ActivateCanvasGameplay();

    // A setting without a stored value is written back with its default, so a first run stores 0.3
    // here and 1 for the smoothing below.
    float sensitivity = kDefaultSensitivity;
    if (engine::PlayerPrefs::HasKey(PrefKeys::skevan_sensitivity))
        sensitivity = engine::PlayerPrefs::GetFloat(PrefKeys::skevan_sensitivity);
    else
        engine::PlayerPrefs::SetFloat(PrefKeys::skevan_sensitivity, kDefaultSensitivity);
    // The slider's change handler applies the value to the camera look.
    if (engine::GameObject* o = scene().Find("SliderSensitivity"))
        if (auto* slider = o->GetComponent<engine::Slider>()) slider->SetValue(sensitivity);

    bool smooth = true;
    if (engine::PlayerPrefs::HasKey(PrefKeys::skevan_mouseSmooth))
        smooth = engine::PlayerPrefs::GetInt(PrefKeys::skevan_mouseSmooth) == 1;
    else
        engine::PlayerPrefs::SetInt(PrefKeys::skevan_mouseSmooth, 1);
    if (engine::GameObject* o = scene().Find("ToggleMouseSmooth"))
        if (auto* toggle = o->GetComponent<engine::Toggle>()) toggle->SetIsOn(smooth);
    // Smoothing is handed to the controller directly, so it takes effect even where the scene has
    // no such toggle.
    if (engine::GameObject* player = scene().FindWithTag("Player"))
        if (auto* fpc = player->GetComponent<FirstPersonController>()) fpc->SetSmooth(smooth);
}

// Shows the E prompt and picks its caption by kind. Kinds 1 and 2 have two captions each, and
// state chooses: true gives the closing or switching-off text, for something already open or on.
// Kinds 3 to 22 ignore state and read the table.
void MenuManager::ShowAction(int type, bool state) {
    // Switched on before the text checks, so without a translator the prompt still appears, with
    // the caption it had.
    SetEnabled<engine::Image>(imageButtonE.get(), true);
    SetEnabled<engine::Button>(buttonE.get(), true);
    SetEnabled<engine::Text>(textButtonE.get(), true);

    const GameplayTranslate* gt = gTranslate.get();
    engine::Text* caption = textButtonE ? textButtonE->GetComponent<engine::Text>() : nullptr;
    if (!gt || !caption) return;
    if (type == 1)
        caption->text = state ? gt->closeText : gt->openText;
    else if (type == 2)
        caption->text = state ? gt->turnOffText : gt->turnOnText;
    else if (type >= 3 && type <= 22)
        caption->text = gt->*kCaptions[static_cast<size_t>(type - 3)];
    // Any other kind keeps the caption shown last.
}

// Only the enabled flags change; the caption string stays, and ShowAction shows it again when
// given a kind outside its range.
void MenuManager::HideAction() {
    SetEnabled<engine::Text>(textButtonE.get(), false);
    SetEnabled<engine::Image>(imageButtonE.get(), false);
    SetEnabled<engine::Button>(buttonE.get(), false);
}

void MenuManager::ShowHide() {
    SetEnabled<engine::Image>(hideButton.get(), true);
    SetEnabled<engine::Button>(hideButton.get(), true);
}

void MenuManager::HideHide() {
    SetEnabled<engine::Image>(hideButton.get(), false);
    SetEnabled<engine::Button>(hideButton.get(), false);
}

// Changes the picture and the listener volume together. The volume is set even if no ButtonSound
// is found, and nothing is stored here.
void MenuManager::ActivateSoundOnSprite() {
    if (engine::GameObject* o = scene().Find("ButtonSound"))
        if (auto* image = o->GetComponent<engine::Image>()) image->sprite = soundOn;
    engine::AudioListener::SetVolume(1);
}

void MenuManager::ActivateSoundOffSprite() {
    if (engine::GameObject* o = scene().Find("ButtonSound"))
        if (auto* image = o->GetComponent<engine::Image>()) image->sprite = soundOff;
    engine::AudioListener::SetVolume(0);
}

// The in-game quality buttons: the level only, nothing stored.
void MenuManager::SetQsFastest() {
    engine::QualitySettings::SetQualityLevel(0, true);
}
void MenuManager::SetQsFast() {
    engine::QualitySettings::SetQualityLevel(1, true);
}
void MenuManager::SetQsSimple() {
    engine::QualitySettings::SetQualityLevel(2, true);
}
void MenuManager::SetQsGood() {
    engine::QualitySettings::SetQualityLevel(3, true);
}
void MenuManager::SetQsBeautiful() {
    engine::QualitySettings::SetQualityLevel(4, true);
}
void MenuManager::SetQsFantastic() {
    engine::QualitySettings::SetQualityLevel(5, true);
}

// Refreshes the dialog from the preferences and writes none itself. The placeholder is emptied so
// that its text does not stand in for a binding.
void MenuManager::SetKeyBingings() {
    for (const BindingRow& row : kBindingRows) {
        if (engine::GameObject* o = scene().Find(row.placeholder))
            if (auto* placeholder = o->GetComponent<engine::Text>()) placeholder->text.clear();
        if (engine::GameObject* o = scene().Find(row.field))
            if (auto* field = o->GetComponent<engine::InputField>())
                field->SetText(engine::PlayerPrefs::GetString(row.key));
    }
}

// Gives the line once: hellHouseText latches on the first success and blocks later calls. It needs
// Chapter1 and the flag that ActivateCanvasNotes sets for note 4 and clears for notes 1 to 3.
void MenuManager::ShowSubtitles() {
    if (hellHouseText) return;
    if (scene().buildIndex() != Scenes::Chapter1 || !showWhatHellHouseSubtitle) return;
    // Both flags are settled before the sound and the hub lookup, so the one chance is used up
    // even if the audio source, hub or translator is absent.
    hellHouseText = true;
    showWhatHellHouseSubtitle = false;
    if (audioHellHouse) audioHellHouse->Play();
    if (engine::GameObject* hub = scene().FindWithTag(kInternal)) {
        auto* subtitles = hub->GetComponent<SubtitlesTextManager>();
        if (subtitles && gTranslate) subtitles->ShowText(gTranslate->hellHouseSubtitlesText);
    }
}

// Sets all six canvases on every call, so a switch needs no knowledge of the screen before it. The
// arguments are positional bools: a change of their order has to be carried through to each caller
// below, where the compiler would not notice a mix-up.
void MenuManager::ShowCanvases(bool controls, bool gameplay, bool notes, bool padlock, bool inventory, bool safe) {
    SetCanvasLive(canvasControls.get(), controls);
    SetCanvasLive(canvasStatic.get(), gameplay);
    SetCanvasLive(canvasNotes.get(), notes);
    SetCanvasLive(canvasSpynosAtrakinimas.get(), padlock);
    SetCanvasLive(canvasInventory.get(), inventory);
    SetCanvasLive(CanvasSeifoAtrakinimas.get(), safe);
}

void MenuManager::ActivateCanvasGameplay() { ShowCanvases(false, true, false, false, false, false); }
void MenuManager::ActivateCanvasSpynosAtrakinimas() { ShowCanvases(false, false, false, true, false, false); }
void MenuManager::ActivateCanvasSeifoAtrakinimas() { ShowCanvases(false, false, false, false, false, true); }
void MenuManager::ActivateCanvasInventory() { ShowCanvases(false, false, false, false, true, false); }
// The one caller with two live screens: the gameplay canvas stays on next to the controls canvas.
void MenuManager::ActivateCanvasMenu() { ShowCanvases(true, true, false, false, false, false); }

// Long and short notes share one reader, and the previous call may have left the other set of
// texts showing, so each call switches all three. The number is checked only after that, which is
// why an unknown one still opens the reader.
void MenuManager::ActivateCanvasNotes(int noteNo) {
    ShowCanvases(false, false, true, false, false, false);
    engine::Text* header = ReaderText(scene(), "TextHeaderNotes");
    engine::Text* body = ReaderText(scene(), "TextTextNotes");
    SetTextShown(header, true);
    SetTextShown(body, true);
    SetTextShown(ReaderText(scene(), "TextShortNotes"), false);
    if (noteNo < 1 || noteNo > static_cast<int>(kNotes.size())) return;

    // Read now, so the note comes in the language that is current now.
    if (const GameplayTranslate* gt = gTranslate.get()) {
        const NoteTexts& note = kNotes[static_cast<size_t>(noteNo - 1)];
        if (header) header->text = gt->*note.header;
        if (body) body->text = gt->*note.body;
    }
    // Closing the reader after the last diary entry brings the player's own line (ShowSubtitles).
    showWhatHellHouseSubtitle = noteNo == 4;
}

// Counterpart of ActivateCanvasNotes for the line of digits. The content comes from PlayerManager
// instead of the translator, so it needs the object tagged Player; without it the line keeps its
// old text.
void MenuManager::ActivateCanvasNotesShort(int noteNo) {
    ShowCanvases(false, false, true, false, false, false);
    SetTextShown(ReaderText(scene(), "TextHeaderNotes"), false);
    SetTextShown(ReaderText(scene(), "TextTextNotes"), false);
    engine::Text* digits = ReaderText(scene(), "TextShortNotes");
    SetTextShown(digits, true);
    if (noteNo != 1 && noteNo != 2) return;

    // The digits come from the codes generated for this run, so the note and the lock agree.
    engine::GameObject* playerObj = scene().FindWithTag("Player");
    const PlayerManager* player = playerObj ? playerObj->GetComponent<PlayerManager>() : nullptr;
    if (!player || !digits) return;
    if (noteNo == 1) {
        digits->text = player->requiredSeifoKodas;  // the padlock code as stored
        return;
    }
    // The safe code is written disguised: each digit followed by a zero, the pairs apart.
    std::string line;
    const std::string& code = player->requiredSeifoKodas2;
    // Takes at most three characters, fewer if the code is shorter. A code of 472 becomes "40 70
    // 20 ", with a space after the last pair too.
    for (size_t i = 0; i < code.size() && i < 3; ++i) {
        line += code[i];
        line += "0 ";
    }
    digits->text = line;
}

// Registers fields and operations under the names scenes use, so these strings have to stay as
// they are even when a member is renamed. gTranslate and the two screen sizes are left out; Start
// and Awake fill them.
void MenuManager::Describe(engine::TypeBuilder<MenuManager>& t) {
    using M = MenuManager;
    t.Field("canvasStatic", &M::canvasStatic);
    t.Field("canvasNotes", &M::canvasNotes);
    t.Field("canvasSpynosAtrakinimas", &M::canvasSpynosAtrakinimas);
    t.Field("canvasInventory", &M::canvasInventory);
    t.Field("CanvasSeifoAtrakinimas", &M::CanvasSeifoAtrakinimas);
    t.Field("canvasControls", &M::canvasControls);
    t.Field("soundOn", &M::soundOn);
    t.Field("soundOff", &M::soundOff);
    t.Field("imageButtonE", &M::imageButtonE);
    t.Field("buttonE", &M::buttonE);
    t.Field("textButtonE", &M::textButtonE);
    t.Field("hideButton", &M::hideButton);
    t.Field("audioHellHouse", &M::audioHellHouse);
    t.Field("hellHouseText", &M::hellHouseText);
    t.Field("showWhatHellHouseSubtitle", &M::showWhatHellHouseSubtitle);
    t.Field("languageDialogActive", &M::languageDialogActive);
    t.Field("settingsDialogActive", &M::settingsDialogActive);
    t.Field("rateDialogActive", &M::rateDialogActive);
    t.Field("loginDialogActive", &M::loginDialogActive);
    t.Field("dialogQuit", &M::dialogQuit);
    t.Field("quitDialogActive", &M::quitDialogActive);
    t.Field("qualityDialogActive", &M::qualityDialogActive);
    t.Field("prizeDialogActive", &M::prizeDialogActive);
    // ShowAction takes two arguments and is called by the targeting in code, not by bindings.
    t.Op("HideAction", &M::HideAction);
    t.Op("ShowHide", &M::ShowHide);
    t.Op("HideHide", &M::HideHide);
    t.Op("ActivateSoundOnSprite", &M::ActivateSoundOnSprite);
    t.Op("ActivateSoundOffSprite", &M::ActivateSoundOffSprite);
    t.Op("SetQsFastest", &M::SetQsFastest);
    t.Op("SetQsFast", &M::SetQsFast);
    t.Op("SetQsSimple", &M::SetQsSimple);
    t.Op("SetQsGood", &M::SetQsGood);
    t.Op("SetQsBeautiful", &M::SetQsBeautiful);
    t.Op("SetQsFantastic", &M::SetQsFantastic);
    t.Op("SetKeyBingings", &M::SetKeyBingings);
    t.Op("ShowSubtitles", &M::ShowSubtitles);
    t.Op("ActivateCanvasGameplay", &M::ActivateCanvasGameplay);
    t.Op("ActivateCanvasSpynosAtrakinimas", &M::ActivateCanvasSpynosAtrakinimas);
    t.Op("ActivateCanvasSeifoAtrakinimas", &M::ActivateCanvasSeifoAtrakinimas);
    t.Op("ActivateCanvasInventory", &M::ActivateCanvasInventory);
    t.Op("ActivateCanvasMenu", &M::ActivateCanvasMenu);
    t.Op("ActivateCanvasNotes", &M::ActivateCanvasNotes);
    t.Op("ActivateCanvasNotesShort", &M::ActivateCanvasNotesShort);
}

}  // namespace Pomby
