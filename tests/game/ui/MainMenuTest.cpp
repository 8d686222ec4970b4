// The main menu on its real scene: every start of the menu, the first start with the desktop's
// language, the detour to calibrate, the quality setters and the fog, the sound button, the battery
// count, continue, new game and play, the menu's dialogs and keys, the age and consent gate, the
// advertisement request configuration, the rewarded advertisement and the review request.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "GameTest.h"
#include "engine/audio/Audio.h"
#include "engine/level/Level.h"
#include "engine/platform/Application.h"
#include "engine/platform/Locale.h"
#include "engine/platform/PlatformServices.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/ui/Ui.h"
#include "game/ads/AdMob.h"
#include "game/ads/Age.h"
#include "game/ads/AppReview.h"
#include "game/core/BuildSettings.h"
#include "game/core/Keys.h"
#include "game/text/MenuTranslate.h"
#include "game/ui/Dialogs.h"
#include "game/ui/GeneralMenuControls.h"
#include "game/ui/GeneralMenuManager.h"
#include "game/ui/MenuOptions.h"

namespace {

using engine::PlayerPrefs;
using engine::QualitySettings;
using Pomby::GeneralMenuControls;
using Pomby::GeneralMenuManager;
namespace Keys = Pomby::PrefKeys;

// The locale variables for one test; what the process had is put back.
class LocaleGuard {
public:
    // Takes all four variables out of the environment, so a test sees only what it sets itself and
    // not the locale of the machine it runs on.
    LocaleGuard() {
        for (const char* n : kNames) {
            const char* v = std::getenv(n);
            // The value is copied into a string before unsetenv, because the pointer from getenv
            // may not outlive a change of the environment. An empty optional records "was not
            // set", which is different from "set to an empty text".
            saved_[n] = v ? std::optional<std::string>(v) : std::nullopt;
            unsetenv(n);
        }
    }
    // A variable that was absent before is removed again instead of being set to an empty text, so
    // later tests in the same process find the environment as it was.
    ~LocaleGuard() {
        for (const auto& [n, v] : saved_) {
            if (v)
                setenv(n.c_str(), v->c_str(), 1);
            else
                unsetenv(n.c_str());
        }
    }
    void Set(const char* name, const char* value) { setenv(name, value, 1); }
    // Leaves saved_ untouched, so the destructor still restores the values of the process however
    // often a test clears and sets in between.
    void Clear() {
        for (const char* n : kNames) unsetenv(n);
    }

private:
    // Every variable a test sets through Set has to be listed here. One that is not would be
    // neither cleared at the start nor put back at the end.
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::map<std::string, std::optional<std::string>> saved_;
};

// Fixture for the menu tests. The constructor prepares the engine and the process-wide state
// before any scene is loaded. A test then stores the preferences it needs, calls Menu() to start
// the menu on them, and drives it through its components, buttons and keys. Preferences that steer
// the start have to be stored before Menu().
class MainMenuTest : public gametest::GameTest {
protected:
    // Length of one test frame in seconds. The frame counts in the advertisement tests are derived
    // from it: 0.5 s of loading is 5 frames and 2 s of watching is 20.
    static constexpr float kFrame = 0.1f;

    MainMenuTest() {
        engine::Application::Reset();
        // New game and continue load the shipped ride and chapters, which are built from plans.
        engine::RegisterLevelTypes(engine_.types());
        // The advertisement times are short and whole multiples of kFrame, so tests can count
        // frames to reach the moment before and after a load or a reward.
        engine::PlatformServiceOptions o;
        o.productName = "Duskhouse";
        o.storeUrl = Pomby::BuildSettings::storeUrl;
        o.adLoadSeconds = 0.5f;
        o.adWatchSeconds = 2.0f;
        services_ = &engine::InstallPlatformServices(engine_, o);
        // Quality level and volume are reached through static functions and outlive a single test,
        // so they get known values here and again in the destructor. Tests that expect an
        // unchanged volume of 1 rely on this.
        QualitySettings::SetQualityLevel(0);
        engine::AudioListener::SetVolume(1);
    }
    // Undoes the global changes of the test just run, so that the order in which tests run does
    // not matter.
    ~MainMenuTest() override {
        engine::Application::Reset();
        QualitySettings::SetQualityLevel(0);
        engine::AudioListener::SetVolume(1);
    }

    // A menu start after the first calibration, with whatever the test stored before.
    void Calibrated() {
        // Both keys are needed to stay in the menu: without firstTime the start writes its
        // defaults, and without QualityTested it leaves for chapter 1. A test that calls DeleteAll
        // has to call this again before the next Menu().
        PlayerPrefs::SetInt(Keys::skevan_firstTime, 1);
        PlayerPrefs::SetInt(Keys::skevan_QualityTested, 1);
    }
    // Stores a rating and a consent answer, the two values that together close the age and consent
    // gate. With only the rating stored the consent still counts as open and no advertisement is
    // loaded.
    void Answered() {
        PlayerPrefs::SetString(Keys::skevan_max_ad_content_rating, "T");
        PlayerPrefs::SetInt(Keys::skevan_npa, 0);
    }
    // When this returns, the start code of the menu has run and a scene change it asked for has
    // been carried out. That is why the first-start tests find chapter 1 loaded right after the
    // call.
    engine::Scene& Menu() { return LoadNumbered(Pomby::Scenes::MainMenu); }

