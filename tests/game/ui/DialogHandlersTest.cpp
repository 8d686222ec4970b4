// What the dialogs' buttons do to the store and the scene, clicked with the mouse through the UI as a
// player would: languages, quality, difficulty, rating, the social and privacy pages, sound, dark
// mode, sensitivity, pausing, quitting and restarting.

#include <tuple>
#include <vector>

#include "ChapterUiFixture.h"
#include "engine/audio/Audio.h"
#include "engine/render/Light.h"
#include "game/core/BuildSettings.h"
#include "game/player/FirstPersonController.h"
#include "game/text/TextTable.h"

namespace chapterui {
namespace {

namespace Keys = Pomby::PrefKeys;
using Pomby::FirstPersonController;

// The chosen button's tint.
constexpr Color kOrange{1.0f, 0.47f, 0.015f, 1.0f};

const TextTable& GameTable() {
    static const TextTable t = TextTable::Load(kRoot / "data" / "text" / "gameplay");
    return t;
}

class DialogHandlers : public ChapterUi {};

TEST_F(DialogHandlers, LanguageButtonsApplyTheirCodeStoreItAndClose) {
    Load();
    const std::tuple<const char*, const char*, const char*> buttons[] = {
        {"ButtonEnglish", "en", "EN"}, {"ButtonRussian", "ru", "RU"}, {"ButtonSpanish", "es", "ES"},
        {"ButtonBrasil", "pr", "PR"},  {"ButtonGermany", "de", "DE"}, {"ButtonFrench", "fr", "FR"},
        {"ButtonItaly", "it", "IT"},   {"ButtonJapan", "jp", "JP"},   {"ButtonKorea", "kr", "KR"},
    };
    for (const auto& [button, code, suffix] : buttons) {
        SCOPED_TRACE(button);
        Call("ShowDialogTranslate");
        EXPECT_TRUE(Menu().languageDialogActive);
        ClickWithMouse(button);
        EXPECT_EQ(PlayerPrefs::GetString(Keys::skevan_language), code);
        EXPECT_FALSE(On<Image>("DialogLanguage"));
        EXPECT_FALSE(Menu().languageDialogActive);
        // The fixed captions change at once, the pause question among them.
        EXPECT_EQ(Get<Text>("TextQuit")->text, *GameTable().Copy("quitToMenuText", suffix));
        // Shown again, the dialog tints the language now in use.
        Call("ShowDialogTranslate");
        for (const auto& [other, otherCode, unused] : buttons)
            EXPECT_EQ(Get<Image>(other)->color, std::string(other) == button ? kOrange : Color::white()) << other;
        Call("HideDialogTranslate");
    }
    // A language the dialog does not offer (chosen in the main menu) tints no button.
    PlayerPrefs::SetString(Keys::skevan_language, "thai");
    Call("ShowDialogTranslate");
    for (const auto& [other, otherCode, unused] : buttons) EXPECT_EQ(Get<Image>(other)->color, Color::white()) << other;
}

TEST_F(DialogHandlers, QualityButtonsSetTheLevelForThisSceneCloseAndTintTheChoice) {
    Load();
    PlayerPrefs::SetInt(Keys::skevan_quality, 1);
    const char* buttons[] = {"ButtonFastest", "ButtonFast", "ButtonSimple", "ButtonGood", "ButtonBeautiful", "ButtonFantastic"};
    for (int level : {3, 5, 0}) {
        SCOPED_TRACE(level);
        Call("ShowQuality");
        ClickWithMouse(buttons[level]);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), level);
        EXPECT_FALSE(On<Image>("DialogQuality"));  // closes at once
        EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_quality), 1);  // the chapter's stored level is left alone
        Call("ShowQuality");
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(Get<Image>(buttons[i])->color, i == level ? kOrange : Color::white())
                << buttons[i];
        Call("HideQuality");
    }
    // The settings line names the level chosen here.
    Call("ShowDialogSettings");
    EXPECT_EQ(Get<Text>("TextQuality")->text, "Quality: Fastest");
}

