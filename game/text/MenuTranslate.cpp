/*
 * Ties each string member of the menu text table to two things: its position in the table files
 * and the scene element that shows it. Both links are static lists of pointers to members, so the
 * lists hold no text themselves and the strings are read from the component at the moment of use.
 * UpdateControlsLanguage pushes whatever the members hold at that time, so they must be filled
 * with the chosen language before it runs. Captions that take their text from a table directly are
 * refreshed in the same call.
 */
#include "game/text/MenuTranslate.h"

#include <array>

#include "engine/prefs/PlayerPrefs.h"
#include "game/core/Keys.h"
#include "game/text/TableCaption.h"
#include "game/text/TextElements.h"
#include "game/text/TextLanguageTable.h"

namespace {

using T = MenuTranslate;

// Declared order; it must match data/text/menu/fields.yaml, which the table load checks.
const std::array<TextMember<T>, 36> kMembers = {{
    {"ageQuestionText", &T::ageQuestionText},
    {"confirmText", &T::confirmText},
    {"enterYearText", &T::enterYearText},
    {"invalidYearText", &T::invalidYearText},
    {"euConsentQuestion1Text", &T::euConsentQuestion1Text},
    {"euConsentQuestion2Text", &T::euConsentQuestion2Text},
    {"euConsentQuestion3Text", &T::euConsentQuestion3Text},
    {"euConsentYesText", &T::euConsentYesText},
    {"euConsentNoText", &T::euConsentNoText},
    {"useHandleText", &T::useHandleText},
    {"rateText", &T::rateText},
    {"exitText", &T::exitText},
    {"internetText", &T::internetText},
    {"qualityText", &T::qualityText},
    {"qualityFastestText", &T::qualityFastestText},
    {"qualityFastText", &T::qualityFastText},
    {"qualitySimpleText", &T::qualitySimpleText},
    {"qualityGoodText", &T::qualityGoodText},
    {"qualityBautifulText", &T::qualityBautifulText},
    {"qualityFantasticText", &T::qualityFantasticText},
    {"swipeText", &T::swipeText},
    {"watchAd", &T::watchAd},
    {"difficultyHeaderText", &T::difficultyHeaderText},
    {"difficultyEasyText", &T::difficultyEasyText},
    {"difficultyMediumText", &T::difficultyMediumText},
    {"difficultyHardText", &T::difficultyHardText},
    {"difficultyImpossibleText", &T::difficultyImpossibleText},
    {"difficultyPractiseText", &T::difficultyPractiseText},
    {"sensitivityText", &T::sensitivityText},
    {"darkModeText", &T::darkModeText},
    {"practiseDescription", &T::practiseDescription},
    {"easyDescription", &T::easyDescription},
    {"mediumDescription", &T::mediumDescription},
    {"hardDescription", &T::hardDescription},
    {"continueGameText", &T::continueGameText},
    {"newGameText", &T::newGameText},
}};

// The languages in the order the code is compared with them.
constexpr const char* kOrder[] = {"en", "ru", "es", "pr", "de", "fr",  "it",
                                  "jp", "kr", "cn", "tr", "id", "thai"};

// One display rule: the scene object to look for and the member whose text it gets. Several
// fields, such as sensitivityText, have no rule here, so a change to them does not reach the
// screen through this list.
struct Element {
    const char* name;
    std::string T::*field;
};

// The menu's captions in the order they are filled. The difficulty buttons are captioned one level
// down from their names: "TextEasy" is the practice button, "TextMedium" the easy one, and so on.
const Element kElements[] = {
    {"TextQuit", &T::exitText},
    {"TextRate", &T::rateText},
    {"TextBatterySaver", &T::qualityText},
    {"TextFastest", &T::qualityFastestText},
    {"TextFast", &T::qualityFastText},
    {"TextSimple", &T::qualitySimpleText},
    {"TextGood", &T::qualityGoodText},
    {"TextBeautiful", &T::qualityBautifulText},
    {"TextFantastic", &T::qualityFantasticText},
    {"WheelSpinText", &T::swipeText},
    {"TextWatchAd", &T::watchAd},
    {"DifficultyHeaderText", &T::difficultyHeaderText},
    {"TextEasy", &T::difficultyPractiseText},
    {"TextMedium", &T::difficultyEasyText},
    {"TextHard", &T::difficultyMediumText},
    {"TextImpossible", &T::difficultyHardText},
    // The age and consent questions are only in the scene until they have been answered.
    {"AgeQuestion", &T::ageQuestionText},
    {"ConfirmText", &T::confirmText},
    {"PlaceholderYear", &T::enterYearText},
    {"TextInvalidYear", &T::invalidYearText},
    {"EuConsentQuestion1", &T::euConsentQuestion1Text},
    {"EuConsentQuestion2", &T::euConsentQuestion2Text},
    {"EuConsentQuestion3", &T::euConsentQuestion3Text},
    {"EuConsentYesText", &T::euConsentYesText},
    {"EuConsentNoText", &T::euConsentNoText},
    {"TextContinueGame", &T::continueGameText},
    {"TextNewGame", &T::newGameText},
};

}  // namespace

// A view of the static array above, so nothing is copied. The codes differ from one another, so
// their order affects only how many comparisons are made, not which language is found.
const std::span<const char* const> MenuTranslate::kLanguageOrder = kOrder;

// The position of a row is the index used to fetch its copy from the loaded table. A new field
// therefore needs its row here and its entry in fields.yaml at the same place.
std::span<const TextMember<MenuTranslate>> MenuTranslate::Texts() {
    return kMembers;
}

void MenuTranslate::UpdateControlsLanguage() {
    engine::Scene& s = scene();
    // The result is ignored on purpose: an element that is not in the scene is skipped and the
    // loop goes on. With the initial texts, "TextMedium" gets "Easy" and "TextEasy" gets
    // "Practice".
    for (const Element& e : kElements) SetElementText(s, e.name, this->*(e.field));
    // These captions read the language code from the preferences, not from this object's members,
    // so the new code must be stored before this call.
    RefreshTableCaptions(s);
}