    // Looked up on each call instead of being kept, because many tests load the menu several
    // times. The result is dereferenced unchecked, so the menu has to be the loaded scene; in
    // chapter 1 this must not be called.
    GeneralMenuControls& Controls() { return *Get<GeneralMenuControls>("Internal"); }
    GeneralMenuManager& Manager() { return *Get<GeneralMenuManager>("Internal"); }
    // Reads the enabled flag of the object's own image, or of its text when it has no image. For
    // an object with both, the image alone decides. The object must exist and carry one of the
    // two, since neither lookup is checked for null.
    bool Shown(const char* name) {
        engine::GameObject* o = Obj(name);
        if (auto* image = o->GetComponent<engine::Image>()) return image->enabled;
        return o->GetComponent<engine::Text>()->enabled;
    }
    std::string TextOf(const char* name) { return Get<engine::Text>(name)->text; }
    void Click(const char* name) { Get<engine::Button>(name)->Click(); }
    // The key goes down before the step and is released after it, so exactly one frame sees it
    // pressed. BeginFrame then ends that frame's input, which lets a second Press of the same key
    // count as a new press, as the Escape test needs.
    void Press(const char* key) {
        engine_.input().PressKey(key);
        Step(1, kFrame);
        engine_.input().ReleaseKey(key);
        engine_.input().BeginFrame();
    }
    // Lets n frames of 0.1 s pass, so Frames(30) is 3 seconds. BeginFrame after each step keeps
    // the input of one frame from being seen again in the next.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Step(1, kFrame);
            engine_.input().BeginFrame();
        }
    }
    // Types a year of birth and confirms it with the dialog's button.
    void ConfirmYear(const std::string& typed) {
        // Needs the age dialog's field and button in the loaded scene. The text goes in through
        // SetText, so no focus or key input is involved; typing through the input state is tested
        // separately.
        Get<engine::InputField>("InputFieldYear")->SetText(typed);
        Click("ConfirmButton");
    }

    // Not owned. It points to the services installed by the constructor, so it is set before the
    // body of any test runs.
    engine::PlatformServices* services_ = nullptr;
};

// ---- Starts of the menu ----

TEST_F(MainMenuTest, TheFirstStartStoresTheDefaultsAndTheDesktopsLanguageAndGoesToCalibrate) {
    // Constructed before LANG is set, so that LANG is the only locale variable left and no other
    // one of the process can override it.
    LocaleGuard locale;
    locale.Set("LANG", "de_DE.UTF-8");
    Menu();
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_firstTime), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_SoundEnabled), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_mouseSmooth), 0);
    EXPECT_EQ(PlayerPrefs::GetString(Keys::skevan_language), "de");
    // Quality level 0 of the absent key is applied and stored in the same frame.
    EXPECT_TRUE(PlayerPrefs::HasKey(Keys::skevan_quality));
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_quality), 0);
    // The start only takes the detour; the result of the calibration is stored by the measuring in
    // chapter 1, which has not run yet.
    EXPECT_FALSE(PlayerPrefs::HasKey(Keys::skevan_QualityTested));
    EXPECT_EQ(scene().buildIndex(), Pomby::Scenes::Chapter1) << "the request took effect after the frame";
}

TEST_F(MainMenuTest, TheDesktopsLanguageSelectsTheCodeThroughTheLocaleVariables) {
    struct Row {
        const char* variable;
        const char* locale;
        const char* code;
    };
    // Some codes are the game's own and not the first two letters of the locale: pt gives pr, ja
    // gives jp, ko gives kr, zh_CN gives cn and th gives thai. Languages without a translation,
    // such as pl_PL and zh_TW, fall back to en, and so does the plain C locale.
    const std::vector<Row> rows = {
        {"LANG", "en_US.UTF-8", "en"},   {"LANG", "ru_RU.UTF-8", "ru"},  {"LANG", "es_ES.UTF-8", "es"},
        {"LANG", "pt_BR.UTF-8", "pr"},   {"LANG", "de_AT.UTF-8", "de"},  {"LANG", "fr_FR.UTF-8", "fr"},
        {"LANG", "it_IT.UTF-8", "it"},   {"LANG", "ja_JP.UTF-8", "jp"},  {"LANG", "ko_KR.UTF-8", "kr"},
        {"LANG", "zh_CN.UTF-8", "cn"},   {"LANG", "th_TH.UTF-8", "thai"}, {"LANG", "tr_TR.UTF-8", "tr"},
        {"LANG", "id_ID.UTF-8", "id"},   {"LANG", "zh_TW.UTF-8", "en"},  {"LANG", "pl_PL.UTF-8", "en"},
        {"LANG", "C", "en"},             {"LC_MESSAGES", "fr_FR", "fr"}, {"LC_ALL", "es_MX", "es"},
        {"LANGUAGE", "ko_KR:en_US", "kr"},
    };
    LocaleGuard locale;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.variable) + "=" + r.locale);
        // Makes each row a first start again. Without it firstTime would still be set from the row
        // before, and the start would keep the language already stored.
        PlayerPrefs::DeleteAll();
        locale.Clear();
        // The variables that come later in the order say something else, so only precedence can pick.
        locale.Set("LANG", "ru_RU.UTF-8");
        // In a LANG row this replaces the Russian value; in the other rows both variables are set.
        // LC_ALL=es_MX beside LANG=ru_RU must give es, and LANGUAGE=ko_KR:en_US must give kr, the
        // first entry of its list.
        locale.Set(r.variable, r.locale);
        Menu();
        EXPECT_EQ(PlayerPrefs::GetString(Keys::skevan_language), r.code);
    }
    PlayerPrefs::DeleteAll();
    locale.Clear();
    Menu();
    EXPECT_EQ(PlayerPrefs::GetString(Keys::skevan_language), "en") << "no locale at all: Unknown";
    // Traditional Chinese is a language the lookup can name but has no code for, so it ends at the
    // same fallback as an unknown one.
    EXPECT_EQ(GeneralMenuManager::LanguageCodeFor("ChineseTraditional"), std::string("en"));
    EXPECT_EQ(GeneralMenuManager::LanguageCodeFor("Unknown"), std::string("en"));
}

TEST_F(MainMenuTest, ASecondStartBeforeTheCalibrationFinishedTakesTheDetourWithoutTheFirstStartSetUp) {
    LocaleGuard locale;
    // The desktop's language and the stored values below all differ from each other or from the
    // first-start defaults (fr against it, sound 1 against 0, smoothing 0 against 1), so a
    // repeated first-start set-up would change at least one of them.
    locale.Set("LANG", "fr_FR.UTF-8");
    PlayerPrefs::SetInt(Keys::skevan_firstTime, 1);
    PlayerPrefs::SetString(Keys::skevan_language, "it");
    PlayerPrefs::SetInt(Keys::skevan_SoundEnabled, 0);
    PlayerPrefs::SetInt(Keys::skevan_mouseSmooth, 1);
    Menu();
    EXPECT_EQ(PlayerPrefs::GetString(Keys::skevan_language), "it");
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_SoundEnabled), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_mouseSmooth), 1);
    EXPECT_EQ(scene().buildIndex(), Pomby::Scenes::Chapter1);
}

