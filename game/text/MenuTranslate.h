#pragma once
// The text table of the main menu, on that scene's hub object Internal. Unlike the in-game table it
// pushes every text it shows into the menu's named text elements itself. The copies of the thirteen
// languages live in data/text/menu.

#include <span>
#include <string>

#include "game/text/TranslateTable.h"

class MenuTranslate : public TranslateTable<MenuTranslate> {
public:
    static constexpr const char* kTableFolder = "menu";
    // The languages in the order a code is compared with them.
    static const std::span<const char* const> kLanguageOrder;
    // The texts below, in the order of the table files.
    static std::span<const TextMember<MenuTranslate>> Texts();
    static void Describe(engine::TypeBuilder<MenuTranslate>& t) { DescribeTexts(t); }

    void UpdateControlsLanguage();

    // The current-language texts, in declared order, each starting with its initial text.
    std::string ageQuestionText = "WHICH YEAR WERE YOU BORN IN?";
    std::string confirmText = "Confirm";
    std::string enterYearText = "Enter year...";
    std::string invalidYearText = "Invalid year.";
    std::string euConsentQuestion1Text =
        "We care about your privacy and data security. We keep this game free by showing ads.";
    std::string euConsentQuestion2Text = "Can we continue to use your data to tailor ads for you?";
    std::string euConsentQuestion3Text =
        "You can change your choice anytime for this game in app settings. Our partners will collect data "
        "and use unique identifier on your device to show you ads.";
    std::string euConsentYesText = "Yes, continue to see relevant ads";
    std::string euConsentNoText = "No, see ads that are less relevant";
    std::string useHandleText = "Use handle to open hatch.";
    std::string rateText = "We hope you are enjoying our game. Will you please take a moment to rate it?";
    std::string exitText = "Quit the game?";
    std::string internetText = "Please check your internet connection.";
    std::string qualityText = "QUALITY";
    std::string qualityFastestText = "VERY LOW";
    std::string qualityFastText = "LOW";
    std::string qualitySimpleText = "MEDIUM";
    std::string qualityGoodText = "HIGH";
    std::string qualityBautifulText = "VERY HIGH";
    std::string qualityFantasticText = "ULTRA";
    std::string swipeText = "Spin!";
    std::string watchAd = "Watch Ad to get free battery?";
    std::string difficultyHeaderText = "Difficulty";
    std::string difficultyEasyText = "Easy";
    std::string difficultyMediumText = "Medium";
    std::string difficultyHardText = "Hard";
    std::string difficultyImpossibleText = "Impossible";
    std::string difficultyPractiseText = "Practice";
    std::string sensitivityText = "Sensitivity";
    std::string darkModeText = "Dark mode";
    std::string practiseDescription = "Ghost is not at the home. Explore house without any tension.";
    std::string easyDescription =
        "Ghost chasing range is small. Ghost does not hear the door opening sounds.";
    std::string mediumDescription = "Ghost chasing range is medium. Ghost hears the door opening sounds.";
    std::string hardDescription =
        "Ghost chasing range is high. Hard to get rid of it. Ghost hears the door opening sounds.";
    std::string continueGameText = "CONTINUE GAME";
    std::string newGameText = "NEW GAME";
};
