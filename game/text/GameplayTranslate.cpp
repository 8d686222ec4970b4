/*
 * Lists the gameplay texts and copies some of them into captions that are already on screen. The
 * tables at the top tie names to members of GameplayTranslate through member pointers: one lists
 * the texts, one maps scene elements to fields, and one orders the quality names by level. Texts
 * and kLanguageOrder expose the first table and the language list to code outside.
 * UpdateControlsLanguage walks the other two, reading the fields as they stand at that moment, so
 * it has to run after the fields have received the new language.
 */
#include "game/text/GameplayTranslate.h"

#include <array>

#include "engine/prefs/PlayerPrefs.h"
#include "game/core/Keys.h"
#include "game/text/TableCaption.h"
#include "game/text/TextElements.h"
#include "game/text/TextLanguageTable.h"

namespace {

using T = GameplayTranslate;

// Declared order; it must match data/text/gameplay/fields.yaml, which the table load checks.
const std::array<TextMember<T>, 95> kMembers = {{
    {"openText", &T::openText},
    {"closeText", &T::closeText},
    {"turnOnText", &T::turnOnText},
    {"turnOffText", &T::turnOffText},
    {"takeKeyText", &T::takeKeyText},
    {"requiresKeyText", &T::requiresKeyText},
    {"requiresBronzeKeyText", &T::requiresBronzeKeyText},
    {"takeBaterryText", &T::takeBaterryText},
    {"takeBronzeKeyText", &T::takeBronzeKeyText},
    {"takeFuseText", &T::takeFuseText},
    {"takeFlashlightText", &T::takeFlashlightText},
    {"insertFuseText", &T::insertFuseText},
    {"useText", &T::useText},
    {"fuseDontText", &T::fuseDontText},
    {"wireDontText", &T::wireDontText},
    {"missingFuseText", &T::missingFuseText},
    {"closedDoorText", &T::closedDoorText},
    {"takeGearText", &T::takeGearText},
    {"readText", &T::readText},
    {"noteText1", &T::noteText1},
    {"noteText2", &T::noteText2},
    {"noteText3", &T::noteText3},
    {"noteText4", &T::noteText4},
    {"noteHeaderText1", &T::noteHeaderText1},
    {"noteHeaderText2", &T::noteHeaderText2},
    {"noteHeaderText3", &T::noteHeaderText3},
    {"noteHeaderText4", &T::noteHeaderText4},
    {"insertGearText", &T::insertGearText},
    {"missingText", &T::missingText},
    {"lockedDoorText", &T::lockedDoorText},
    {"fuseText", &T::fuseText},
    {"flashLightText", &T::flashLightText},
    {"bronzeKeyText", &T::bronzeKeyText},
    {"simpleKeyText", &T::simpleKeyText},
    {"gearText", &T::gearText},
    {"batteryText", &T::batteryText},
    {"wheelText", &T::wheelText},
    {"boltText", &T::boltText},
    {"takeWheelText", &T::takeWheelText},
    {"insertWheelText", &T::insertWheelText},
    {"takeBoltText", &T::takeBoltText},
    {"insertBoltText", &T::insertBoltText},
    {"missingBoltText", &T::missingBoltText},
    {"takeWireText", &T::takeWireText},
    {"insertWireText", &T::insertWireText},
    {"wireText", &T::wireText},
    {"simpleKeyUsedText", &T::simpleKeyUsedText},
    {"bronzeKeyUsedText", &T::bronzeKeyUsedText},
    {"batteryUsedText", &T::batteryUsedText},
    {"changeBatteryText", &T::changeBatteryText},
    {"emptyInventoryText", &T::emptyInventoryText},
    {"emptyBatterText", &T::emptyBatterText},
    {"almostHomeSubtitlesText", &T::almostHomeSubtitlesText},
    {"myCarSubtitlesText", &T::myCarSubtitlesText},
    {"helpSubtitlesText", &T::helpSubtitlesText},
    {"helloSubtitlesText", &T::helloSubtitlesText},
    {"strangeThingsSubtitlesText", &T::strangeThingsSubtitlesText},
    {"findWayOutSubtitlesText", &T::findWayOutSubtitlesText},
    {"hellHouseSubtitlesText", &T::hellHouseSubtitlesText},
    {"finalStrangerSubtitlesText", &T::finalStrangerSubtitlesText},
    {"finalSubtitlesText", &T::finalSubtitlesText},
    {"noElectricitySubtitlesText", &T::noElectricitySubtitlesText},
    {"fellSubtitlesText", &T::fellSubtitlesText},
    {"cannotGoThatWayText", &T::cannotGoThatWayText},
    {"quitToMenuText", &T::quitToMenuText},
    {"yesText", &T::yesText},
    {"noText", &T::noText},
    {"moveForwardText", &T::moveForwardText},
    {"moveBackwardText", &T::moveBackwardText},
    {"movLeftText", &T::movLeftText},
    {"moveRightText", &T::moveRightText},
    {"crouchText", &T::crouchText},
    {"runText", &T::runText},
    {"flashlightText", &T::flashlightText},
    {"inventoryText", &T::inventoryText},
    {"interactText", &T::interactText},
    {"loadingText", &T::loadingText},
    {"restartText", &T::restartText},
    {"hideSomethereText", &T::hideSomethereText},
    {"setToDefaultsText", &T::setToDefaultsText},
    {"batteryChangedText", &T::batteryChangedText},
    {"takeCommonText", &T::takeCommonText},
    {"insertCommonText", &T::insertCommonText},
    {"woodenNumberText", &T::woodenNumberText},
    {"sensitivityText", &T::sensitivityText},
    {"qualityText", &T::qualityText},
    {"qualityFastestText", &T::qualityFastestText},
    {"qualityFastText", &T::qualityFastText},
    {"qualitySimpleText", &T::qualitySimpleText},
    {"qualityGoodText", &T::qualityGoodText},
    {"qualityBautifulText", &T::qualityBautifulText},
    {"qualityFantasticText", &T::qualityFantasticText},
    {"soundText", &T::soundText},
    {"smoothText", &T::smoothText},
    {"changeBatteryInInventoryText", &T::changeBatteryInInventoryText},
}};

// The languages in the order the code is compared with them.
constexpr const char* kOrder[] = {"en", "ru", "es", "pr",   "de", "fr", "it",
                                  "jp", "kr", "cn", "thai", "tr", "id"};

// The fixed elements and the field each shows, in the order they are refreshed.
const std::pair<const char*, std::string T::*> kElements[] = {
    {"EmptyInventoryText", &T::emptyInventoryText},
    {"TextChangeBattery", &T::changeBatteryText},
    {"TextQuit", &T::quitToMenuText},
    {"TextYes", &T::yesText},
    {"TextNo", &T::noText},
    {"TextWalk", &T::moveForwardText},
    {"TextBackward", &T::moveBackwardText},
    {"TextLeft", &T::movLeftText},
    {"TextRight", &T::moveRightText},
    {"TextCrouch", &T::crouchText},
    {"TextRun", &T::runText},
    {"TextFlashlight", &T::flashlightText},
    {"TextInventory", &T::inventoryText},
    {"TextInteract", &T::interactText},
    {"TextLoading", &T::loadingText},
    {"TextRestart", &T::restartText},
    {"TextRestartYes", &T::yesText},
    {"TextRestartNo", &T::noText},
    {"TextDefaults", &T::setToDefaultsText},
    {"TextSensitivity", &T::sensitivityText},
    {"TextSound", &T::soundText},
    {"TextMouseSmooth", &T::smoothText},
    {"TextQuality", &T::qualityText},
};

// Quality levels 0 Fastest to 5 Fantastic: the dropdown's options and the caption's text.
constexpr std::string T::*kQualityTexts[] = {
    &T::qualityFastestText, &T::qualityFastText,     &T::qualitySimpleText,
    &T::qualityGoodText,    &T::qualityBautifulText, &T::qualityFantasticText,
};

}  // namespace