TEST_F(MainMenuTest, ACalibratedStartHidesTheOverlayAppliesQualityAndSoundAndAsksTheBirthYear) {
    Calibrated();
    // Level 4 is at or above 3, where the fog is switched on, so the fog expected below follows
    // from this value.
    PlayerPrefs::SetInt(Keys::skevan_quality, 4);
    PlayerPrefs::SetInt(Keys::skevan_SoundEnabled, 1);
    PlayerPrefs::SetInt(Keys::skevan_has_batteries, 3);
    Menu();
    EXPECT_EQ(scene().buildIndex(), 0);
    EXPECT_FALSE(Shown("DialogLoading"));
    EXPECT_FALSE(Shown("TextLoading"));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
    EXPECT_TRUE(engine::RenderSettings::Get().fog);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_EQ(Get<engine::Image>("ButtonSound")->sprite, Manager().soundOn);
    EXPECT_EQ(TextOf("batteryUICountText"), "3");
    EXPECT_TRUE(Shown("AgeDialog")) << "no age answer stored";
    // Neither a started game nor a last scene is stored here, so there is nothing to continue.
    // Only the button and its caption are disabled.
    EXPECT_FALSE(Get<engine::Button>("ButtonContinueGame")->enabled);
    EXPECT_FALSE(Get<engine::Text>("TextContinueGame")->enabled);
    EXPECT_TRUE(Get<engine::Image>("ButtonContinueGame")->enabled) << "the image stays as the scene draws it";
}

TEST_F(MainMenuTest, StoredValuesOutsideTheirRangesChangeNothing) {
    Calibrated();
    Answered();
    // The levels run from 0 to 5, so 7 matches none of them. It must be neither applied nor
    // corrected in the store.
    PlayerPrefs::SetInt(Keys::skevan_quality, 7);
    PlayerPrefs::SetInt(Keys::skevan_SoundEnabled, 2);
    // Level 2 differs from the 0 the fixture sets, so finding it after the start shows that no
    // level was applied at all.
    QualitySettings::SetQualityLevel(2);
    Menu();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_quality), 7);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f) << "from the calibrated branch";
    EXPECT_NE(Get<engine::Image>("ButtonSound")->sprite, Manager().soundOff) << "neither sprite was set";
    EXPECT_FALSE(Shown("AgeDialog"));
    // The sound button leaves a value that is neither 0 nor 1 alone.
    Controls().OnSoundClick();
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_SoundEnabled), 2);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
}

TEST_F(MainMenuTest, TheQualitySettersStoreTheLevelAndSwitchTheFogAtGood) {
    Calibrated();
    Answered();
    Menu();
    using Setter = void (GeneralMenuControls::*)();
    // The index in this array is the quality level: Fastest is 0 and Fantastic is 5. The loop and
    // the list of button names below depend on the same order.
    const Setter setters[] = {&GeneralMenuControls::SetQualityFastest, &GeneralMenuControls::SetQualityFast,
                              &GeneralMenuControls::SetQualitySimple,  &GeneralMenuControls::SetQualityGood,
                              &GeneralMenuControls::SetQualityBeautiful, &GeneralMenuControls::SetQualityFantastic};
    // Going down makes the first choice differ from the level 0 in effect, and takes the fog from
    // on to off between level 3 and level 2.
    for (int level = 5; level >= 0; --level) {
        // Opened anew in each round, since the choice closes it; only then does the check that it
        // is hidden say something about the setter.
        Controls().ShowQuality();
        (Controls().*setters[level])();
        EXPECT_EQ(QualitySettings::GetQualityLevel(), level);
        EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_quality), level);
        EXPECT_EQ(engine::RenderSettings::Get().fog, level >= 3) << level;
        EXPECT_FALSE(Shown("DialogQuality")) << "a choice closes the dialog";
        // The highlight follows the choice.
        const char* buttons[] = {"ButtonFastest", "ButtonFast", "ButtonSimple", "ButtonGood", "ButtonBeautiful",
                                 "ButtonFantastic"};
        // White is the colour of a button that is not chosen. For level 3 the comparison with
        // white must be false for button 3 only and true for the other five.
        for (int b = 0; b < 6; ++b)
            EXPECT_EQ(Get<engine::Image>(buttons[b])->color == engine::Color(1, 1, 1, 1), b != level);
    }
}

