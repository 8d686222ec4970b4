/*
 * Stores each gameplay text in a public string that starts out in English, so there is something
 * to show before any other language is put in. Code can reach a text in two ways: directly by
 * field, as UpdateControlsLanguage does, or through a member pointer, as the story triggers and
 * the list from Texts do. The fields carry no notice of change, so text already copied to the
 * screen stays as it is until UpdateControlsLanguage or its owner writes it again.
 */
#pragma once
// The text table of the opening ride and the three chapters, on the hub object Internal. Other
// components read a field at the moment they show its text, so a language change reaches every text
// shown after it. The copies of the thirteen languages live in data/text/gameplay.

#include <span>
#include <string>

#include "game/text/TranslateTable.h"

// The class passes itself to its base as a template argument, so the base can use the static
// members below without virtual calls. That makes their names part of the contract with
// TranslateTable.
class GameplayTranslate : public TranslateTable<GameplayTranslate> {
public:
    static constexpr const char* kTableFolder = "gameplay";
    // The languages in the order a code is compared with them.
    static const std::span<const char* const> kLanguageOrder;
    // The texts below, in the order of the table files.
    static std::span<const TextMember<GameplayTranslate>> Texts();
    // Names no field itself but hands the builder to DescribeTexts.
    static void Describe(engine::TypeBuilder<GameplayTranslate>& t) { DescribeTexts(t); }

    // Refreshes the captions that stay on screen without their owners redrawing them.
    void UpdateControlsLanguage();

