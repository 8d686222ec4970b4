/*
 * Runs the main menu: its buttons, its dialogs and its keys. Button handlers change a preference,
 * load a scene, open an address or send the hub object a message by name, while the Show and Hide
 * pairs pass element lists to the dialog machinery and, for some dialogs, set a flag on the menu
 * manager. The highlights read their number back from PlayerPrefs, so a choice has to be stored
 * before its button is tinted. LateUpdate, on the hub's component alone, turns Esc into closing
 * the topmost dialog and Enter into the reply to the birth-year dialogs. Describe registers the
 * handlers under their string names.
 */
#include "game/ui/GeneralMenuControls.h"

#include <array>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/platform/Advertising.h"
#include "engine/platform/Application.h"
#include "engine/platform/Review.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Ui.h"
#include "game/core/BuildSettings.h"
#include "game/core/Keys.h"
#include "game/text/MenuTranslate.h"
#include "game/ui/DialogElements.h"
#include "game/ui/Dialogs.h"
#include "game/ui/GeneralMenuManager.h"

namespace Pomby {

namespace E = DialogElements;
using engine::PlayerPrefs;
using K = Dialogs::Kind;

namespace {

// The menu's own element lists; the others are the chapters' (DialogElements.h).
constexpr Dialogs::Element kLanguageMenu[] = {
    E::kLanguage[0],  E::kLanguage[1],  E::kLanguage[2],  E::kLanguage[3],  E::kLanguage[4],
    E::kLanguage[5],  E::kLanguage[6],  E::kLanguage[7],  E::kLanguage[8],  E::kLanguage[9],
    E::kLanguage[10], E::kLanguage[11], E::kLanguage[12], E::kLanguage[13], E::kLanguage[14],
    E::kLanguage[15], E::kLanguage[16], E::kLanguage[17], E::kLanguage[18], E::kLanguage[19],
    E::kLanguageMenuExtra[0], E::kLanguageMenuExtra[1], E::kLanguageMenuExtra[2], E::kLanguageMenuExtra[3],
    E::kLanguageMenuExtra[4], E::kLanguageMenuExtra[5], E::kLanguageMenuExtra[6], E::kLanguageMenuExtra[7],
};
// The language list above is copied out entry by entry, 20 and 8. Should either source list grow
// or shrink, the build stops here instead of the menu quietly leaving an element out.
static_assert(std::size(E::kLanguage) == 20 && std::size(E::kLanguageMenuExtra) == 8);

// The settings dialog shows everything but the dark-mode row, which it still hides.
constexpr size_t kSettingsShown = std::size(E::kSettings) - std::size(E::kSettingsDarkMode);

// The difficulty dialog's no button comes with the description text.
constexpr Dialogs::Element kDifficultyMenu[] = {
    {"DialogDifficulty", K::Image}, {"ButtonDifficultyNo", K::Button}, {"DifficultyDescriptionText", K::Text},
    {"ButtonEasy", K::Button},      {"TextEasy", K::Text},             {"ButtonMedium", K::Button},
    {"TextMedium", K::Text},        {"ButtonHard", K::Button},         {"TextHard", K::Text},
    {"ButtonImpossible", K::Button}, {"TextImpossible", K::Text},      {"DifficultyHeaderText", K::Text},
};

// The button that offers the advertisement, with its caption. It is shown and hidden apart from
// the dialog in E::kWatchAd.
constexpr Dialogs::Element kWatchAdButton[] = {{"ButtonTrapAd", K::Button}, {"TextTrapTitleAd", K::Text}};

// One list serves to show the sign-in dialog, to hide it and to let CloseTopmost see that it is
// open, so an element added here is covered in all three.
constexpr Dialogs::Element kSignIn[] = {{"SignInDialog", K::Image},
                                        {"SignInText", K::Text},
                                        {"SignInNoButton", K::Button},
                                        {"SignInYesButton", K::Button}};

// An absent object or one without a Text is passed over, so a label may be taken out of the scene
// without harm to the dialog's other steps.
void SetText(engine::Scene& s, const char* name, const std::string& text) {
    if (engine::GameObject* o = s.Find(name))
        if (auto* t = o->GetComponent<engine::Text>()) t->text = text;
}

// Out-of-range levels give an empty name, which leaves the settings line at "Quality: ". The range
// check has to come before the cast to size_t, where a negative level would become a huge index.
std::string QualityLevelName(int level) {
    if (level < 0 || level >= static_cast<int>(E::kQualityLevelNames.size())) return "";
    return E::kQualityLevelNames[static_cast<size_t>(level)];
}

}  // namespace

// The addresses start from the build settings and stay ordinary members; the handlers read them at
// the moment of the press.
GeneralMenuControls::GeneralMenuControls()
    : fbLink(BuildSettings::socialUrl1),
      twitterLink(BuildSettings::socialUrl2),
      devUrl(BuildSettings::moreGamesUrl),
      appUrl(BuildSettings::storeUrl),
      privacyPolicyLink(BuildSettings::privacyPolicyUrl) {}

// Looked up afresh at each call and not kept, so there is no pointer to go stale. Null means
// either no hub or a hub without the manager, and callers then skip their flag or sprite but still
// do the rest.
GeneralMenuManager* GeneralMenuControls::Manager() const {
    engine::GameObject* hub = Hub();
    return hub ? hub->GetComponent<GeneralMenuManager>() : nullptr;
}

// Goes by tag, the same mark LateUpdate uses to tell the hub's own component from others.
engine::GameObject* GeneralMenuControls::Hub() const {
    return scene().FindWithTag(kInternal);
}

// ---- Leaving the menu ----

void GeneralMenuControls::LoadScene(int buildIndex) {
    // Does no range check of its own; OnClickContinueGame checks its stored number before coming
    // here. Without a current engine the call does nothing.
    if (engine::Engine* e = engine::Engine::Current()) e->LoadScene(buildIndex);
}

void GeneralMenuControls::OnClickNewGame() {
    // Besides covering the menu, the loading dialog makes LateUpdate ignore the keys, so Esc
    // cannot open the quit dialog while the scene changes.
    ShowDialogLoading();
    // The preferences outlive a game, so whatever an earlier one left is reset here, before the
    // load, and the first scene can already read the new values.
    PlayerPrefs::SetInt(PrefKeys::skevan_has_batteries, 0);
    PlayerPrefs::SetInt(PrefKeys::skevan_started_to_play, 1);
    LoadScene(Scenes::OpeningRide);
}

// A stored number that names no scene (a damaged preferences file) leaves the player in the menu
// rather than ending the game.
void GeneralMenuControls::OnClickContinueGame() {
    const int last = PlayerPrefs::GetInt(PrefKeys::skevan_lastscene);
    // Valid numbers run from 0 to the count less one: with 5 scenes in the build, 4 is loaded and
    // 5 is refused. The check precedes the loading dialog, which would otherwise stay up with
    // nothing loading and hold the keys.
    if (last < 0 || last >= engine::SceneManager::sceneCountInBuildSettings()) return;
    ShowDialogLoading();
    LoadScene(last);
}

// Goes to the same scene as OnClickNewGame but only counts the press: it resets no game
// preferences and shows no loading dialog. The count is saved explicitly before the scene is left.
void GeneralMenuControls::OnPlayClick() {
    PlayerPrefs::SetInt(PrefKeys::skevan_playClicked, PlayerPrefs::GetInt(PrefKeys::skevan_playClicked) + 1);
    PlayerPrefs::Save();
    LoadScene(Scenes::OpeningRide);
}

void GeneralMenuControls::OnClickQuitYes() {
    engine::Application::Quit();
}

// The menu has a sound key of its own, apart from the one the chapters' handler flips. Only 1 and
// 0 are switched; another stored value leaves both the preference and the picture alone.
void GeneralMenuControls::OnSoundClick() {
    const int sound = PlayerPrefs::GetInt(PrefKeys::skevan_SoundEnabled);
    GeneralMenuManager* m = Manager();
    if (sound == 1) {
        PlayerPrefs::SetInt(PrefKeys::skevan_SoundEnabled, 0);
        if (m) m->ActivateSoundOffSprite();
    } else if (sound == 0) {
        PlayerPrefs::SetInt(PrefKeys::skevan_SoundEnabled, 1);
        if (m) m->ActivateSoundOnSprite();
    }
}

// ---- Language ----

void GeneralMenuControls::SetLanguage(const char* code) {
    // The hub is looked up by name here and by tag in Hub(), so the object must carry kInternal as
    // both its name and its tag.
    if (engine::GameObject* hub = scene().Find(kInternal))
        if (auto* texts = hub->GetComponent<MenuTranslate>()) texts->SetLanguage(code);
    // Closes the dialog even if no MenuTranslate was found to take the code.
    HideDialogTranslate();
}

// The codes are the game's own, not strictly ISO 639, and are passed on as they stand; they must
// match what MenuTranslate knows.
void GeneralMenuControls::OnClickEn() { SetLanguage("en"); }
void GeneralMenuControls::OnClickRu() { SetLanguage("ru"); }
void GeneralMenuControls::OnClickEs() { SetLanguage("es"); }
void GeneralMenuControls::OnClickPt() { SetLanguage("pr"); }  // Portuguese is "pr"
void GeneralMenuControls::OnClickDe() { SetLanguage("de"); }
void GeneralMenuControls::OnClickFr() { SetLanguage("fr"); }
void GeneralMenuControls::OnClickIt() { SetLanguage("it"); }
void GeneralMenuControls::OnClickJp() { SetLanguage("jp"); }
void GeneralMenuControls::OnClickKr() { SetLanguage("kr"); }
// This language and the three below have handlers in the menu only; the chapters' controls end
// with "kr". "cn" and "thai" are again the game's own codes, where ISO 639 has "zh" and "th".
void GeneralMenuControls::OnClickCn() { SetLanguage("cn"); }
void GeneralMenuControls::OnClickTr() { SetLanguage("tr"); }
void GeneralMenuControls::OnClickId() { SetLanguage("id"); }
void GeneralMenuControls::OnClickThai() { SetLanguage("thai"); }

// ---- Quality and difficulty ----

void GeneralMenuControls::SetQualityLevel(int level) {
    // The level is handed to the manager and not stored here, unlike in SetDifficulty. The
    // highlight below reads the skevan_quality preference, so the manager's call has to come
    // first.
    if (GeneralMenuManager* m = Manager()) m->SetQsLevel(level);
    HideQuality();
    HighLightQualityButton();
}

// The numbers are positions in both E::kQualityButtons and E::kQualityLevelNames, so the three
// must keep one order.
void GeneralMenuControls::SetQualityFastest() { SetQualityLevel(0); }
void GeneralMenuControls::SetQualityFast() { SetQualityLevel(1); }
void GeneralMenuControls::SetQualitySimple() { SetQualityLevel(2); }
void GeneralMenuControls::SetQualityGood() { SetQualityLevel(3); }
void GeneralMenuControls::SetQualityBeautiful() { SetQualityLevel(4); }
void GeneralMenuControls::SetQualityFantastic() { SetQualityLevel(5); }

// The dialog stays open: the choice shows at once as the tinted button.
void GeneralMenuControls::SetDifficulty(int value) {
    // Written first, because the highlight on the next line takes its index from this preference.
    PlayerPrefs::SetInt(PrefKeys::skevan_difficulty, value);
    HighLightDifficultyButton();
}

// The values 0 to 3 follow the order of E::kDifficultyButtons. They go to the menu's difficulty
// key, not to the one the chapters' dialog writes.
void GeneralMenuControls::OnClickEasy() { SetDifficulty(0); }
void GeneralMenuControls::OnClickMedium() { SetDifficulty(1); }
void GeneralMenuControls::OnClickHard() { SetDifficulty(2); }
void GeneralMenuControls::OnClickIMpossible() { SetDifficulty(3); }

// ---- Addresses ----

void GeneralMenuControls::OnClickRateYes() {
    // Marks the game as rated on the press itself, since nothing comes back from the store page to
    // tell what the player did there.
    PlayerPrefs::SetInt(PrefKeys::skevan_rated, 1);
    engine::Application::OpenURL(appUrl);
    HideDialogRate();
}

void GeneralMenuControls::OnFbClick() { engine::Application::OpenURL(fbLink); }
void GeneralMenuControls::OnTwitterClick() { engine::Application::OpenURL(twitterLink); }
void GeneralMenuControls::OnClickPrivacyPolicy() { engine::Application::OpenURL(privacyPolicyLink); }
void GeneralMenuControls::OnClickMoreGames() { engine::Application::OpenURL(devUrl); }

// ---- Advertisement, age and consent ----

void GeneralMenuControls::OnClickPrize() {
    // The offer is closed before the advertisement is asked for, so it is no longer open when the
    // player comes back to the menu.
    HideDialogWatchAd();
    // The message goes by its text, which the compiler does not check: renaming the method that
    // receives it means changing the string here too. The same holds for the three handlers below.
    if (engine::GameObject* hub = scene().Find(kInternal)) hub->SendMessage("ShowRewardedAd");
}

// Reached from the dialog's button and from Enter in LateUpdate. It neither reads the year nor
// closes the dialog; both are left to whatever takes the message.
void GeneralMenuControls::OnClickConfirmYear() {
    if (engine::GameObject* hub = Hub()) hub->SendMessage("ConfirmYear");
}

void GeneralMenuControls::OnClickEuConsentYes() {
    if (engine::GameObject* hub = Hub()) hub->SendMessage("ShowRelevantAds");
}

// Also the way Esc closes the consent dialog, so both routes record the same answer through one
// message.
void GeneralMenuControls::OnClickEuConsentNo() {
    if (engine::GameObject* hub = Hub()) hub->SendMessage("ShowNotRelevantAds");
}

void GeneralMenuControls::OnClickCancelSignIn() {
    HideDialogLogin();
}

// ---- Dialogs ----

void GeneralMenuControls::ShowQuitDialog() {
    // The menu has its own element list for this dialog, E::kQuitMenu, where the chapters use
    // E::kQuit.
    Dialogs::Show(scene(), E::kQuitMenu);
    if (GeneralMenuManager* m = Manager()) m->quitDialogActive = true;
}

void GeneralMenuControls::HideQuitDialog() {
    Dialogs::Hide(scene(), E::kQuitMenu);
    if (GeneralMenuManager* m = Manager()) m->quitDialogActive = false;
}

void GeneralMenuControls::ShowDialogSettings() {
    engine::Scene& s = scene();
    const Dialogs::Elements all = E::kSettings;
    // Takes the front part of the list, so the dark-mode row must stay at its end: if the list had
    // 20 elements and the row 3, the first 17 would be shown.
    Dialogs::Show(s, all.first(kSettingsShown));
    SetText(s, "TextAppVersion", engine::Application::productName() + " " + engine::Application::version());
    SetText(s, "TextQuality", "Quality: " + QualityLevelName(PlayerPrefs::GetInt(PrefKeys::skevan_quality)));
    if (GeneralMenuManager* m = Manager()) m->settingsDialogActive = true;
}

void GeneralMenuControls::HideDialogSettings() {
    // The whole list this time, dark-mode row included, so that row ends up hidden even if the
    // scene had it on.
    Dialogs::Hide(scene(), E::kSettings);
    if (GeneralMenuManager* m = Manager()) m->settingsDialogActive = false;
}

// Uses the longer list with the menu's extra languages. Unlike the chapters' dialog it tints no
// button for the current language.
void GeneralMenuControls::ShowDialogTranslate() {
    Dialogs::Show(scene(), kLanguageMenu);
    if (GeneralMenuManager* m = Manager()) m->languageDialogActive = true;
}

void GeneralMenuControls::HideDialogTranslate() {
    Dialogs::Hide(scene(), kLanguageMenu);
    if (GeneralMenuManager* m = Manager()) m->languageDialogActive = false;
}

void GeneralMenuControls::ShowQuality() {
    Dialogs::Show(scene(), E::kQuality);
    // Comes after the show, as it does in the difficulty dialog, so the tint is set on buttons
    // already on screen and follows the level stored at that moment.
    HighLightQualityButton();
}

void GeneralMenuControls::HideQuality() {
    Dialogs::Hide(scene(), E::kQuality);
}

void GeneralMenuControls::HighLightQualityButton() {
    Dialogs::Highlight(scene(), E::kQualityButtons, PlayerPrefs::GetInt(PrefKeys::skevan_quality));
}

// Shows the menu's own list rather than E::kDifficulty; HideDialogDifficulty and CloseTopmost must
// use the same one, or elements would stay behind.
void GeneralMenuControls::ShowDialogDifficulty() {
    Dialogs::Show(scene(), kDifficultyMenu);
    HighLightDifficultyButton();
}

void GeneralMenuControls::HideDialogDifficulty() {
    Dialogs::Hide(scene(), kDifficultyMenu);
}

void GeneralMenuControls::HighLightDifficultyButton() {
    Dialogs::Highlight(scene(), E::kDifficultyButtons, PlayerPrefs::GetInt(PrefKeys::skevan_difficulty));
}

void GeneralMenuControls::ShowDialogRate() {
    Dialogs::Show(scene(), E::kRate);
    if (GeneralMenuManager* m = Manager()) m->rateDialogActive = true;
}

void GeneralMenuControls::HideDialogRate() {
    Dialogs::Hide(scene(), E::kRate);
    if (GeneralMenuManager* m = Manager()) m->rateDialogActive = false;
}

// No manager flag goes with this dialog or its button; Esc finds the dialog through its elements.
// The button itself is not something Esc closes.
void GeneralMenuControls::ShowDialogWatchAd() { Dialogs::Show(scene(), E::kWatchAd); }
void GeneralMenuControls::HideDialogWatchAd() { Dialogs::Hide(scene(), E::kWatchAd); }
void GeneralMenuControls::ShowWatchAdButton() { Dialogs::Show(scene(), kWatchAdButton); }
void GeneralMenuControls::HideWatchAdButton() { Dialogs::Hide(scene(), kWatchAdButton); }

void GeneralMenuControls::ShowWheelDialog() {
    Dialogs::Show(scene(), E::kWheel);
    if (GeneralMenuManager* m = Manager()) m->prizeDialogActive = true;
}

// Takes down everything that belongs to the wheel: its own elements, the extra ones that
// ShowWheelDialog does not show, and the prize dialog. Only this clears prizeDialogActive; closing
// the prize alone leaves the flag set, as the wheel is still open behind it.
void GeneralMenuControls::HideWheelDialog() {
    Dialogs::Hide(scene(), E::kWheel);
    Dialogs::Hide(scene(), E::kWheelHideExtra);
    if (GeneralMenuManager* m = Manager()) m->prizeDialogActive = false;
    HidePrizeDialog();
}

void GeneralMenuControls::HidePrizeDialog() { Dialogs::Hide(scene(), E::kPrize); }
void GeneralMenuControls::ShowDialogAge() { Dialogs::Show(scene(), E::kAge); }
void GeneralMenuControls::HideDialogAge() { Dialogs::Hide(scene(), E::kAge); }
void GeneralMenuControls::ShowInvalidYear() { Dialogs::Show(scene(), E::kInvalidYear); }
void GeneralMenuControls::HideInvalidYear() { Dialogs::Hide(scene(), E::kInvalidYear); }

void GeneralMenuControls::ShowDialogEuConsent() {
    Dialogs::Show(scene(), E::kEuConsent);
    // The game's title comes from the application at each opening, not from the scene's text.
    SetText(scene(), "EuConsentGameTitle", engine::Application::productName());
}

void GeneralMenuControls::HideDialogEuConsent() { Dialogs::Hide(scene(), E::kEuConsent); }
// While these elements are shown LateUpdate drops Esc and Enter, so a caller that starts no scene
// load afterwards has to hide them again.
void GeneralMenuControls::ShowDialogLoading() { Dialogs::Show(scene(), E::kLoading); }
void GeneralMenuControls::HideDialogLoading() { Dialogs::Hide(scene(), E::kLoading); }

void GeneralMenuControls::ShowDialogLogin() {
    Dialogs::Show(scene(), kSignIn);
    if (GeneralMenuManager* m = Manager()) m->loginDialogActive = true;
}

void GeneralMenuControls::HideDialogLogin() {
    Dialogs::Hide(scene(), kSignIn);
    if (GeneralMenuManager* m = Manager()) m->loginDialogActive = false;
}

// Swaps two whole canvases instead of showing a list of elements, which is why CloseTopmost tests
// for this view separately. The menu goes off before the task comes on, and HideTask reverses it.
void GeneralMenuControls::ShowTask() {
    Dialogs::SetCanvasLive(scene().Find("CanvasMenu"), false);
    Dialogs::SetCanvasLive(scene().Find("CanvasTask"), true);
}

void GeneralMenuControls::HideTask() {
    Dialogs::SetCanvasLive(scene().Find("CanvasTask"), false);
    Dialogs::SetCanvasLive(scene().Find("CanvasMenu"), true);
}

// ---- Keys ----

// The dialog on top is closed first: the invalid-year notice lies over the birth-year dialog, the
// quality dialog over the settings. The consent question is answered rather than left open, since
// an open question is never asked again: Esc gives the answer that shares the least.
bool GeneralMenuControls::CloseTopmost() {
    using G = GeneralMenuControls;
    // Pairs the elements that show a dialog is open with the method that closes it. Closing
    // through the method, not by hiding the elements, keeps the manager's flags right.
    struct Closable {
        Dialogs::Elements elements;
        void (G::*close)();
    };
    // The order is the rule of precedence: the first entry found open is closed and the search
    // ends. With the prize lying over the wheel, one Esc takes the prize and the next the wheel. A
    // new dialog belongs above every entry it can cover.
    static const Closable kDialogs[] = {
        {E::kInvalidYear, &G::HideInvalidYear},
        {E::kEuConsent, &G::OnClickEuConsentNo},
        {E::kAge, &G::HideDialogAge},
        {E::kWatchAd, &G::HideDialogWatchAd},
        {E::kPrize, &G::HidePrizeDialog},
        {E::kWheel, &G::HideWheelDialog},
        {kSignIn, &G::HideDialogLogin},
        {E::kQuality, &G::HideQuality},
        {kLanguageMenu, &G::HideDialogTranslate},
        {kDifficultyMenu, &G::HideDialogDifficulty},
        {E::kRate, &G::HideDialogRate},
        {E::kSettings, &G::HideDialogSettings},
        {E::kQuitMenu, &G::HideQuitDialog},
    };
    engine::Scene& s = scene();
    for (const Closable& c : kDialogs)
        if (Dialogs::IsShown(s, c.elements)) {
            (this->*c.close)();
            // One press closes one dialog; whatever lies beneath waits for the next press.
            return true;
        }
    // Looked at only when none of the listed dialogs is open, so a dialog opened over the task
    // view goes first.
    if (Dialogs::CanvasLive(s.Find("CanvasTask"))) {
        HideTask();
        return true;
    }
    // Tells LateUpdate that nothing was open, which there leads to the quit dialog.
    return false;
}

void GeneralMenuControls::LateUpdate() {
    // Only the hub's component listens; a card of the platform's own takes the keys while it is up.
    if (gameObject().tag != kInternal) return;
    // Either card is enough to hold back the keys, so an Esc meant for it does not also close a
    // menu dialog beneath.
    if (engine::Advertising::Service().showingFullScreen() || engine::Review::Service().showingPrompt()) return;
    engine::Scene& s = scene();
    // While a scene loads, the menu takes no more keys.
    if (Dialogs::IsShown(s, E::kLoading)) return;
    if (engine::Input::GetKeyDown("Escape")) {
        // On the bare menu Esc opens the quit dialog, and as that dialog is the last entry in
        // CloseTopmost, a second Esc closes it again. The return below keeps an Enter pressed in
        // the same frame from being handled as well.
        if (!CloseTopmost()) ShowQuitDialog();
        return;
    }
    // The main Enter key and the one on the number pad count alike.
    if (engine::Input::GetKeyDown("Return") || engine::Input::GetKeyDown("KeypadEnter")) {
        // The notice is tested first because it lies over the birth-year dialog: with both up, the
        // first Enter dismisses the notice and the second confirms the year. Enter does nothing in
        // any other dialog.
        if (Dialogs::IsShown(s, E::kInvalidYear))
            HideInvalidYear();
        else if (Dialogs::IsShown(s, E::kAge))
            OnClickConfirmYear();
    }
}

// Ties each handler to the string it is called by. The string is what must stay fixed: a method
// may be renamed in the code as long as its text here is kept. The helpers that take an argument,
// such as SetLanguage and SetDifficulty, are not registered; the named handlers supply their
// values.
void GeneralMenuControls::Describe(engine::TypeBuilder<GeneralMenuControls>& t) {
    using G = GeneralMenuControls;
    t.Op("OnClickNewGame", &G::OnClickNewGame);
    t.Op("OnClickContinueGame", &G::OnClickContinueGame);
    t.Op("OnPlayClick", &G::OnPlayClick);
    t.Op("OnClickQuitYes", &G::OnClickQuitYes);
    t.Op("OnSoundClick", &G::OnSoundClick);
    t.Op("OnClickEn", &G::OnClickEn);
    t.Op("OnClickRu", &G::OnClickRu);
    t.Op("OnClickEs", &G::OnClickEs);
    t.Op("OnClickPt", &G::OnClickPt);
    t.Op("OnClickDe", &G::OnClickDe);
    t.Op("OnClickFr", &G::OnClickFr);
    t.Op("OnClickIt", &G::OnClickIt);
    t.Op("OnClickJp", &G::OnClickJp);
    t.Op("OnClickKr", &G::OnClickKr);
    t.Op("OnClickCn", &G::OnClickCn);
    t.Op("OnClickTr", &G::OnClickTr);
    t.Op("OnClickId", &G::OnClickId);
    t.Op("OnClickThai", &G::OnClickThai);
    t.Op("SetQualityFastest", &G::SetQualityFastest);
    t.Op("SetQualityFast", &G::SetQualityFast);
    t.Op("SetQualitySimple", &G::SetQualitySimple);
    t.Op("SetQualityGood", &G::SetQualityGood);
    t.Op("SetQualityBeautiful", &G::SetQualityBeautiful);
    t.Op("SetQualityFantastic", &G::SetQualityFantastic);
    t.Op("OnClickEasy", &G::OnClickEasy);
    t.Op("OnClickMedium", &G::OnClickMedium);
    t.Op("OnClickHard", &G::OnClickHard);
    // The odd capitals are part of the registered name and have to be kept letter for letter.
    t.Op("OnClickIMpossible", &G::OnClickIMpossible);
    t.Op("OnClickRateYes", &G::OnClickRateYes);
    t.Op("OnFbClick", &G::OnFbClick);
    t.Op("OnTwitterClick", &G::OnTwitterClick);
    t.Op("OnClickPrivacyPolicy", &G::OnClickPrivacyPolicy);
    t.Op("OnClickMoreGames", &G::OnClickMoreGames);
    t.Op("OnClickPrize", &G::OnClickPrize);
    t.Op("OnClickConfirmYear", &G::OnClickConfirmYear);
    t.Op("OnClickEuConsentYes", &G::OnClickEuConsentYes);
    t.Op("OnClickEuConsentNo", &G::OnClickEuConsentNo);
    t.Op("OnClickCancelSignIn", &G::OnClickCancelSignIn);
    t.Op("SpinWheel", &G::SpinWheel);
    t.Op("OnClickPlusYear", &G::OnClickPlusYear);
    t.Op("OnClickMinusYear", &G::OnClickMinusYear);
    t.Op("OnClickSignIn", &G::OnClickSignIn);
    t.Op("OnClickLeaderboard", &G::OnClickLeaderboard);
    // The Show and Hide methods are registered as well, so a dialog can be opened or closed by
    // name with no OnClick handler in between.
    t.Op("ShowQuitDialog", &G::ShowQuitDialog);
    t.Op("HideQuitDialog", &G::HideQuitDialog);
    t.Op("ShowDialogSettings", &G::ShowDialogSettings);
    t.Op("HideDialogSettings", &G::HideDialogSettings);
    t.Op("ShowDialogTranslate", &G::ShowDialogTranslate);
    t.Op("HideDialogTranslate", &G::HideDialogTranslate);
    t.Op("ShowQuality", &G::ShowQuality);
    t.Op("HideQuality", &G::HideQuality);
    t.Op("HighLightQualityButton", &G::HighLightQualityButton);
    t.Op("ShowDialogDifficulty", &G::ShowDialogDifficulty);
    t.Op("HideDialogDifficulty", &G::HideDialogDifficulty);
    t.Op("HighLightDifficultyButton", &G::HighLightDifficultyButton);
    t.Op("ShowDialogRate", &G::ShowDialogRate);
    t.Op("HideDialogRate", &G::HideDialogRate);
    t.Op("ShowDialogWatchAd", &G::ShowDialogWatchAd);
    t.Op("HideDialogWatchAd", &G::HideDialogWatchAd);
    t.Op("ShowWatchAdButton", &G::ShowWatchAdButton);
    t.Op("HideWatchAdButton", &G::HideWatchAdButton);
    t.Op("ShowWheelDialog", &G::ShowWheelDialog);
    t.Op("HideWheelDialog", &G::HideWheelDialog);
    t.Op("HidePrizeDialog", &G::HidePrizeDialog);
    t.Op("ShowDialogAge", &G::ShowDialogAge);
    t.Op("HideDialogAge", &G::HideDialogAge);
    t.Op("ShowInvalidYear", &G::ShowInvalidYear);
    t.Op("HideInvalidYear", &G::HideInvalidYear);
    t.Op("ShowDialogEuConsent", &G::ShowDialogEuConsent);
    t.Op("HideDialogEuConsent", &G::HideDialogEuConsent);
    t.Op("ShowDialogLoading", &G::ShowDialogLoading);
    t.Op("HideDialogLoading", &G::HideDialogLoading);
    t.Op("ShowDialogLogin", &G::ShowDialogLogin);
    t.Op("HideDialogLogin", &G::HideDialogLogin);
    t.Op("ShowTask", &G::ShowTask);
    t.Op("HideTask", &G::HideTask);
}

}  // namespace Pomby