// The whole first run on the shipped scenes: the menu, chapter 1 measuring behind the overlay with
// the sound off, and the menu again with the birth-year question.
TEST_F(MainMenuTest, TheFirstRunMeasuresInChapterOneAndComesBackToTheBirthYear) {
    LocaleGuard locale;
    locale.Set("LANG", "es_ES.UTF-8");
    // The steady frame rate is what the measuring sees: 60 frames a second must end at the highest
    // level, 25 at the lowest. The same rate sets the length of every step below.
    for (const auto& [rate, level] : std::vector<std::pair<float, int>>{{60.0f, 5}, {25.0f, 0}}) {
        SCOPED_TRACE(std::to_string(rate) + " frames a second");
        PlayerPrefs::DeleteAll();
        Menu();
        ASSERT_EQ(scene().buildIndex(), Pomby::Scenes::Chapter1);
        EXPECT_EQ(PlayerPrefs::GetString(Keys::skevan_language), "es");
        // The scene is loaded but its first frame has not run. This step starts it, after which
        // the overlay can be checked.
        Step(1, 1.0f / rate);
        EXPECT_TRUE(Shown("DialogLoading"));
        EXPECT_TRUE(Shown("TextLoading"));
        EXPECT_TRUE(Shown("CalibrationProgress"));
        int frames = 0, heard = 0;
        // Ends when the measuring sends the player back to the menu. The limit of 10000 frames
        // keeps a measuring that never finishes from hanging the run; the assertion after the loop
        // then fails.
        while (scene().buildIndex() == Pomby::Scenes::Chapter1 && frames < 10000) {
            Step(1, 1.0f / rate);
            // The scene is checked again after the step, because the step that leaves chapter 1
            // may already have turned the sound back on, and that is not part of the measuring.
            if (engine::AudioListener::volume() != 0.0f && scene().buildIndex() == Pomby::Scenes::Chapter1) ++heard;
            ++frames;
        }
        EXPECT_EQ(heard, 0) << "muted while measuring";
        ASSERT_EQ(scene().buildIndex(), Pomby::Scenes::MainMenu);
        Step(1, 1.0f / rate);  // the menu starts
        EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_QualityTested), 1);
        EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_quality), level);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), level);
        EXPECT_FALSE(Shown("DialogLoading"));
        EXPECT_TRUE(Shown("AgeDialog"));
        EXPECT_EQ(TextOf("AgeQuestion"), Get<MenuTranslate>("Internal")->ageQuestionText);
        EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
        // The round began with an empty store and the calibration is no started game, so there is
        // nothing to continue, and the absent battery count is shown as 0.
        EXPECT_FALSE(Get<engine::Button>("ButtonContinueGame")->enabled);
        EXPECT_EQ(TextOf("batteryUICountText"), "0");
    }
}

// ---- Leaving the menu ----

TEST_F(MainMenuTest, NewGameResetsTheBatteriesAndMarksTheStartPlayDoesNeitherContinueGoesBack) {
    Calibrated();
    Answered();
    PlayerPrefs::SetInt(Keys::skevan_has_batteries, 4);
    Menu();
    // Play only marks that it was clicked. The four batteries stay, no game counts as started, and
    // the loading overlay is not shown, all unlike new game below.
    Controls().OnPlayClick();
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_playClicked), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_has_batteries), 4);
    EXPECT_FALSE(PlayerPrefs::HasKey(Keys::skevan_started_to_play));
    EXPECT_FALSE(Shown("DialogLoading"));
    // The click only requests the scene; the change takes effect with the next frame.
    Frames(1);
    EXPECT_EQ(scene().buildIndex(), Pomby::Scenes::OpeningRide);

    Menu();
    Click("ButtonNewGame");
    EXPECT_TRUE(Shown("DialogLoading"));
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_has_batteries), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_started_to_play), 1);
    Frames(1);
    EXPECT_EQ(scene().buildIndex(), Pomby::Scenes::OpeningRide);

    // The game already counts as started from the new game above. With 3 as the last scene the
    // continue button becomes usable and must lead to chapter 2.
    PlayerPrefs::SetInt(Keys::skevan_lastscene, 3);
    Menu();
    EXPECT_TRUE(Get<engine::Button>("ButtonContinueGame")->enabled);
    EXPECT_TRUE(Get<engine::Text>("TextContinueGame")->enabled);
    Click("ButtonContinueGame");
    EXPECT_TRUE(Shown("DialogLoading"));
    Frames(1);
    EXPECT_EQ(scene().buildIndex(), Pomby::Scenes::Chapter2);
}

TEST_F(MainMenuTest, ContinueWithAStoredSceneThatDoesNotExistStaysInTheMenu) {
    Calibrated();
    Answered();
    PlayerPrefs::SetInt(Keys::skevan_started_to_play, 1);
    // No scene has the number 9. A game counts as started, so only the check of the scene number
    // can hold the click back.
    PlayerPrefs::SetInt(Keys::skevan_lastscene, 9);
    Menu();
    Controls().OnClickContinueGame();
    // Checked without letting a frame pass, as a requested change would be pending at this point.
    // The overlay must stay hidden too, since no new scene would come to replace it.
    EXPECT_FALSE(engine_.sceneChangePending());
    EXPECT_FALSE(Shown("DialogLoading"));
}

TEST_F(MainMenuTest, TheReviewIsAskedAtEveryStartOnceAGameWasStartedAndNeverBefore) {
    Calibrated();
    Answered();
    Menu();
    EXPECT_EQ(Get<Pomby::AppReview>("Internal")->started(), 0);
    // New game stores the mark that a game was started, which the review depends on. It also
    // requests the ride, so a frame has to pass before the menu is loaded again.
    Controls().OnClickNewGame();
    Frames(1);  // the ride
    for (int start = 0; start < 2; ++start) {
        Menu();
        // The expected count is 1 in both rounds and not 1 and then 2, so it covers the current
        // start of the menu only.
        EXPECT_EQ(Get<Pomby::AppReview>("Internal")->started(), 1);
    }
    // The routine reaches the prompt: the store is asked and the prompt shows (once a run).
    Frames(3);
    EXPECT_EQ(Get<Pomby::AppReview>("Internal")->launched(), 1);
    EXPECT_TRUE(engine::Review::Service().showingPrompt());
}

// ---- Dialogs and keys ----

TEST_F(MainMenuTest, TheLanguageButtonsSetTheirCodesAndRecaptionTheMenu) {
    Calibrated();
    Answered();
    Menu();
    // The same codes as the desktop's language gives on a first start, here reached through the
    // buttons. A code that differs between the two would give one language two stored forms.
    const std::vector<std::pair<const char*, const char*>> buttons = {
        {"ButtonEnglish", "en"}, {"ButtonRussian", "ru"}, {"ButtonSpanish", "es"},   {"ButtonBrasil", "pr"},
        {"ButtonGermany", "de"}, {"ButtonFrench", "fr"},  {"ButtonItaly", "it"},     {"ButtonJapan", "jp"},
        {"ButtonKorea", "kr"},   {"ButtonChinese", "cn"}, {"ButtonThai", "thai"},    {"ButtonTurkish", "tr"},
        {"ButtonIndonesian", "id"},
    };
    for (const auto& [button, code] : buttons) {
        // A choice closes the dialog and clears its flag, so it is opened again for each button.
        Controls().ShowDialogTranslate();
        EXPECT_TRUE(Manager().languageDialogActive);
        EXPECT_TRUE(Get<engine::Button>(button)->enabled) << button;
        Click(button);
        EXPECT_EQ(PlayerPrefs::GetString(Keys::skevan_language), code) << button;
        EXPECT_FALSE(Shown("DialogLanguage"));
        EXPECT_FALSE(Manager().languageDialogActive);
    }
    // Russian is chosen last so that the captions differ from the English ones. The first check
    // compares the caption with the translator's text, the second rules out that both are still
    // English.
    Controls().OnClickRu();
    EXPECT_EQ(TextOf("TextNewGame"), Get<MenuTranslate>("Internal")->newGameText);
    EXPECT_NE(TextOf("TextNewGame"), "NEW GAME");
}