TEST_F(DialogHandlers, DifficultyIsStoredTintedAndTheDialogStaysOpen) {
    Load();
    Call("ShowDialogDifficulty");
    // Nothing stored reads as 0: Easy is tinted.
    EXPECT_EQ(Get<Image>("ButtonEasy")->color, kOrange);
    const char* buttons[] = {"ButtonEasy", "ButtonMedium", "ButtonHard", "ButtonImpossible"};
    for (int value : {2, 3, 1}) {
        ClickWithMouse(buttons[value]);
        EXPECT_EQ(PlayerPrefs::GetInt(Keys::pomby_difficulty), value);
        EXPECT_TRUE(On<Image>("DialogDifficulty"));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Get<Image>(buttons[i])->color, i == value ? kOrange : Color::white());
    }
    ClickWithMouse("ButtonDifficultyNo");
    EXPECT_FALSE(On<Image>("DialogDifficulty"));
    // Chosen elsewhere (the store changed) and shown again: the tint follows the store.
    PlayerPrefs::SetInt(Keys::pomby_difficulty, 2);
    Call("ShowDialogDifficulty");
    EXPECT_EQ(Get<Image>("ButtonHard")->color, kOrange);
    EXPECT_EQ(Get<Image>("ButtonMedium")->color, Color::white());
}

TEST_F(DialogHandlers, RatingStoresOpensTheStoreAndClosesThePagesOpenTheirAddresses) {
    Load();
    Call("ShowDialogRate");
    EXPECT_TRUE(Menu().rateDialogActive);
    ClickWithMouse("ButtonRateYes");
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::pomby_rated), 1);
    EXPECT_FALSE(On<Image>("DialogRate"));
    EXPECT_FALSE(Menu().rateDialogActive);
    Call("ShowDialogSettings");
    ClickWithMouse("ButtonFb");
    ClickWithMouse("ButtonTwitter");
    ClickWithMouse("ButtonPrivacyPolicy");
    // Headless: recorded, not opened; the addresses are the build's settings.
    EXPECT_EQ(Application::urlOpener(), nullptr);
    EXPECT_EQ(Application::requestedUrls(),
              (std::vector<std::string>{Pomby::BuildSettings::storeUrl, Pomby::BuildSettings::socialUrl1,
                                        Pomby::BuildSettings::socialUrl2, Pomby::BuildSettings::privacyPolicyUrl}));
    // Declining the rating stores nothing.
    PlayerPrefs::DeleteKey(Keys::pomby_rated);
    Call("ShowDialogRate");
    ClickWithMouse("ButtonRateNo");
    EXPECT_FALSE(PlayerPrefs::HasKey(Keys::pomby_rated));
}

TEST_F(DialogHandlers, SoundButtonSwitchesOnlyFromZeroOrOne) {
    Load();
    Call("ShowDialogSettings");
    struct Case {
        int stored;
        int after;
        const char* sprite;
        float volume;
    };
    const Case cases[] = {{1, 0, "IconSoundOff", 0}, {0, 1, "IconSoundOn", 1}, {2, 2, "Unchanged", 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        PlayerPrefs::SetInt(Keys::pomby_SoundEnabled, c.stored);
        Get<Image>("ButtonSound")->sprite = "Unchanged";
        AudioListener::SetVolume(0.5f);
        ClickWithMouse("ButtonSound");
        EXPECT_EQ(PlayerPrefs::GetInt(Keys::pomby_SoundEnabled), c.after);
        EXPECT_EQ(Get<Image>("ButtonSound")->sprite, c.sprite);
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.volume);
    }
    // The main menu's own sound setting is another key.
    EXPECT_FALSE(PlayerPrefs::HasKey(Keys::skevan_SoundEnabled));
}