// A view of kOrder, not a copy. The array has static storage, so the view stays valid for the
// whole program, and its length follows the array: adding a language to kOrder is enough for it to
// appear here.
const std::span<const char* const> GameplayTranslate::kLanguageOrder = kOrder;

// Returns a view of the static member list, so a caller can keep it without owning anything. An
// entry holds a member pointer, not a string, so it must be combined with an object to reach a
// text: for the first entry, table.*field gives that table's openText.
std::span<const TextMember<GameplayTranslate>> GameplayTranslate::Texts() {
    return kMembers;
}

// Components that read a field when they show it need no help after a language change; these
// captions do, because they hold text that was copied into them earlier. Calling this again is
// harmless to the fields, which it only reads.
void GameplayTranslate::UpdateControlsLanguage() {
    engine::Scene& s = scene();
    // One field may feed several elements: yesText goes to both TextYes and TextRestartYes, and
    // noText to TextNo and TextRestartNo. A caption that must differ from its twin therefore needs
    // a field of its own.
    for (const auto& [element, field] : kElements) SetElementText(s, element, this->*field);

    // The index is the quality level, so the order of kQualityTexts decides which name stands for
    // which level. The size of 6 has to agree with that table, because the loop below runs to the
    // size of this array and reads the table at the same index.
    std::array<std::string, 6> options;
    for (std::size_t i = 0; i < options.size(); ++i) options[i] = this->*kQualityTexts[i];
    // The dropdown receives the names of all six levels, whichever one is selected; the label for
    // the current level is set separately below.
    SetDropdownOptionTexts(s, "DropdownQuality", options);

    // The level comes from the stored preferences, not from the dropdown, so the label shows the
    // saved choice. A stored 3 picks options[3], which is qualityGoodText, "High" in the initial
    // texts.
    const int quality = engine::PlayerPrefs::GetInt(Pomby::PrefKeys::skevan_quality);
    // Stored values can be anything, so the range is checked before the index is used: 6 would
    // read past the array, and -1 would turn into a huge index in the cast. In both cases the
    // label keeps its old text.
    if (quality >= 0 && quality <= 5)
        SetElementText(s, "LabelQuality", options[static_cast<std::size_t>(quality)]);
    // The captions the scene fills from the tables follow the same language.
    RefreshTableCaptions(s);
}