TEST_F(MainMenuTest, SettingsShowTheVersionAndQualityButNotTheDarkModeRow) {
    Calibrated();
    Answered();
    // The level decides the word in the settings text: 3 is shown as Good, in line with the order
    // of the quality setters.
    PlayerPrefs::SetInt(Keys::skevan_quality, 3);
    Menu();
    Click("ButtonSettings");
    EXPECT_TRUE(Manager().settingsDialogActive);
    EXPECT_TRUE(Shown("DialogSettings"));
    EXPECT_TRUE(Get<engine::Button>("ButtonBatterySaver")->enabled);
    EXPECT_EQ(TextOf("TextQuality"), "Quality: Good");
    EXPECT_EQ(TextOf("TextAppVersion"), engine::Application::productName() + " " + engine::Application::version());
    EXPECT_FALSE(Get<engine::Toggle>("ToggleDarkMode")->enabled);
    EXPECT_FALSE(Shown("LabelDarkMode"));
    Click("ButtonSettingsNo");
    EXPECT_FALSE(Shown("DialogSettings"));
    EXPECT_FALSE(Manager().settingsDialogActive);
}

TEST_F(MainMenuTest, DifficultyStaysOpenAndTintsTheChoiceReadAgainFromTheStore) {
    Calibrated();
    Answered();
    Menu();
    Click("ButtonDifficulty");
    EXPECT_TRUE(Shown("DifficultyDescriptionText"));
    // The captions do not follow the object names: the object named for Easy reads Practice, and
    // the one named for Impossible reads Hard. ButtonHard, clicked below, is another object and
    // stores 2.
    EXPECT_EQ(TextOf("TextEasy"), "Practice");
    EXPECT_EQ(TextOf("TextImpossible"), "Hard");
    Click("ButtonHard");
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_difficulty), 2);
    EXPECT_TRUE(Shown("DialogDifficulty"));
    EXPECT_EQ(Get<engine::Image>("ButtonHard")->color, Pomby::Dialogs::kButtonColorHighlighted);
    EXPECT_EQ(Get<engine::Image>("ButtonEasy")->color, engine::Color(1, 1, 1, 1));
    Click("ButtonDifficultyNo");
    EXPECT_FALSE(Shown("DifficultyDescriptionText"));
    // The store is changed while the dialog is closed, from 2 to 0. Opening it again must tint the
    // easy button, which a highlight remembered from the earlier click would not do.
    PlayerPrefs::SetInt(Keys::skevan_difficulty, 0);
    Controls().ShowDialogDifficulty();
    EXPECT_EQ(Get<engine::Image>("ButtonEasy")->color, Pomby::Dialogs::kButtonColorHighlighted);
}

TEST_F(MainMenuTest, TheAddressButtonsOpenTheirBuildSettings) {
    Calibrated();
    Answered();
    Menu();
    Controls().ShowDialogRate();
    EXPECT_TRUE(Manager().rateDialogActive);
    Click("ButtonRateYes");
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_rated), 1);
    EXPECT_FALSE(Shown("DialogRate"));
    Click("ButtonMoreGames");
    Controls().OnFbClick();
    Controls().OnTwitterClick();
    Controls().OnClickPrivacyPolicy();
    // The order is that of the clicks above. The whole list is compared, so a request too many
    // fails as well, and the list has to be empty when the test begins.
    const std::vector<std::string> expected = {Pomby::BuildSettings::storeUrl, Pomby::BuildSettings::moreGamesUrl,
                                               Pomby::BuildSettings::socialUrl1, Pomby::BuildSettings::socialUrl2,
                                               Pomby::BuildSettings::privacyPolicyUrl};
    EXPECT_EQ(engine::Application::requestedUrls(), expected);
}

TEST_F(MainMenuTest, EscClosesTheDialogOnTopAndWithNoneOpenAsksWhetherToQuit) {
    Calibrated();
    Answered();
    Menu();
    Controls().ShowDialogSettings();
    // Opened over the settings, so that two dialogs are open at once. Each Escape may close only
    // one, first the quality and then the settings.
    Controls().ShowQuality();
    Press("Escape");
    EXPECT_FALSE(Shown("DialogQuality"));
    EXPECT_TRUE(Shown("DialogSettings"));
    Press("Escape");
    EXPECT_FALSE(Shown("DialogSettings"));
    Press("Escape");
    EXPECT_TRUE(Shown("DialogQuit"));
    EXPECT_TRUE(Manager().quitDialogActive);
    Press("Escape");
    EXPECT_FALSE(Shown("DialogQuit"));
    // Here Escape has to switch back from the task canvas to the menu canvas. Although no dialog
    // is open, it must not ask whether to quit.
    Controls().ShowTask();
    Press("Escape");
    EXPECT_TRUE(Get<engine::Canvas>("CanvasMenu")->enabled);
    EXPECT_FALSE(Get<engine::Canvas>("CanvasTask")->enabled);
    EXPECT_FALSE(Shown("DialogQuit"));
}

// ---- The age and consent gate ----

struct YearRow {
    // Text and not a number, because the rows also cover input that cannot be read as a year.
    std::string typed;
    const char* rating;  // null: the invalid-year notice, nothing stored
    bool consentAsked;
};