TEST_F(DialogHandlers, DarkModeTogglesSetTheMoonlightAndAreSetFromTheStore) {
    Load();
    Light* moon = Get<Light>("Directional Light");
    ASSERT_NE(moon, nullptr);
    Call("ShowDialogSettings");
    EXPECT_FALSE(Get<Toggle>("ToggleDarkMode")->isOn);
    ClickWithMouse("ToggleDarkMode");
    EXPECT_FLOAT_EQ(moon->intensity, 0.33f);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::pomby_darkMode), 1);
    ClickWithMouse("ToggleDarkMode");
    EXPECT_FLOAT_EQ(moon->intensity, 0.55f);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::pomby_darkMode), 0);
    Call("HideDialogSettings");

    // Stored on, the sensitivity dialog's toggle comes up on and applies the intensity.
    PlayerPrefs::SetInt(Keys::pomby_darkMode, 1);
    Call("ShowDialogControls");
    Call("OnClickSensitivity");
    EXPECT_TRUE(Get<Toggle>("ToggleDarkModeInGame")->isOn);
    EXPECT_FLOAT_EQ(moon->intensity, 0.33f);
    ClickWithMouse("ToggleDarkModeInGame");
    EXPECT_FLOAT_EQ(moon->intensity, 0.55f);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::pomby_darkMode), 0);
}

TEST_F(DialogHandlers, SensitivityDialogPausesShowsTheLookAndAppliesTheSliderOnClose) {
    Load();
    auto* fpc = Get<FirstPersonController>("Player");
    fpc->m_MouseLook.XSensitivity = 1.7f;
    ClickWithMouse("ButtonSettingsView");
    EXPECT_TRUE(CanvasLive("CanvasControls"));
    EXPECT_TRUE(Player().controlsDialogActive);
    EXPECT_TRUE(fpc->enableCamera);  // the settings view does not pause
    ClickWithMouse("ButtonSensitivity");
    EXPECT_FALSE(fpc->enableCamera);
    EXPECT_FLOAT_EQ(Get<Slider>("SliderSensitivity")->value, 1.7f);
    // Closed without touching the slider: the look gets the value the slider was given.
    fpc->m_MouseLook.XSensitivity = 0.9f;
    ClickWithMouse("ButtonCancelSensitivity");
    EXPECT_FLOAT_EQ(fpc->m_MouseLook.XSensitivity, 1.7f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(Keys::skevan_sensitivity), 1.7f);
    EXPECT_TRUE(fpc->enableCamera);
    EXPECT_FALSE(On<Image>("DialogSensitivity"));
    ClickWithMouse("ButtonCloseControls");
    EXPECT_FALSE(CanvasLive("CanvasControls"));
    EXPECT_TRUE(CanvasLive("Canvas"));
    EXPECT_FALSE(Player().controlsDialogActive);
    EXPECT_FALSE(Get<Slider>("SliderSensitivity")->interactable);
}

TEST_F(DialogHandlers, PauseButtonPausesAndTheDialogsNoResumes) {
    Load();
    auto* fpc = Get<FirstPersonController>("Player");
    ClickWithMouse("ButtonPause");
    EXPECT_TRUE(On<Image>("DialogQuit"));
    EXPECT_TRUE(On<Button>("ButtonYes"));
    EXPECT_FALSE(On<Button>("ButtonQuitYes"));
    EXPECT_TRUE(Player().quitDialogActive);
    EXPECT_FALSE(fpc->enableCamera);
    ClickWithMouse("ButtonNo");
    EXPECT_FALSE(On<Image>("DialogQuit"));
    EXPECT_FALSE(Player().quitDialogActive);
    EXPECT_TRUE(fpc->enableCamera);
    // The flag is flipped, not set: showing the pause twice leaves it cleared.
    Call("ShowQuitDialogMenu");
    Call("ShowQuitDialogMenu");
    EXPECT_FALSE(Player().quitDialogActive);
}

