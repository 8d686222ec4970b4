/*
 * Starts the main menu and applies its stored choices. Awake clears the dialog flags and fits the
 * screen; Start then works through the saved preferences in a fixed order: first-run defaults are
 * written before later steps read them, and the loading overlay goes up before the choice between
 * chapter 1 and the menu. Quality changes meet in SetQsLevel, the sound button's picture and
 * volume in SetSoundSprite. Scene objects are looked up by name or tag at each use, and a missing
 * one is skipped.
 */
#include "game/ui/GeneralMenuManager.h"

#include <array>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/Locale.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/text/MenuTranslate.h"
#include "game/ui/MenuManager.h"

namespace Pomby {

using engine::PlayerPrefs;

namespace {

struct LanguageRow {
    const char* systemLanguage;
    const char* code;
};
// The size must equal the number of rows: a larger one would leave rows with null names, and
// comparing a string with null is undefined.
constexpr std::array<LanguageRow, 14> kLanguages = {{
    {"English", "en"},
    {"Unknown", "en"},
    {"Russian", "ru"},
    {"Spanish", "es"},
    {"Portuguese", "pr"},
    {"German", "de"},
    {"French", "fr"},
    {"Italian", "it"},
    {"Japanese", "jp"},
    {"Korean", "kr"},
    {"ChineseSimplified", "cn"},
    {"Thai", "thai"},
    {"Turkish", "tr"},
    {"Indonesian", "id"},
}};

constexpr int kCalibrationScene = Scenes::Chapter1;
constexpr int kFogFromLevel = 3;

// Null when the object or the component is absent, so callers test the result before use.
template <class T>
T* Get(engine::Scene& s, const char* name) {
    engine::GameObject* o = s.Find(name);
    return o ? o->GetComponent<T>() : nullptr;
}

template <class T>
void SetEnabled(engine::Scene& s, const char* name, bool on) {
    if (T* c = Get<T>(s, name)) c->enabled = on;
}

void SetLoadingOverlay(engine::Scene& s, bool on) {
    SetEnabled<engine::Image>(s, "DialogLoading", on);
    SetEnabled<engine::Text>(s, "TextLoading", on);
}

}  // namespace

const char* GeneralMenuManager::LanguageCodeFor(const std::string& systemLanguage) {
    // Exact, case-sensitive match. ChineseTraditional, for one, has no row, so the loop runs out
    // and it gets en.
    for (const LanguageRow& row : kLanguages)
        if (systemLanguage == row.systemLanguage) return row.code;
    return "en";
}

void GeneralMenuManager::Awake() {
    languageDialogActive = settingsDialogActive = rateDialogActive = loginDialogActive = false;
    dialogQuit = quitDialogActive = qualityDialogActive = prizeDialogActive = false;
    MenuManager::FitScreen(currentScreenWidth, currentScreenHeight);
}

void GeneralMenuManager::Start() {
    engine::Scene& s = scene();

    // 1. No banner in the menu.
    if (engine::GameObject* internal = s.Find(kInternal)) internal->SendMessage("hiddeBanner");

    // 2. The first start of the game: defaults and the desktop's language.
    if (PlayerPrefs::GetInt(PrefKeys::skevan_firstTime) != 1) {
        // The defaults go in before step 5 of this same call reads the sound value back, so a
        // first start shows sound on.
        PlayerPrefs::SetInt(PrefKeys::skevan_firstTime, 1);
        PlayerPrefs::SetInt(PrefKeys::skevan_SoundEnabled, 1);
        PlayerPrefs::SetInt(PrefKeys::skevan_mouseSmooth, 0);
        const std::string code = LanguageCodeFor(engine::SystemLanguage());
        engine::GameObject* hub = s.Find(kInternal);
        if (auto* texts = hub ? hub->GetComponent<MenuTranslate>() : nullptr)
            texts->SetLanguage(code);
        else
            PlayerPrefs::SetString(PrefKeys::skevan_language, code);
    }

    // 3. Muted, behind the loading overlay, until it is known where the menu goes.
    engine::AudioListener::SetVolume(0);
    // Taken down again only in the branch that stays in the menu; on the way to chapter 1 it
    // remains up until the scene changes.
    SetLoadingOverlay(s, true);

    // 4. Before the first calibration has finished, chapter 1 measures the frame rate; the request
    // takes effect after this frame, so the remaining steps still run.
    if (PlayerPrefs::GetInt(PrefKeys::skevan_QualityTested) != 1) {
        engine::AudioListener::SetVolume(0);
        engine::SceneManager::LoadScene(kCalibrationScene);
    } else {
        // Provisional: step 5 sets the volume back to 0 if the stored choice is sound off.
        engine::AudioListener::SetVolume(1);
        SetQuality();
        SetLoadingOverlay(s, false);
        // What counts is that the key exists, not its value. The test sits in this branch, so a
        // start that leaves for chapter 1 does not ask for the age yet.
        if (!PlayerPrefs::HasKey(PrefKeys::skevan_max_ad_content_rating))
            if (engine::GameObject* hub = s.FindWithTag(kInternal)) hub->SendMessage("ShowDialogAge");
    }

    // 5. The sound button shows the stored choice; a value that is neither leaves it as it is.
    const int sound = PlayerPrefs::GetInt(PrefKeys::skevan_SoundEnabled);
    if (sound == 1) ActivateSoundOnSprite();
    if (sound == 0) ActivateSoundOffSprite();

    // 6.
    SetQuality();

    // 7. Once a game has been started, the store is asked for a review.
    if (PlayerPrefs::GetInt(PrefKeys::skevan_started_to_play) == 1)
        if (engine::GameObject* hub = s.FindWithTag(kInternal)) hub->SendMessage("Review");

    // 8. The spare batteries the next chapter starts with.
    if (auto* count = Get<engine::Text>(s, "batteryUICountText"))
        count->text = std::to_string(PlayerPrefs::GetInt(PrefKeys::skevan_has_batteries));

    // 9. Continue is offered once a game has been started; only the button and its caption switch.
    const bool canContinue = PlayerPrefs::HasKey(PrefKeys::skevan_started_to_play);
    SetEnabled<engine::Button>(s, "ButtonContinueGame", canContinue);
    SetEnabled<engine::Text>(s, "TextContinueGame", canContinue);
}

void GeneralMenuManager::SetQuality() {
    const int level = PlayerPrefs::GetInt(PrefKeys::skevan_quality);
    // A valid level is written back unchanged by SetQsLevel; another, say 7, leaves quality and
    // fog as they are.
    if (level >= 0 && level < engine::QualitySettings::kLevelCount) SetQsLevel(level);
}

// The six named setters and SetQuality all end here, so level, stored value and fog change
// together. Level 2 is below kFogFromLevel and turns the fog off, level 3 turns it on. The range
// check comes before anything is touched, so a bad level is not stored.
void GeneralMenuManager::SetQsLevel(int level) {
    if (level < 0 || level >= engine::QualitySettings::kLevelCount) return;
    engine::QualitySettings::SetQualityLevel(level, true);
    PlayerPrefs::SetInt(PrefKeys::skevan_quality, level);
    engine::RenderSettings::Get().fog = level >= kFogFromLevel;
}

void GeneralMenuManager::SetQsFastest() { SetQsLevel(0); }
void GeneralMenuManager::SetQsFast() { SetQsLevel(1); }
void GeneralMenuManager::SetQsSimple() { SetQsLevel(2); }
void GeneralMenuManager::SetQsGood() { SetQsLevel(3); }
void GeneralMenuManager::SetQsBeautiful() { SetQsLevel(4); }
void GeneralMenuManager::SetQsFantastic() { SetQsLevel(5); }

// Picture and volume move together, and the volume is set even if the button is missing. The
// stored sound choice is not written here, so whoever toggles it must save it separately.
void GeneralMenuManager::SetSoundSprite(const std::string& sprite, float volume) {
    if (auto* image = Get<engine::Image>(scene(), "ButtonSound")) image->sprite = sprite;
    engine::AudioListener::SetVolume(volume);
}

void GeneralMenuManager::ActivateSoundOnSprite() {
    SetSoundSprite(soundOn, 1);
}

void GeneralMenuManager::ActivateSoundOffSprite() {
    SetSoundSprite(soundOff, 0);
}

void GeneralMenuManager::Describe(engine::TypeBuilder<GeneralMenuManager>& t) {
    using G = GeneralMenuManager;
    // Both sprite names are empty in the class and are not assigned in its methods, so they must
    // arrive through these fields.
    t.Field("soundOn", &G::soundOn);
    t.Field("soundOff", &G::soundOff);
    t.Field("languageDialogActive", &G::languageDialogActive);
    t.Field("settingsDialogActive", &G::settingsDialogActive);
    t.Field("rateDialogActive", &G::rateDialogActive);
    t.Field("loginDialogActive", &G::loginDialogActive);
    t.Field("dialogQuit", &G::dialogQuit);
    t.Field("quitDialogActive", &G::quitDialogActive);
    t.Field("qualityDialogActive", &G::qualityDialogActive);
    t.Field("prizeDialogActive", &G::prizeDialogActive);
    t.Field("currentScreenWidth", &G::currentScreenWidth);
    t.Field("currentScreenHeight", &G::currentScreenHeight);
    t.Op("SetQuality", &G::SetQuality);
    t.Op("ActivateSoundOnSprite", &G::ActivateSoundOnSprite);
    t.Op("ActivateSoundOffSprite", &G::ActivateSoundOffSprite);
    t.Op("SetQsFastest", &G::SetQsFastest);
    t.Op("SetQsFast", &G::SetQsFast);
    t.Op("SetQsSimple", &G::SetQsSimple);
    t.Op("SetQsGood", &G::SetQsGood);
    t.Op("SetQsBeautiful", &G::SetQsBeautiful);
    t.Op("SetQsFantastic", &G::SetQsFantastic);
}


}  // namespace Pomby