TEST_F(MainMenuTest, TheBirthYearGivesTheRatingAtTheAgeEdgesAndRefusesWhatIsNotAnAge) {
    Calibrated();
    // A fixed year keeps the rows independent of the clock; 2030 makes born(16) the text "2014"
    // and born(-1) the text "2031", a birth in the future.
    const int year = 2030;
    auto born = [&](int age) { return std::to_string(year - age); };
    // Each limit has a row on both sides. Ages 0 to 6 give G, 7 to 11 PG, 12 to 17 T and 18 to 99
    // MA, while 100 and -1 are refused. The consent question begins at 16, inside the T range, so
    // 15 and 16 share a rating but not the dialog.
    const std::vector<YearRow> rows = {
        {born(0), "G", false},   {born(6), "G", false},    {born(7), "PG", false},  {born(11), "PG", false},
        {born(12), "T", false},  {born(15), "T", false},   {born(16), "T", true},   {born(17), "T", true},
        {born(18), "MA", true},  {born(99), "MA", true},   {born(100), nullptr, false}, {born(-1), nullptr, false},
        {"", nullptr, false},    {"nineteen", nullptr, false}, {"19x0", nullptr, false},
        {"99999999999", nullptr, false},
    };
    for (const YearRow& r : rows) {
        SCOPED_TRACE("typed \"" + r.typed + "\"");
        PlayerPrefs::DeleteAll();
        Calibrated();
        Menu();
        // Must follow Menu(), because the start of the scene fills this field from the local clock
        // and would overwrite an earlier value.
        Get<Pomby::Age>("Internal")->currentYear = year;
        ASSERT_TRUE(Shown("AgeDialog"));
        ConfirmYear(r.typed);
        if (!r.rating) {
            EXPECT_TRUE(Shown("DialogInvalidYear"));
            EXPECT_TRUE(Shown("AgeDialog")) << "the question stays open";
            EXPECT_FALSE(PlayerPrefs::HasKey(Keys::skevan_max_ad_content_rating));
            EXPECT_FALSE(PlayerPrefs::HasKey(Keys::skevan_npa));
            continue;
        }
        EXPECT_FALSE(Shown("DialogInvalidYear"));
        EXPECT_FALSE(Shown("AgeDialog"));
        EXPECT_EQ(PlayerPrefs::GetString(Keys::skevan_max_ad_content_rating), r.rating);
        EXPECT_EQ(Shown("EuConsentDialog"), r.consentAsked);
        if (r.consentAsked) {
            // Until the consent question is answered nothing may be stored for it, since a stored
            // answer is what closes the gate.
            EXPECT_FALSE(PlayerPrefs::HasKey(Keys::skevan_npa));
            EXPECT_EQ(TextOf("EuConsentGameTitle"), engine::Application::productName());
        } else {
            // Below 16 nobody is asked: the answer 1 is stored at once, together with the
            // under-age tag.
            EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_npa), 1);
            EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_tag_for_under_age_of_consent), 1);
        }
    }
}

TEST(YearOfBirth, ParsesAsAStandardIntegerAndNothingElse) {
    // Spaces around the number and one leading sign are accepted; spaces inside, letters and a
    // second sign are not. 2147483648 and -2147483649 lie just outside the range of a 32-bit int
    // and give no value. Whether a parsed year such as -5 makes sense as an age is not decided
    // here.
    const std::vector<std::pair<std::string, std::optional<int>>> rows = {
        {"1990", 1990}, {" 1990 ", 1990}, {"+1990", 1990}, {"-5", -5},      {"0", 0},
        {"", std::nullopt}, {" ", std::nullopt}, {"19 90", std::nullopt}, {"1990a", std::nullopt},
        {"++1", std::nullopt}, {"+-1", std::nullopt}, {"0x10", std::nullopt}, {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
    };
    for (const auto& [text, year] : rows) EXPECT_EQ(Pomby::Age::ParseYear(text), year) << '"' << text << '"';
    // Ages far outside the table still come out as a rating without overflow.
    EXPECT_STREQ(Pomby::Age::RatingForAge(-3000000000LL), "G");
    // Cut to 32 bits, 3000000000 would become -1294967296 and be rated G. Getting MA shows that
    // the age is carried in a wider type. Such ages can arise because the smallest year that
    // parses, -2147483648, taken from 2030 gives 2147485678, more than an int holds.
    EXPECT_STREQ(Pomby::Age::RatingForAge(3000000000LL), "MA");
}

TEST_F(MainMenuTest, TheYearIsTakenFromTheLocalClockAndEnterConfirmsIt) {
    Calibrated();
    Menu();
    const int now = engine::LocalYear();
    EXPECT_EQ(Get<Pomby::Age>("Internal")->currentYear, now);
    // Thirty years back is well inside the MA range and above 16, so both the rating and the
    // consent question are expected.
    Get<engine::InputField>("InputFieldYear")->SetText(std::to_string(now - 30));
    Press("Return");
    EXPECT_EQ(PlayerPrefs::GetString(Keys::skevan_max_ad_content_rating), "MA");
    EXPECT_TRUE(Shown("EuConsentDialog"));
    // Enter on an invalid year shows the notice; Enter again closes it.
    PlayerPrefs::DeleteAll();
    Calibrated();
    Menu();
    Get<engine::InputField>("InputFieldYear")->SetText("abc");
    Press("Return");
    EXPECT_TRUE(Shown("DialogInvalidYear"));
    // The keypad's Enter has to work like Return. Press ends the input of its frame, so the Enter
    // that showed the notice cannot also close it.
    Press("KeypadEnter");
    EXPECT_FALSE(Shown("DialogInvalidYear"));
    EXPECT_TRUE(Shown("AgeDialog"));
}

TEST_F(MainMenuTest, AYearTypedAndConfirmedWithEnterInOneFrameIsConfirmedAsTyped) {
    // The reference to the UI system is needed to check which field has the focus; typed text
    // reaches a field only through the focus.
    engine::UiSystem& ui = engine::InstallUi(engine_);
    Calibrated();
    Menu();
    // A click into the field, as the mouse gives it.
    const engine::Rect field = Get<engine::RectTransform>("InputFieldYear")->GetScreenRect();
    engine::InputState& input = engine_.input();
    // The middle of the field in screen coordinates: with x 100 and width 40, for example, the
    // pointer is put at 120.
    input.mousePosition = {field.x + field.width / 2, field.y + field.height / 2};
    input.mouseButton = input.mouseButtonDown = true;
    Step(1, kFrame);
    input.BeginFrame();
    // The button is let go in a frame of its own, so that press and release are seen one after the
    // other, as in a real click.
    input.mouseButton = false;
    input.mouseButtonUp = true;
    Step(1, kFrame);
    input.BeginFrame();
    // Without the focus the typed text would go nowhere and the checks below would fail for the
    // wrong reason, so the test stops here.
    ASSERT_EQ(ui.focusedField(), Get<engine::InputField>("InputFieldYear"));
    // A slow frame: the typing and Enter arrive together.
    input.textTyped = std::to_string(engine::LocalYear() - 40);
    // Set before the step, so one frame carries both the text and the key. The field has to take
    // the text before the confirmation reads it; the other way round an empty year would be
    // confirmed and the notice would appear.
    input.PressKey("Return");
    Step(1, kFrame);
    input.ReleaseKey("Return");
    input.BeginFrame();
    EXPECT_FALSE(Shown("DialogInvalidYear"));
    EXPECT_EQ(PlayerPrefs::GetString(Keys::skevan_max_ad_content_rating), "MA");
    EXPECT_TRUE(Shown("EuConsentDialog"));
}

TEST_F(MainMenuTest, TheConsentAnswersStoreNpaAndLeaveTheUnderAgeTagAlone) {
    // The last entry is a key and not a button. It takes the place of an answer and is told apart
    // in the loop.
    for (const char* button : {"EuConsentYesButton", "EuConsentNoButton", "Escape"}) {
        SCOPED_TRACE(button);
        PlayerPrefs::DeleteAll();
        Calibrated();
        Menu();
        // An age of 40 is needed to reach the question at all, as below 16 the answer is stored
        // without asking.
        ConfirmYear(std::to_string(engine::LocalYear() - 40));
        ASSERT_TRUE(Shown("EuConsentDialog"));
        // Compared as strings, because comparing two char pointers would compare addresses and not
        // text.
        if (std::string(button) == "Escape")
            Press("Escape");  // answered as the choice that shares the least
        else
            Click(button);
        EXPECT_FALSE(Shown("EuConsentDialog"));
        // Only an explicit yes stores 0; the no button and Escape both store 1.
        EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_npa), std::string(button) == "EuConsentYesButton" ? 0 : 1);
        EXPECT_FALSE(PlayerPrefs::HasKey(Keys::skevan_tag_for_under_age_of_consent));
    }
}

