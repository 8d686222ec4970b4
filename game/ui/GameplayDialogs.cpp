// GameplayControls: the in-game dialogs and the handlers of their buttons.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Light.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/player/FirstPersonController.h"
#include "game/player/PlayerManager.h"
#include "game/text/GameplayTranslate.h"
#include "game/ui/DialogElements.h"
#include "game/ui/GameplayControls.h"
#include "game/ui/MenuManager.h"

namespace Pomby {

namespace E = DialogElements;
using engine::PlayerPrefs;

namespace {

// Null stands both for a name the scene does not hold and for an object without that component, so
// callers test one pointer and pass over whatever a scene lacks.
template <class T>
T* Get(engine::Scene& s, const char* name) {
    engine::GameObject* o = s.Find(name);
    return o ? o->GetComponent<T>() : nullptr;
}

void SetText(engine::Scene& s, const char* name, const std::string& text) {
    if (auto* t = Get<engine::Text>(s, name)) t->text = text;
}

// A toggle set from a stored 0/1: the change event fires only when the state changes.
void SetToggleFromPref(engine::Scene& s, const char* toggle, const char* key) {
    if (auto* t = Get<engine::Toggle>(s, toggle)) t->SetIsOn(PlayerPrefs::GetInt(key) != 0);
}

// A stored level outside the name table gives an empty string, so -1 makes the settings line read
// "Quality: " with nothing after it. The table's size is cast to int for the comparison, which
// keeps a negative level from turning into a huge unsigned number.
std::string QualityLevelName(int level) {
    if (level < 0 || level >= static_cast<int>(E::kQualityLevelNames.size())) return "";
    return E::kQualityLevelNames[static_cast<size_t>(level)];
}

constexpr float kDarkModeOn = 0.33f;
constexpr float kDarkModeOff = 0.55f;

}  // namespace

// ---- Pause, quit, restart, loading ----

void GameplayControls::ShowQuitDialogMenu() {
    Dialogs::Show(scene(), E::kPause);
    if (PlayerManager* p = Player()) {
        p->SetQuitDialogActive();
        // On the way through ShowPause the player has been paused already, so the call comes twice
        // there; it is needed here for a caller that opens the dialog directly.
        p->PauseGame();
    }
}

// Undoes ShowQuitDialogMenu step for step. Esc comes here as well, once CloseTopmost finds
// "ButtonYes" shown.
void GameplayControls::HideQuitDialogMenu() {
    Dialogs::Hide(scene(), E::kPause);
    if (PlayerManager* p = Player()) {
        p->SetQuitDialogActive();
        p->ResumeGame();
    }
}

// Unlike the pause dialog this one leaves the game's pause state alone; only the flag on the hub's
// MenuManager follows it, and without a manager the dialog still opens.
void GameplayControls::ShowQuitDialog() {
    Dialogs::Show(scene(), E::kQuit);
    if (MenuManager* m = Menu()) m->quitDialogActive = true;
}

void GameplayControls::HideQuitDialog() {
    Dialogs::Hide(scene(), E::kQuit);
    if (MenuManager* m = Menu()) m->quitDialogActive = false;
}

// No flag is kept for this dialog: Update asks the scene whether its elements are shown and then
// leaves Esc without effect.
void GameplayControls::ShowRestartDialog() {
    Dialogs::Show(scene(), E::kRestart);
}

void GameplayControls::HideRestartDialogMenu() {
    Dialogs::Hide(scene(), E::kRestart);
}

void GameplayControls::ShowDialogLoading() {
    Dialogs::Show(scene(), E::kLoading);
}

void GameplayControls::HideDialogLoading() {
    Dialogs::Hide(scene(), E::kLoading);
}

void GameplayControls::OnClickQuitYesToMenu() {
    engine::SceneManager::LoadScene(Scenes::MainMenu);
}

// A second handler name for the same action; forwarding keeps the two from drifting apart.
void GameplayControls::OnClickYesQuitToMenu() {
    OnClickQuitYesToMenu();
}

void GameplayControls::OnClickQuitYes() {
    engine::Application::Quit();
}

void GameplayControls::OnClickRestartYes() {
    // A scene outside the build list (a test scene) has no number: it is loaded again from its file.
    engine::Engine* e = engine::Engine::Current();
    if (!e) return;
    // Zero is a valid build number, so the test is >= 0 and only a negative number goes by the
    // scene's path.
    if (scene().buildIndex() >= 0)
        e->LoadScene(scene().buildIndex());
    else
        e->LoadSceneFile(scene().path());
}

// ---- The settings view and the sensitivity dialog ----

void GameplayControls::ShowDialogControls() {
    if (MenuManager* m = Menu()) m->ActivateCanvasMenu();
    if (PlayerManager* p = Player()) p->SetControlsDialogActive();
    Dialogs::SetInteractable(scene(), E::kSettingsViewWidgets, true);
}

void GameplayControls::HideDialogControls() {
    // The widgets stop taking input before the canvases change over; ShowDialogControls does it
    // the other way round, canvas first and widgets last.
    Dialogs::SetInteractable(scene(), E::kSettingsViewWidgets, false);
    if (MenuManager* m = Menu()) m->ActivateCanvasGameplay();
    if (PlayerManager* p = Player()) p->SetControlsDialogActive();
}

void GameplayControls::OnClickSensitivity() {
    Dialogs::Show(scene(), E::kSensitivity);
    SetToggleFromPref(scene(), "ToggleDarkModeInGame", PrefKeys::pomby_darkMode);
    PlayerManager* p = Player();
    auto* fpc = p ? p->GetComponent<FirstPersonController>() : nullptr;
    // The slider starts from the horizontal sensitivity in use, not from a preference. If the
    // player, its controller or the slider is missing, the slider keeps its value and the rest of
    // the dialog still works.
    if (auto* slider = Get<engine::Slider>(scene(), "SliderSensitivity"); slider && fpc)
        slider->SetValue(fpc->m_MouseLook.XSensitivity);
    if (p) p->PauseGame();
}

void GameplayControls::OnClickCancelSensitivity() {
    const Dialogs::Elements all = E::kSensitivity;
    // The element list falls into two parts at kSensitivityOwnCount: the first part goes now, the
    // rest only after the game has resumed. An element added to the list must therefore stand on
    // the right side of that count.
    Dialogs::Hide(scene(), all.first(E::kSensitivityOwnCount));
    // The slider's value is applied on every close, changed or not.
    PlayerManager* p = Player();
    auto* fpc = p ? p->GetComponent<FirstPersonController>() : nullptr;
    if (auto* slider = Get<engine::Slider>(scene(), "SliderSensitivity"); slider && fpc)
        fpc->m_MouseLook.SetSensitivity(slider->value);
    if (p) p->ResumeGame();
    Dialogs::Hide(scene(), all.subspan(E::kSensitivityOwnCount));
}

// ---- Settings ----

void GameplayControls::ShowDialogSettings() {
    engine::Scene& s = scene();
    Dialogs::Show(s, E::kSettings);
    SetText(s, "TextAppVersion", engine::Application::productName() + " " + engine::Application::version());
    SetToggleFromPref(s, "ToggleDarkMode", PrefKeys::pomby_darkMode);
    // The level comes from the key that SetQualityLevel writes, so the line names the player's
    // recorded choice; a stored 3 picks the fourth name of the table.
    SetText(s, "TextQuality", "Quality: " + QualityLevelName(PlayerPrefs::GetInt(PrefKeys::pomby_qsLevel)));
    if (MenuManager* m = Menu()) m->settingsDialogActive = true;
}

void GameplayControls::HideDialogSettings() {
    Dialogs::Hide(scene(), E::kSettings);
    if (MenuManager* m = Menu()) m->settingsDialogActive = false;
}

// Flips the stored 1 to 0 and 0 to 1, and has the button's picture follow. Any other stored value
// is left as it is, and the preference changes even when there is no MenuManager to change the
// picture.
void GameplayControls::OnSoundClick() {
    const int soundEnabled = PlayerPrefs::GetInt(PrefKeys::pomby_SoundEnabled);
    MenuManager* m = Menu();
    if (soundEnabled == 1) {
        PlayerPrefs::SetInt(PrefKeys::pomby_SoundEnabled, 0);
        if (m) m->ActivateSoundOffSprite();
    } else if (soundEnabled == 0) {
        PlayerPrefs::SetInt(PrefKeys::pomby_SoundEnabled, 1);
        if (m) m->ActivateSoundOnSprite();
    }
}

// Reads the state the toggle has now, so it must run after the toggle has changed. Without the
// toggle nothing is altered; without the light the choice is still stored.
void GameplayControls::SetDarkMode(const char* toggleName) {
    auto* toggle = Get<engine::Toggle>(scene(), toggleName);
    if (!toggle) return;
    const bool on = toggle->isOn;
    if (auto* light = Get<engine::Light>(scene(), "Directional Light")) light->intensity = on ? kDarkModeOn : kDarkModeOff;
    PlayerPrefs::SetInt(PrefKeys::pomby_darkMode, on ? 1 : 0);
}

void GameplayControls::OnClickDarkMode() {
    SetDarkMode("ToggleDarkMode");
}

// This toggle and the one in the settings dialog share one preference. Each dialog sets its own
// toggle from that key on opening, which is how a change made in one reaches the other.
void GameplayControls::OnClickDarkModeInGame() {
    SetDarkMode("ToggleDarkModeInGame");
}

void GameplayControls::OnFbClick() {
    engine::Application::OpenURL(fbLink);
}

void GameplayControls::OnTwitterClick() {
    engine::Application::OpenURL(twitterLink);
}

void GameplayControls::OnClickPrivacyPolicy() {
    engine::Application::OpenURL(privacyPolicyLink);
}

// ---- Language ----

// The current language's button is tinted as a choice is, so the player sees where they are; a
// language the dialog does not offer tints none.
void GameplayControls::ShowDialogTranslate() {
    Dialogs::Show(scene(), E::kLanguage);
    std::string current = PlayerPrefs::GetString(PrefKeys::skevan_language);
    // With no language stored yet, the English button is the one looked for.
    if (current.empty()) current = "en";
    std::vector<const char*> buttons;
    int chosen = -1;
    for (const E::LanguageButton& b : E::kLanguageButtons) {
        // The list's size before the push is the index this button is about to get: a match on the
        // third entry finds two buttons in the list and sets chosen to 2. With no match it stays
        // -1.
        if (current == b.code) chosen = static_cast<int>(buttons.size());
        buttons.push_back(b.button);
    }
    Dialogs::Highlight(scene(), buttons, chosen);
    if (MenuManager* m = Menu()) m->languageDialogActive = true;
}

void GameplayControls::HideDialogTranslate() {
    Dialogs::Hide(scene(), E::kLanguage);
    if (MenuManager* m = Menu()) m->languageDialogActive = false;
}

// The hub's GameplayTranslate does the switching; the dialog closes even when that component is
// not there.
void GameplayControls::SetLanguage(const char* code) {
    if (engine::GameObject* hub = scene().FindWithTag(kInternal))
        if (auto* texts = hub->GetComponent<GameplayTranslate>()) texts->SetLanguage(code);
    HideDialogTranslate();
}

// The codes are the game's own and not all ISO 639: besides "pr", Japanese is "jp" and Korean
// "kr", where the standard has "ja" and "ko". ShowDialogTranslate compares them by exact spelling
// with those of kLanguageButtons.
void GameplayControls::OnClickEn() { SetLanguage("en"); }
void GameplayControls::OnClickRu() { SetLanguage("ru"); }
void GameplayControls::OnClickEs() { SetLanguage("es"); }
void GameplayControls::OnClickPt() { SetLanguage("pr"); }  // Portuguese is "pr"
void GameplayControls::OnClickDe() { SetLanguage("de"); }
void GameplayControls::OnClickFr() { SetLanguage("fr"); }
void GameplayControls::OnClickIt() { SetLanguage("it"); }
void GameplayControls::OnClickJp() { SetLanguage("jp"); }
void GameplayControls::OnClickKr() { SetLanguage("kr"); }

// ---- Quality ----

void GameplayControls::ShowQuality() {
    Dialogs::Show(scene(), E::kQuality);
    CheckQualityButtons();
    HighLightQualityButton();
}

void GameplayControls::HideQuality() {
    Dialogs::Hide(scene(), E::kQuality);
}

void GameplayControls::CheckQualityButtons() {
    Dialogs::SetInteractable(scene(), E::kQualityButtons, true);
}

// The stored level serves directly as an index, so kQualityButtons must list its buttons in level
// order, fastest first.
void GameplayControls::HighLightQualityButton() {
    Dialogs::Highlight(scene(), E::kQualityButtons, PlayerPrefs::GetInt(PrefKeys::pomby_qsLevel));
}

// The level applies to the running scene only; it is recorded in the in-game dialogs' own key so
// that the highlight and the settings line name the level the player chose.
void GameplayControls::SetQualityLevel(int level) {
    if (MenuManager* m = Menu()) {
        switch (level) {
            case 0: m->SetQsFastest(); break;
            case 1: m->SetQsFast(); break;
            case 2: m->SetQsSimple(); break;
            case 3: m->SetQsGood(); break;
            case 4: m->SetQsBeautiful(); break;
            // Level 5 lands here, as would any number outside 0 to 4.
            default: m->SetQsFantastic(); break;
        }
    }
    // Stored before the highlight is redrawn, because HighLightQualityButton reads the level back
    // from this key. It is stored without a MenuManager too.
    PlayerPrefs::SetInt(PrefKeys::pomby_qsLevel, level);
    HideQuality();
    HighLightQualityButton();
}

void GameplayControls::SetQualityFastest() { SetQualityLevel(0); }
void GameplayControls::SetQualityFast() { SetQualityLevel(1); }
void GameplayControls::SetQualitySimple() { SetQualityLevel(2); }
void GameplayControls::SetQualityGood() { SetQualityLevel(3); }
void GameplayControls::SetQualityBeautiful() { SetQualityLevel(4); }
void GameplayControls::SetQualityFantastic() { SetQualityLevel(5); }

// ---- Difficulty ----

void GameplayControls::ShowDialogDifficulty() {
    Dialogs::Show(scene(), E::kDifficulty);
    HighLightDifficultyButton();
}

void GameplayControls::HideDialogDifficulty() {
    Dialogs::Hide(scene(), E::kDifficulty);
}

// As with quality, the stored number is the button's index: 0 is easy and 3 the hardest, in the
// order of kDifficultyButtons.
void GameplayControls::HighLightDifficultyButton() {
    Dialogs::Highlight(scene(), E::kDifficultyButtons, PlayerPrefs::GetInt(PrefKeys::pomby_difficulty));
}

// The dialog stays open: the choice shows at once as the tinted button.
void GameplayControls::SetDifficulty(int value) {
    // The store comes first, since the highlight takes its number from the preference and would
    // otherwise tint the previous choice.
    PlayerPrefs::SetInt(PrefKeys::pomby_difficulty, value);
    HighLightDifficultyButton();
}

void GameplayControls::OnClickEasy() { SetDifficulty(0); }
void GameplayControls::OnClickMedium() { SetDifficulty(1); }
void GameplayControls::OnClickHard() { SetDifficulty(2); }
void GameplayControls::OnClickIMpossible() { SetDifficulty(3); }

// ---- Rate, advertisement, prize wheel ----

void GameplayControls::ShowDialogRate() {
    Dialogs::Show(scene(), E::kRate);
    if (MenuManager* m = Menu()) m->rateDialogActive = true;
}

void GameplayControls::HideDialogRate() {
    Dialogs::Hide(scene(), E::kRate);
    if (MenuManager* m = Menu()) m->rateDialogActive = false;
}

void GameplayControls::OnClickRateYes() {
    // Recorded at the press, before the store page opens; whether the player goes on to leave a
    // rating is not known here.
    PlayerPrefs::SetInt(PrefKeys::pomby_rated, 1);
    engine::Application::OpenURL(appUrl);
    HideDialogRate();
}

void GameplayControls::ShowDialogWatchAd() {
    Dialogs::Show(scene(), E::kWatchAd);
}

void GameplayControls::HideDialogWatchAd() {
    Dialogs::Hide(scene(), E::kWatchAd);
}

// No advertisement in a chapter: the offer that works is the main menu's.
void GameplayControls::OnClickPrize() {
    HideDialogWatchAd();
}

void GameplayControls::ShowWheelDialog() {
    Dialogs::Show(scene(), E::kWheel);
    // The flag named for the prize follows the wheel dialog; HidePrizeDialog does not touch it.
    if (MenuManager* m = Menu()) m->prizeDialogActive = true;
}

void GameplayControls::HideWheelDialog() {
    Dialogs::Hide(scene(), E::kWheel);
    // These elements are not in the list ShowWheelDialog shows, so they need a hide of their own.
    // The prize dialog is closed below as well, so that it does not outlive the wheel.
    Dialogs::Hide(scene(), E::kWheelHideExtra);
    if (MenuManager* m = Menu()) m->prizeDialogActive = false;
    HidePrizeDialog();
}

void GameplayControls::HidePrizeDialog() {
    Dialogs::Hide(scene(), E::kPrize);
}

// ---- Birth year, invalid year, consent ----

void GameplayControls::ShowDialogAge() {
    Dialogs::Show(scene(), E::kAge);
}

void GameplayControls::HideDialogAge() {
    Dialogs::Hide(scene(), E::kAge);
}

// Esc tests for this notice before the birth-year dialog, so with both up the first press takes
// away the notice alone.
void GameplayControls::ShowInvalidYear() {
    Dialogs::Show(scene(), E::kInvalidYear);
}

void GameplayControls::HideInvalidYear() {
    Dialogs::Hide(scene(), E::kInvalidYear);
}

void GameplayControls::ShowDialogEuConsent() {
    Dialogs::Show(scene(), E::kEuConsent);
    // The title is filled in from the application's product name at each opening, so the scene
    // need not carry it.
    SetText(scene(), "EuConsentGameTitle", engine::Application::productName());
}

void GameplayControls::HideDialogEuConsent() {
    Dialogs::Hide(scene(), E::kEuConsent);
}

}  // namespace Pomby
