/*
 * Checks which captions the in-game and menu text components put on the elements of a scene, both
 * in the first frame and after a language switch. A test adds named elements under one canvas,
 * stores its preferences, adds a table component and calls Run, then compares what the elements
 * show with copies read straight from the source tree's tables. Elements start with a marker text,
 * so a skipped one can be told from a filled one. Preferences have to be stored before Run,
 * because the language is read in the first frame; SetLanguage is called after it.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TextSceneTest.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Ui.h"
#include "game/text/GameplayTranslate.h"
#include "game/text/MenuTranslate.h"
#include "game/text/TextTable.h"
#include "game/text/TextTypes.h"

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;

// The same source tree the fixture's engine takes as its data root, so expected and shown texts
// come from the same files.
const fs::path kRoot = DUSK_SOURCE_ROOT;
// What an element or option holds until a table writes to it; finding it afterwards proves that
// the element was skipped.
constexpr const char* kUntouched = "(scene text)";

// Loaded on the first call and shared, read-only, by the tests of this process. If loading throws,
// the static stays uninitialised and the next call tries again.
const TextTable& GameTable() {
    static const TextTable t = TextTable::Load(kRoot / "data" / "text" / "gameplay");
    return t;
}
const TextTable& MenuTable() {
    static const TextTable t = TextTable::Load(kRoot / "data" / "text" / "menu");
    return t;
}
// Expected copy of one field in one language. A missing copy is recorded as a failure, for example
// "runText_DE missing", and an empty string is returned so that the test can go on; a fatal ASSERT
// could not be used in a function that returns a value.
std::string CopyOf(const TextTable& t, const std::string& field, const std::string& suffix) {
    const std::string* c = t.Copy(field, suffix);
    if (!c) ADD_FAILURE() << field << "_" << suffix << " missing";
    return c ? *c : std::string();
}

// The in-game elements and the field each one shows.
const std::vector<std::pair<std::string, std::string>> kGameplayElements = {
    {"EmptyInventoryText", "emptyInventoryText"},
    {"TextChangeBattery", "changeBatteryText"},
    {"TextQuit", "quitToMenuText"},
    {"TextYes", "yesText"},
    {"TextNo", "noText"},
    {"TextWalk", "moveForwardText"},
    {"TextBackward", "moveBackwardText"},
    {"TextLeft", "movLeftText"},
    {"TextRight", "moveRightText"},
    {"TextCrouch", "crouchText"},
    {"TextRun", "runText"},
    {"TextFlashlight", "flashlightText"},
    {"TextInventory", "inventoryText"},
    {"TextInteract", "interactText"},
    {"TextLoading", "loadingText"},
    {"TextRestart", "restartText"},
    {"TextRestartYes", "yesText"},
    {"TextRestartNo", "noText"},
    {"TextDefaults", "setToDefaultsText"},
    {"TextSensitivity", "sensitivityText"},
    {"TextSound", "soundText"},
    {"TextMouseSmooth", "smoothText"},
    {"TextQuality", "qualityText"},
};

// The menu's elements; the difficulty buttons show the level below their names.
const std::vector<std::pair<std::string, std::string>> kMenuElements = {
    {"TextQuit", "exitText"},
    {"TextRate", "rateText"},
    {"TextBatterySaver", "qualityText"},
    {"TextFastest", "qualityFastestText"},
    {"TextFast", "qualityFastText"},
    {"TextSimple", "qualitySimpleText"},
    {"TextGood", "qualityGoodText"},
    {"TextBeautiful", "qualityBautifulText"},
    {"TextFantastic", "qualityFantasticText"},
    {"WheelSpinText", "swipeText"},
    {"TextWatchAd", "watchAd"},
    {"DifficultyHeaderText", "difficultyHeaderText"},
    {"TextEasy", "difficultyPractiseText"},
    {"TextMedium", "difficultyEasyText"},
    {"TextHard", "difficultyMediumText"},
    {"TextImpossible", "difficultyHardText"},
    {"AgeQuestion", "ageQuestionText"},
    {"ConfirmText", "confirmText"},
    {"PlaceholderYear", "enterYearText"},
    {"TextInvalidYear", "invalidYearText"},
    {"EuConsentQuestion1", "euConsentQuestion1Text"},
    {"EuConsentQuestion2", "euConsentQuestion2Text"},
    {"EuConsentQuestion3", "euConsentQuestion3Text"},
    {"EuConsentYesText", "euConsentYesText"},
    {"EuConsentNoText", "euConsentNoText"},
    {"TextContinueGame", "continueGameText"},
    {"TextNewGame", "newGameText"},
};

// Builds the scene by hand and remembers each text element by name, so that tests can read
// captions back without searching the scene.
class Captions : public texttest::TextSceneTest {
protected:
    // The name is both the object's name in the scene and the key for TextOf, so each name is to
    // be added once per test; a second one would replace the first in the map.
    engine::Text* AddText(const std::string& name) {
        auto* t = scene.CreateGameObject(name, canvas_)->AddComponent<engine::Text>();
        t->text = kUntouched;
        texts_[name] = t;
        return t;
    }
    // Every option starts as the marker. The dropdown is not entered in texts_, so the caller
    // keeps the returned pointer to look at its options.
    engine::Dropdown* AddQualityDropdown(int optionCount) {
        auto* d = scene.CreateGameObject("DropdownQuality", canvas_)->AddComponent<engine::Dropdown>();
        d->options.assign(static_cast<std::size_t>(optionCount), kUntouched);
        return d;
    }
    template <class T>
    T* AddTable() {
        return scene.CreateGameObject("Internal")->AddComponent<T>();
    }
    // Reads the live text. A name that was never added makes at() throw, which fails the test
    // instead of comparing against nothing.
    const std::string& TextOf(const std::string& name) { return texts_.at(name)->text; }
    // Elements the test did not add are passed over, so the full lists can be used with a partial
    // scene; an added element has to show the copy of its field in that language.
    void ExpectElementsIn(const std::vector<std::pair<std::string, std::string>>& elements,
                          const TextTable& table, const std::string& suffix) {
        for (const auto& [element, field] : elements)
            if (texts_.count(element)) {
                EXPECT_EQ(TextOf(element), CopyOf(table, field, suffix)) << element;
            }
    }

private:
    // Can use the scene here because the base fixture, which owns it, is constructed before this
    // class's members.
    engine::Transform* canvas_ = &scene.CreateGameObject("Canvas")->transform();
    std::map<std::string, engine::Text*> texts_;
};

TEST_F(Captions, ChapterSwitchRecaptionsEveryElementAtOnce) {
    for (const auto& e : kGameplayElements) AddText(e.first);
    PlayerPrefs::SetString("skevan_language", "ru");
    auto* t = AddTable<GameplayTranslate>();
    Run();
    // The preference holds the lower-case code "ru", while the table's copies carry the suffix
    // "RU".
    ExpectElementsIn(kGameplayElements, GameTable(), "RU");

    t->SetLanguage("de");
    ExpectElementsIn(kGameplayElements, GameTable(), "DE");
    // Two elements share the field yesText, so one switch has to reach both of them.
    EXPECT_EQ(TextOf("TextRestartYes"), TextOf("TextYes"));
}

// An element that is absent, or on an inactive object, is skipped; the rest are still filled.
TEST_F(Captions, AbsentAndInactiveElementsAreSkipped) {
    for (const auto& e : kGameplayElements)
        if (e.first != "TextSound") AddText(e.first);
    // TextRun sits in the middle of the list and TextSound is left out near its end; the elements
    // checked below come after both, which shows that a skipped element does not end the pass.
    scene.Find("TextRun")->SetActive(false);
    auto* t = AddTable<GameplayTranslate>();
    Run();
    t->SetLanguage("fr");
    EXPECT_EQ(TextOf("TextRun"), kUntouched);
    EXPECT_EQ(TextOf("TextMouseSmooth"), CopyOf(GameTable(), "smoothText", "FR"));
    EXPECT_EQ(TextOf("TextQuality"), CopyOf(GameTable(), "qualityText", "FR"));
}

// A code of no language changes no field but still refreshes the elements, with the initial texts in
// a fresh scene.
TEST_F(Captions, UnknownCodeCaptionsWithTheInitialTexts) {
    for (const auto& e : kGameplayElements) AddText(e.first);
    PlayerPrefs::SetString("skevan_language", "pt");
    AddTable<GameplayTranslate>();
    Run();
    // Tells the initial text from the English copy, which is "SENSITIVITY" in capitals.
    EXPECT_EQ(TextOf("TextSensitivity"), "Sensitivity");
    EXPECT_EQ(TextOf("TextChangeBattery"), "Change battery.");
    EXPECT_EQ(TextOf("TextQuit"), "Are you sure you want to quit? All chapter progress will be lost.");
    // The unknown code stays stored as it was; it is not replaced by a default.
    EXPECT_EQ(PlayerPrefs::GetString("skevan_language"), "pt");
}

struct QualityCase {
    const char* name;
    int quality;          // stored under skevan_quality; -100: absent
    const char* caption;  // what LabelQuality reads afterwards
};

class QualityCaption : public Captions, public testing::WithParamInterface<QualityCase> {};

TEST_P(QualityCaption, FollowsTheStoredLevel) {
    const QualityCase k = GetParam();
    // With -100 the key is never written, which tests a first run; the expected caption is then
    // the one of level 0.
    if (k.quality != -100) PlayerPrefs::SetInt("skevan_quality", k.quality);
    engine::Dropdown* dropdown = AddQualityDropdown(6);
    AddText("LabelQuality");
    AddTable<GameplayTranslate>();
    Run();
    EXPECT_EQ(dropdown->options,
              (std::vector<std::string>{"Very low", "Low", "Medium", "High", "Very high", "Ultra"}));
    EXPECT_EQ(TextOf("LabelQuality"), k.caption);
}

// The level is an index into the six options: 2 gives "Medium", the third one. Values outside 0 to
// 5 leave the label alone, though the options are still filled. The case names become part of the
// test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Levels, QualityCaption,
    testing::Values(QualityCase{"absent", -100, "Very low"}, QualityCase{"fastest", 0, "Very low"},
                    QualityCase{"simple", 2, "Medium"}, QualityCase{"beautiful", 4, "Very high"},
                    QualityCase{"fantastic", 5, "Ultra"}, QualityCase{"six", 6, kUntouched},
                    QualityCase{"seven", 7, kUntouched}, QualityCase{"negative", -1, kUntouched}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Captions, QualityDropdownIsRecaptionedOnSwitch) {
    engine::Dropdown* dropdown = AddQualityDropdown(6);
    AddText("LabelQuality");
    PlayerPrefs::SetInt("skevan_quality", 3);
    auto* t = AddTable<GameplayTranslate>();
    Run();
    t->SetLanguage("it");
    // Level 3 is the fourth option, the "good" one, so the label below must show the same copy as
    // this option.
    EXPECT_EQ(dropdown->options[3], CopyOf(GameTable(), "qualityGoodText", "IT"));
    EXPECT_EQ(dropdown->options[5], CopyOf(GameTable(), "qualityFantasticText", "IT"));
    EXPECT_EQ(TextOf("LabelQuality"), CopyOf(GameTable(), "qualityGoodText", "IT"));
}

// The scene decides how many options the dropdown offers; the table fills those it has.
TEST_F(Captions, ShortQualityDropdownKeepsItsOptionCount) {
    engine::Dropdown* dropdown = AddQualityDropdown(3);
    AddTable<GameplayTranslate>();
    Run();
    // Comparing whole vectors checks the size too: a fourth option added by the table would fail
    // here.
    EXPECT_EQ(dropdown->options, (std::vector<std::string>{"Very low", "Low", "Medium"}));
}

TEST_F(Captions, MenuInEnglishCaptionsDifficultyButtonsOneLevelDown) {
    for (const auto& e : kMenuElements) AddText(e.first);
    AddTable<MenuTranslate>();
    Run();
    // These literals check the shifted pairing independently of kMenuElements, which
    // ExpectElementsIn takes for granted.
    EXPECT_EQ(TextOf("TextEasy"), "Practice");
    EXPECT_EQ(TextOf("TextMedium"), "Easy");
    EXPECT_EQ(TextOf("TextHard"), "Medium");
    EXPECT_EQ(TextOf("TextImpossible"), "Hard");
    EXPECT_EQ(TextOf("TextBatterySaver"), "QUALITY");
    EXPECT_EQ(TextOf("PlaceholderYear"), "Enter year...");
    ExpectElementsIn(kMenuElements, MenuTable(), "EN");
    EXPECT_EQ(PlayerPrefs::GetString("skevan_language"), "");
}

// A switch overwrites only the fields the new language has a copy for. Chinese has none for the
// difficulty names and the wheel, so these keep what the previous switch wrote, while the others
// change.
TEST_F(Captions, MenuSwitchFromRussianToChineseLeavesRussianCaptionsChineseLacks) {
    for (const auto& e : kMenuElements) AddText(e.first);
    auto* t = AddTable<MenuTranslate>();
    Run();
    t->SetLanguage("ru");
    t->SetLanguage("cn");
    for (const char* element :
         {"DifficultyHeaderText", "TextEasy", "TextMedium", "TextHard", "TextImpossible", "WheelSpinText"}) {
        SCOPED_TRACE(element);
        std::string field;
        for (const auto& e : kMenuElements)
            if (e.first == element) field = e.second;
        EXPECT_EQ(TextOf(element), CopyOf(MenuTable(), field, "RU"));
    }
    EXPECT_EQ(TextOf("TextNewGame"), "新游戏");
    EXPECT_EQ(TextOf("TextQuit"), CopyOf(MenuTable(), "exitText", "CN"));
}

// The age and consent elements leave the scene once answered: the rest of the menu is still captioned.
TEST_F(Captions, FreshThaiMenuWithoutTheAgeQuestions) {
    // rfind with position 0 is a test for a prefix: it drops the five consent elements, and the
    // second condition drops the age question.
    for (const auto& e : kMenuElements)
        if (e.first.rfind("Eu", 0) != 0 && e.first != "AgeQuestion") AddText(e.first);
    scene.Find("ConfirmText")->SetActive(false);
    PlayerPrefs::SetString("skevan_language", "thai");
    AddTable<MenuTranslate>();
    Run();
    EXPECT_EQ(TextOf("TextNewGame"), "เกมส์ใหม่");
    EXPECT_EQ(TextOf("TextQuit"), CopyOf(MenuTable(), "exitText", "Thai"));
    EXPECT_EQ(TextOf("TextEasy"), "Practice");  // no Thai copy: the initial English text
    // The wheel's field has no Thai copy either, so its initial text shows.
    EXPECT_EQ(TextOf("WheelSpinText"), "Spin!");
    EXPECT_EQ(TextOf("ConfirmText"), kUntouched);
    EXPECT_EQ(TextOf("TextInvalidYear"), CopyOf(MenuTable(), "invalidYearText", "Thai"));
}

}  // namespace