TEST_F(DialogHandlers, QuittingToTheMenuAndRestartingLoadTheirScenes) {
    Load(3);
    Scene* before = &S();
    Call("ShowQuitDialogMenu");
    ClickWithMouse("ButtonYes");
    EXPECT_NE(&S(), before);
    EXPECT_EQ(S().buildIndex(), 0);

    Load(3);
    before = &S();
    Call("ShowRestartDialog");
    ClickWithMouse("ButtonRestartYes");
    EXPECT_NE(&S(), before);
    EXPECT_EQ(S().buildIndex(), 3);
    EXPECT_FALSE(On<Image>("DialogRestart"));  // a fresh scene: the dialog starts hidden

    // "No" to a restart leaves the chapter for the menu rather than a paused, black screen.
    Call("ShowRestartDialog");
    ClickWithMouse("ButtonRestartNo");
    EXPECT_EQ(S().buildIndex(), 0);

    // A scene outside the build list restarts from its file.
    Load();
    before = &S();
    Call("OnClickRestartYes");
    Frames(1);
    EXPECT_NE(&S(), before);
    EXPECT_EQ(S().buildIndex(), -1);
    EXPECT_NE(S().Find("ChapterUI"), nullptr);
}

TEST_F(DialogHandlers, QuittingTheApplicationSavesThePreferencesAndEndsTheLoop) {
    Load();
    ClickWithMouse("ButtonSettingsView");
    ClickWithMouse("ButtonQuitGame");
    EXPECT_TRUE(Menu().quitDialogActive);
    PlayerPrefs::SetInt(Keys::pomby_difficulty, 3);
    ClickWithMouse("ButtonQuitYes");
    EXPECT_TRUE(engine_->quitRequested());
    PrefsStore onDisk(root_ / "prefs.txt");
    EXPECT_EQ(onDisk.GetInt(Keys::pomby_difficulty), 3);
}

TEST_F(DialogHandlers, SettingsShowTheVersionAndTheQualityName) {
    Application::SetProductInfo("X", "1.2");
    Load();
    Call("ShowDialogSettings");
    EXPECT_EQ(Get<Text>("TextAppVersion")->text, "X 1.2");
    EXPECT_EQ(Get<Text>("TextQuality")->text, "Quality: Fastest");  // nothing stored reads as 0
    EXPECT_TRUE(Menu().settingsDialogActive);
    Call("HideDialogSettings");
    PlayerPrefs::SetInt(Keys::pomby_qsLevel, 4);
    Call("ShowDialogSettings");
    EXPECT_EQ(Get<Text>("TextQuality")->text, "Quality: Beautiful");
    PlayerPrefs::SetInt(Keys::pomby_qsLevel, 9);
    Call("ShowDialogSettings");
    EXPECT_EQ(Get<Text>("TextQuality")->text, "Quality: ");
    // The consent dialog writes the product name too.
    Call("ShowDialogEuConsent");
    EXPECT_EQ(Get<Text>("EuConsentGameTitle")->text, "X");
}

TEST_F(DialogHandlers, AdvertisementAndBirthYearButtonsOnlyCloseInAChapter) {
    Load();
    Call("ShowDialogWatchAd");
    ClickWithMouse("ButtonWatchAdYes");
    EXPECT_FALSE(On<Image>("DialogWatchAd"));
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_has_batteries), 0);
    Call("ShowDialogAge");
    ClickWithMouse("ConfirmButton");
    EXPECT_TRUE(On<Image>("AgeDialog"));
    EXPECT_FALSE(PlayerPrefs::HasKey(Keys::skevan_max_ad_content_rating));
    Call("ShowInvalidYear");
    ClickWithMouse("ButtonInvalidYearCancel");
    EXPECT_FALSE(On<Image>("DialogInvalidYear"));
}

}  // namespace
}  // namespace chapterui