TEST_F(MainMenuTest, TheRequestConfigurationFollowsTheStoredAnswers) {
    using R = engine::MaxAdContentRating;
    using T = engine::AdTag;
    // An empty optional leaves its key out of the store, which is a different case from a stored
    // 0.
    struct Row {
        const char* rating;  // null: absent
        std::optional<int> npa, underAge;
        R expectedRating;
        T expectedTag;
    };
    // A stored under-age tag decides the expected tag, even against npa: the G row has npa 0 and
    // tag 1 and expects True. Without it npa decides, 0 or absent giving False and 1 giving True.
    // A tag of 2 gives Unspecified, and so does a missing or unknown rating such as X.
    const std::vector<Row> rows = {
        {"T", 0, std::nullopt, R::T, T::False},  {"MA", 1, std::nullopt, R::MA, T::True},
        {"G", 0, 1, R::G, T::True},              {"PG", 1, 1, R::PG, T::True},
        {"X", 0, std::nullopt, R::Unspecified, T::False}, {nullptr, std::nullopt, std::nullopt, R::Unspecified, T::False},
        {"T", 1, 2, R::T, T::Unspecified},
    };
    for (const Row& r : rows) {
        PlayerPrefs::DeleteAll();
        if (r.rating) PlayerPrefs::SetString(Keys::skevan_max_ad_content_rating, r.rating);
        if (r.npa) PlayerPrefs::SetInt(Keys::skevan_npa, *r.npa);
        if (r.underAge) PlayerPrefs::SetInt(Keys::skevan_tag_for_under_age_of_consent, *r.underAge);
        // Reads the stored answers directly, so no menu has to be loaded for these rows.
        const engine::RequestConfiguration c = Pomby::AdRequestConfiguration();
        SCOPED_TRACE(r.rating ? r.rating : "(absent)");
        EXPECT_EQ(c.maxAdContentRating, r.expectedRating);
        EXPECT_EQ(c.tagForUnderAgeOfConsent, r.expectedTag);
        EXPECT_EQ(c.tagForChildDirectedTreatment, T::Unspecified);
        EXPECT_EQ(c.testDeviceIds, std::vector<std::string>{Pomby::BuildSettings::adTestDeviceId});
    }
}

// ---- The rewarded advertisement ----

TEST_F(MainMenuTest, BeforeTheGateIsAnsweredNothingIsConfiguredRequestedOrOffered) {
    Calibrated();
    PlayerPrefs::SetString(Keys::skevan_max_ad_content_rating, "MA");  // consent still open
    Menu();
    // Three seconds, six times the loading time, so an advertisement requested in spite of the
    // open gate would have arrived by now.
    Frames(30);
    EXPECT_FALSE(services_->ads().initialized());
    EXPECT_FALSE(Get<engine::Button>("ButtonTrapAd")->enabled);
    EXPECT_FALSE(Get<Pomby::AdMobReward>("Internal")->loadedFlag());
}

