#pragma once
// The element lists of the dialogs, in the order they are shown and hidden. The chapters' dialogs use
// them as they stand; the main menu's dialogs use the same lists where their elements are the same
// and build their variants from these pieces (the menu's quit dialog without "ButtonControls", its
// language dialog with four languages more, its difficulty dialog with the description text).

#include <array>

#include "game/ui/Dialogs.h"

namespace Pomby::DialogElements {

using Dialogs::Element;
using K = Dialogs::Kind;

// Pause: the quit-to-menu question. Its two captions are switched with it, so that they are not left
// on screen when it closes.
inline constexpr Element kPause[] = {
    {"DialogQuit", K::Image}, {"ButtonYes", K::Button}, {"ButtonNo", K::Button}, {"TextQuit", K::Text},
    {"TextYes", K::Text},     {"TextNo", K::Text},
};

// Quitting the application: the menu's dialog is this one without "ButtonControls".
inline constexpr Element kQuitMenu[] = {
    {"DialogQuit", K::Image}, {"ButtonQuitNo", K::Button}, {"ButtonQuitYes", K::Button}, {"TextQuit", K::Text}};
inline constexpr Element kQuit[] = {
    {"DialogQuit", K::Image}, {"ButtonQuitNo", K::Button}, {"ButtonQuitYes", K::Button},
    {"TextQuit", K::Text},    {"ButtonControls", K::Button},
};

// Restart after the game is lost; its captions are switched with it, as the pause dialog's are.
inline constexpr Element kRestart[] = {
    {"DialogRestart", K::Image}, {"ButtonRestartYes", K::Button}, {"ButtonRestartNo", K::Button},
    {"TextRestart", K::Text},    {"TextGameOver", K::Text},       {"TextRestartYes", K::Text},
    {"TextRestartNo", K::Text},
};

inline constexpr Element kLoading[] = {{"DialogLoading", K::Image}, {"TextLoading", K::Text}};

// Sensitivity and dark mode: closing it switches the first six, then the dark-mode four.
inline constexpr Element kSensitivity[] = {
    {"DialogSensitivity", K::Image},
    {"ButtonCancelSensitivity", K::Button},
    {"SliderSensitivity", K::Slider},
    {"BackgroundSensitivity", K::Image},
    {"HandleSensitivity", K::Image},
    {"SensitivityText", K::Text},
    {"ToggleDarkModeInGame", K::Toggle},
    {"BackgroundDarkModeInGame", K::Image},
    {"CheckmarkDarkModeInGame", K::Image},
    {"LabelDarkModeInGame", K::Text},
};
inline constexpr std::size_t kSensitivityOwnCount = 6;

// The dark-mode row of the settings dialog; the menu's settings dialog hides it but never shows it.
inline constexpr Element kSettingsDarkMode[] = {
    {"ToggleDarkMode", K::Toggle},
    {"BackgroundDarkMode", K::Image},
    {"CheckmarkDarkMode", K::Image},
    {"LabelDarkMode", K::Text},
};
inline constexpr Element kSettings[] = {
    {"DialogSettings", K::Image},
    {"ButtonSettingsNo", K::Button},
    {"ButtonSound", K::Button},
    {"ButtonBatterySaver", K::Button},
    {"TextBatterySaver", K::Text},
    {"ButtonLanguage", K::Button},
    {"ButtonFb", K::Button},
    {"ButtonTwitter", K::Button},
    {"TextAppVersion", K::Text},
    {"TextResolution", K::Text},
    {"TextQuality", K::Text},
    {"ButtonPrivacyPolicy", K::Button},
    {"TextPrivacyPolicy", K::Text},
    {"ToggleDarkMode", K::Toggle},
    {"BackgroundDarkMode", K::Image},
    {"CheckmarkDarkMode", K::Image},
    {"LabelDarkMode", K::Text},
};

// The nine languages that have every in-game text; the menu adds Chinese, Thai, Turkish, Indonesian.
inline constexpr Element kLanguage[] = {
    {"DialogLanguage", K::Image}, {"ButtonLanguageNo", K::Button}, {"ButtonEnglish", K::Button},
    {"TextEnglish", K::Text},     {"ButtonRussian", K::Button},    {"TextRussian", K::Text},
    {"ButtonSpanish", K::Button}, {"TextSpanish", K::Text},        {"ButtonBrasil", K::Button},
    {"TextBrasil", K::Text},      {"ButtonGermany", K::Button},    {"TextGermany", K::Text},
    {"ButtonFrench", K::Button},  {"TextFrench", K::Text},         {"ButtonItaly", K::Button},
    {"TextItaly", K::Text},       {"ButtonJapan", K::Button},      {"TextJapan", K::Text},
    {"ButtonKorea", K::Button},   {"TextKorea", K::Text},
};
// The language buttons and the codes they choose, in the dialog's order.
struct LanguageButton {
    const char* button;
    const char* code;
};
inline constexpr LanguageButton kLanguageButtons[] = {
    {"ButtonEnglish", "en"}, {"ButtonRussian", "ru"}, {"ButtonSpanish", "es"}, {"ButtonBrasil", "pr"},
    {"ButtonGermany", "de"}, {"ButtonFrench", "fr"},  {"ButtonItaly", "it"},   {"ButtonJapan", "jp"},
    {"ButtonKorea", "kr"},
};
inline constexpr Element kLanguageMenuExtra[] = {
    {"ButtonChinese", K::Button}, {"TextChinese", K::Text}, {"ButtonThai", K::Button},
    {"TextThai", K::Text},        {"ButtonTurkish", K::Button}, {"TextTurkish", K::Text},
    {"ButtonIndonesian", K::Button}, {"TextIndonesian", K::Text},
};

inline constexpr Element kQuality[] = {
    {"DialogQuality", K::Image}, {"ButtonQualityNo", K::Button}, {"ButtonFastest", K::Button},
    {"TextFastest", K::Text},    {"ButtonFast", K::Button},      {"TextFast", K::Text},
    {"ButtonSimple", K::Button}, {"TextSimple", K::Text},        {"ButtonGood", K::Button},
    {"TextGood", K::Text},       {"ButtonBeautiful", K::Button}, {"TextBeautiful", K::Text},
    {"ButtonFantastic", K::Button}, {"TextFantastic", K::Text},
};
// The choice buttons, by value: quality levels 0 to 5.
inline constexpr std::array<const char*, 6> kQualityButtons = {
    "ButtonFastest", "ButtonFast", "ButtonSimple", "ButtonGood", "ButtonBeautiful", "ButtonFantastic"};

inline constexpr Element kDifficulty[] = {
    {"DialogDifficulty", K::Image}, {"ButtonDifficultyNo", K::Button}, {"ButtonEasy", K::Button},
    {"TextEasy", K::Text},          {"ButtonMedium", K::Button},       {"TextMedium", K::Text},
    {"ButtonHard", K::Button},      {"TextHard", K::Text},             {"ButtonImpossible", K::Button},
    {"TextImpossible", K::Text},    {"DifficultyHeaderText", K::Text},
};
// Difficulty values 0 to 3.
inline constexpr std::array<const char*, 4> kDifficultyButtons = {"ButtonEasy", "ButtonMedium", "ButtonHard",
                                                                  "ButtonImpossible"};

inline constexpr Element kRate[] = {
    {"DialogRate", K::Image}, {"TextRate", K::Text}, {"ButtonRateNo", K::Button}, {"ButtonRateYes", K::Button}};

inline constexpr Element kWatchAd[] = {{"DialogWatchAd", K::Image},
                                       {"TextWatchAd", K::Text},
                                       {"ButtonWatchAdNo", K::Button},
                                       {"ButtonWatchAdYes", K::Button}};

// The prize wheel (fonas: background); hiding it also hides "WheelText" and the prize dialog.
inline constexpr Element kWheel[] = {
    {"PrizeWheelFonasImage", K::Image}, {"WheelImage", K::Image},  {"Prize1Image", K::Image},
    {"Prize2Image", K::Image},          {"Prize3Image", K::Image}, {"Prize4Image", K::Image},
    {"Prize5Image", K::Image},          {"Prize6Image", K::Image}, {"Prize7Image", K::Image},
    {"Prize8Image", K::Image},          {"Prize1Text", K::Text},   {"Prize2Text", K::Text},
    {"Prize3Text", K::Text},            {"Prize4Text", K::Text},   {"Prize5Text", K::Text},
    {"Prize6Text", K::Text},            {"Prize7Text", K::Text},   {"Prize8Text", K::Text},
    {"WheelArrowImage", K::Image},      {"WheelSpinButton", K::Button}, {"WheelSpinText", K::Text},
};
inline constexpr Element kWheelHideExtra[] = {{"WheelText", K::Text}};

inline constexpr Element kPrize[] = {{"PrizeDialog", K::Image},
                                     {"PrizeCancelButton", K::Button},
                                     {"PrizeText", K::Text},
                                     {"PrizeImage", K::Image}};

inline constexpr Element kAge[] = {
    {"AgeDialog", K::Image},         {"AgeQuestion", K::Text},     {"BirthYearText", K::Text},
    {"InputFieldYear", K::InputField}, {"InputFieldYear", K::Image}, {"PlaceholderYear", K::Text},
    {"ConfirmButton", K::Button},    {"ConfirmText", K::Text},
};

inline constexpr Element kInvalidYear[] = {
    {"DialogInvalidYear", K::Image}, {"TextInvalidYear", K::Text}, {"ButtonInvalidYearCancel", K::Button}};

inline constexpr Element kEuConsent[] = {
    {"EuConsentDialog", K::Image},    {"EuConsentImage", K::Image},     {"EuConsentGameTitle", K::Text},
    {"EuConsentQuestion1", K::Text},  {"EuConsentQuestion2", K::Text},  {"EuConsentQuestion3", K::Text},
    {"EuConsentYesButton", K::Button}, {"EuConsentYesText", K::Text},   {"EuConsentNoButton", K::Button},
    {"EuConsentNoText", K::Text},
};

// Head-up display groups.
inline constexpr Element kCrouch[] = {{"ButtonCrouch", K::Button}};
inline constexpr Element kUnlock[] = {{"UnlockStatusImage", K::Image},
                                      {"UnlockProgessImage", K::Image},
                                      {"ButtonUnlock", K::Button},
                                      {"TextUnlock", K::Text}};
// The code paper (popierelis: a small piece of paper).
inline constexpr Element kPopierelis[] = {
    {"PopierelisImage", K::Image}, {"PopierelisText", K::Text}, {"ButtonCancelPopierelis", K::Button}};

// The widgets the settings view makes interactable while it is open.
inline constexpr std::array<const char*, 3> kSettingsViewWidgets = {"SliderSensitivity", "ToggleMouseSmooth",
                                                                    "DropdownQuality"};

// Quality level names of the settings dialog's quality line, by level.
inline constexpr std::array<const char*, 6> kQualityLevelNames = {"Fastest", "Fast",      "Simple",
                                                                  "Good",    "Beautiful", "Fantastic"};

}  // namespace Pomby::DialogElements