    // The current-language texts, in declared order, each starting with its initial text.
    std::string openText = "Open";
    std::string closeText = "Close";
    std::string turnOnText = "Turn on";
    std::string turnOffText = "Turn off";
    std::string takeKeyText = "Take key";
    std::string requiresKeyText = "Requires key.";
    std::string requiresBronzeKeyText = "Requires bronze key.";
    // The spelling of this identifier is repeated as a string in kMembers, which must agree with
    // the field list of the tables. Correcting it in one place alone would break that match.
    std::string takeBaterryText = "Take battery";
    std::string takeBronzeKeyText = "Take bronze key";
    std::string takeFuseText = "Take fuse";
    std::string takeFlashlightText = "Take flashlight";
    std::string insertFuseText = "Insert fuse";
    std::string useText = "Use";
    std::string fuseDontText = "Don't have fuse.";
    std::string wireDontText = "Don't have wire.";
    std::string missingFuseText = "Missing fuse.";
    std::string closedDoorText = "Door stuck.";
    std::string takeGearText = "Take gear";
    std::string readText = "Read";
    // Adjacent literals are joined into one string with nothing between them, so each piece but
    // the last ends in a space. The text holds no line breaks; wrapping is left to whatever shows
    // it.
    std::string noteText1 =
        "My name is Steve. I am a writer so I was looking for quiet place to live and write. I bought this "
        "house very recently. I was looking for some information about the history of this house, but the "
        "local authorities said that they do not have any information the previous owner of this house.";
    std::string noteText2 =
        "Strange things started to happen in this house. I hear weird and creepy sounds, I can’t sleep "
        "normaly. Looks like I saw some shadows. I reported it to the police, but they think I'm crazy. I "
        "don't know what to do anymore.";
    std::string noteText3 =
        "It is no longer possible to live in this house, strange sounds and shadows are becoming more "
        "common. I managed to talk to an old resident of this area. He told me that a doctor who worked in a "
        "small psychiatric hospital lived in this house. The doctor lived a very closed life and was very "
        "strange person. I also found out that the locals say that it is possible to get to a psychiatric "
        "hospital from this house through some tunnels. Sounds incredible, but I’ll try to explore the "
        "basement better, maybe I’ll find something.";
    std::string noteText4 =
        "This is it. I cannot do more. I saw what was hiding behind the door in basement. If someone will "
        "find this note - code is in the chest.";
    // A header belongs to the note text with the same number. The two are separate fields, and the
    // list holds all four note texts before the four headers.
    std::string noteHeaderText1 = "July 3th";
    std::string noteHeaderText2 = "July 10th";
    std::string noteHeaderText3 = "July 12th";
    std::string noteHeaderText4 = "July 13th";
    std::string insertGearText = "Insert gear";
    std::string missingText = "Something is missing.";
    std::string lockedDoorText = "Door is locked.";
    std::string fuseText = "Fuse";
    // Differs from flashlightText further down only by the capital L. That one is the caption of
    // the TextFlashlight element, so a slip of case compiles and shows the wrong wording.
    std::string flashLightText = "Flashlight";
    std::string bronzeKeyText = "Bronze key";
    std::string simpleKeyText = "Simple key";
    std::string gearText = "Gear";
    std::string batteryText = "Battery";
    std::string wheelText = "Wheel";
    std::string boltText = "Bolt";
    std::string takeWheelText = "Take wheel";
    std::string insertWheelText = "Insert wheel";
    std::string takeBoltText = "Take bolt";
    std::string insertBoltText = "Insert bolt";
    std::string missingBoltText = "Missing bolt.";
    std::string takeWireText = "Take wire";
    // Starts as "Use wire", while the other insert texts start with "Insert".
    std::string insertWireText = "Use wire";
    std::string wireText = "Wire";
    std::string simpleKeyUsedText = "Simple key used.";
    std::string bronzeKeyUsedText = "Bronze key used.";
    std::string batteryUsedText = "Battery used.";
    std::string changeBatteryText = "Change battery.";
    std::string emptyInventoryText = "Inventory is empty.";
    std::string emptyBatterText = "Battery is empty.";
    // ShowSubtitle takes a pointer to one of these members and reads it at the call. Its parameter
    // accepts any string member of this class, so the compiler does not notice if a caption is
    // passed in place of a subtitle.
    std::string almostHomeSubtitlesText = "25 miles to go. Almost home.";
    std::string myCarSubtitlesText = "Oh god, my head… What happened here?";
    std::string helpSubtitlesText = "I need to find help. I see a path, maybe there's a house in there ...";
    std::string helloSubtitlesText = "Hello .. Is there anyone at home?";
    std::string strangeThingsSubtitlesText = "What the hell was that?";
    std::string findWayOutSubtitlesText = "I need to find another way out.";
    std::string hellHouseSubtitlesText =
        "What the hell is this house? I should find out what’s going on here.";
    // The speaker's name is part of the text, since the trigger that shows this line adds no
    // label. A translation has to bring its own.
    std::string finalStrangerSubtitlesText = "Stranger: Steve.. Coming home..";
    std::string finalSubtitlesText = "Who are you? What are you talking about??? ";
    std::string noElectricitySubtitlesText =
        "Electricity disappeared.I should check panel. Maybe it is in the basement?";
    std::string fellSubtitlesText = "What fell in there?";
    std::string cannotGoThatWayText = "Cannot go that way. I should look for help in that house.";
    std::string quitToMenuText = "Are you sure you want to quit? All chapter progress will be lost.";
    // Shared by the quit and the restart question, so a new wording changes both.
    std::string yesText = "YES";
    std::string noText = "NO";
    // This and the following control names are copied into fixed elements by
    // UpdateControlsLanguage; assigning the field alone changes nothing on screen.
    std::string moveForwardText = "MOVE FORWARD";
    std::string moveBackwardText = "MOVE BACKWARD";
    // Spelled without the "e" in kMembers and kElements as well, so a rename has to cover all
    // three places.
    std::string movLeftText = "MOVE LEFT";
    std::string moveRightText = "MOVE RIGHT";
    std::string crouchText = "CROUCH";
    std::string runText = "RUN";
    std::string flashlightText = "FLASHLIGHT";
    std::string inventoryText = "INVENTORY";
    std::string interactText = "INTERACT";
    std::string loadingText = "LOADING...";
    std::string restartText = "Restart?";
    std::string hideSomethereText = "I need to hide in some wardrobe! Now!";
    std::string setToDefaultsText = "SET TO DEFAULTS";
    std::string batteryChangedText = "Battery has changed.";
    std::string takeCommonText = "Take";
    std::string insertCommonText = "Insert";
    std::string woodenNumberText = "Wooden number";
    std::string sensitivityText = "Sensitivity";
    std::string qualityText = "QUALITY";
    // The six quality fields are picked by level through kQualityTexts, and their names do not
    // follow the wording: level 0 is qualityFastestText, "Very low", and level 5 is
    // qualityFantasticText, "Ultra".
    std::string qualityFastestText = "Very low";
    std::string qualityFastText = "Low";
    std::string qualitySimpleText = "Medium";
    std::string qualityGoodText = "High";
    std::string qualityBautifulText = "Very high";
    std::string qualityFantasticText = "Ultra";
    std::string soundText = "SOUND";
    std::string smoothText = "MOUSE SMOOTHING";
    // Last in the declared order. A text added after it also needs an entry at the end of
    // kMembers, whose size then goes from 95 to 96, and a matching one in the table's field list.
    std::string changeBatteryInInventoryText = "Change battery in inventory.";
};