TEST_F(MainMenuTest, WatchingTheAdvertisementToTheEndGivesOneBatteryAndClosingEarlyNone) {
    Calibrated();
    Answered();
    PlayerPrefs::SetInt(Keys::skevan_has_batteries, 3);
    Menu();
    EXPECT_EQ(services_->ads().requestConfiguration().maxAdContentRating, engine::MaxAdContentRating::T);
    EXPECT_FALSE(Get<engine::Button>("ButtonTrapAd")->enabled);
    Frames(7);  // loaded after half a second, offered the frame after
    ASSERT_TRUE(Get<engine::Button>("ButtonTrapAd")->enabled);
    EXPECT_TRUE(Get<engine::Text>("TextTrapTitleAd")->enabled);

    // Closed early: no battery.
    Click("ButtonTrapAd");
    EXPECT_TRUE(Shown("DialogWatchAd"));
    Click("ButtonWatchAdYes");
    EXPECT_FALSE(Shown("DialogWatchAd"));
    ASSERT_TRUE(services_->ads().showingFullScreen());
    // One second, half of the two needed for the reward.
    Frames(10);
    // The card belongs to the platform services and not to the menu scene, so its close button is
    // found through the name they provide.
    Obj(engine::PlatformServices::kAdCardClose)->GetComponent<engine::Button>()->Click();
    // Three more seconds, longer than the rest of the advertisement, so a reward that only came
    // late would show up in the count.
    Frames(30);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_has_batteries), 3);
    EXPECT_EQ(TextOf("batteryUICountText"), "3");
    // The shown advertisement is used up and nothing asked for another: the button offers nothing.
    Click("ButtonTrapAd");
    Click("ButtonWatchAdYes");
    EXPECT_FALSE(services_->ads().showingFullScreen());

    // A new start of the menu asks anew; watched to the end: one battery, counted on screen.
    Menu();
    Frames(7);
    Click("ButtonTrapAd");
    Click("ButtonWatchAdYes");
    ASSERT_TRUE(services_->ads().showingFullScreen());
    // 20 frames of 0.1 s are exactly the two seconds of the advertisement. The reward must not be
    // counted yet; the two frames after it bring the count from 3 to 4.
    Frames(20);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_has_batteries), 3) << "2 of 2 seconds: the reward comes next frame";
    Frames(2);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_has_batteries), 4);
    EXPECT_EQ(TextOf("batteryUICountText"), "4");
    Obj(engine::PlatformServices::kAdCardClose)->GetComponent<engine::Button>()->Click();
    // The next advertisement was asked for with the reward; it can be watched again.
    Frames(7);
    Click("ButtonTrapAd");
    Click("ButtonWatchAdYes");
    EXPECT_TRUE(services_->ads().showingFullScreen());
}

TEST_F(MainMenuTest, ARewardWithNoBatteriesStoredStoresOne) {
    Calibrated();
    Answered();
    Menu();
    // Calls the reward handler directly, without an advertisement. The battery is added in the
    // frame after it, hence the single frame before the checks.
    Get<Pomby::AdMobReward>("Internal")->HandleUserEarnedReward();
    Frames(1);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_has_batteries), 1);
    EXPECT_EQ(TextOf("batteryUICountText"), "1");
}

// ---- The option widgets ----

TEST_F(MainMenuTest, TheOptionWidgetsApplyAndStoreTheirValues) {
    Calibrated();
    Answered();
    PlayerPrefs::SetString(Keys::skevan_language, "fr");
    PlayerPrefs::SetInt(Keys::skevan_quality, 3);
    engine::Screen::SetWindowSize(1200, 675);  // the menu draws such a screen at 80 %: 960 x 540
    Menu();
    // They open on what is in effect, without applying it again.
    auto* language = Get<engine::Dropdown>("DropdownLanguage");
    // Item 5 of the language list stands for fr, the stored language. The loop below confirms
    // items 0, 3 and 6 in the same way.
    EXPECT_EQ(language->value, 5);
    EXPECT_EQ(Get<engine::Dropdown>("DropdownQualityMenu")->value, 3);
    EXPECT_EQ(Get<engine::Dropdown>("DropdownResolution")->value, 2);
    // Applying a resolution also stores it, so the absent key shows that setting the opening value
    // did not count as a choice.
    EXPECT_FALSE(PlayerPrefs::HasKey(Keys::skevan_resolution));
    for (const auto& [index, code] : std::vector<std::pair<int, const char*>>{{3, "pr"}, {6, "it"}, {0, "en"}}) {
        language->SetValue(index);
        EXPECT_EQ(PlayerPrefs::GetString(Keys::skevan_language), code);
    }
    // Item numbers without a code, beyond the list or negative, fall back to English.
    EXPECT_EQ(SetOptionLanguage::CodeForItem(7), std::string("en"));
    EXPECT_EQ(SetOptionLanguage::CodeForItem(-1), std::string("en"));

    auto* quality = Get<engine::Dropdown>("DropdownQualityMenu");
    const bool fogBefore = engine::RenderSettings::Get().fog;
    quality->SetValue(5);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_quality), 5);
    EXPECT_EQ(engine::RenderSettings::Get().fog, fogBefore) << "the dropdown leaves the fog alone";
    // Puts the store back to the state before the calibration. The chosen level 2 still takes
    // effect, but the stored 5 stays, so the result of the measuring is not anticipated.
    PlayerPrefs::SetInt(Keys::skevan_QualityTested, 0);
    quality->SetValue(2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::skevan_quality), 5) << "before the calibration: not stored";

    auto* resolution = Get<engine::Dropdown>("DropdownResolution");
    resolution->SetValue(3);
    // The choice is kept as the text of width and height and applied at once, which the screen
    // size below confirms.
    EXPECT_EQ(PlayerPrefs::GetString(Keys::skevan_resolution), "854x480");
    EXPECT_EQ(engine::Screen::width(), 854);
    EXPECT_EQ(engine::Screen::height(), 480);
    // Each text breaks one rule: no separator, no width, no height, no digits, a negative width,
    // and a third part after a complete size.
    for (const char* bad : {"1280", "x720", "1280x", "axb", "-5x4", "12x34x"})
        EXPECT_FALSE(SetOptionResolution::Parse(bad).has_value()) << bad;
    // Asserted first because the next line dereferences the result, which is only valid when it
    // holds a value.
    ASSERT_TRUE(SetOptionResolution::Parse("1280x720"));
    EXPECT_EQ(SetOptionResolution::Parse("1280x720")->height, 720);
}

}  // namespace
