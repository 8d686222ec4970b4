/*
 * Gives the game's chapters one component whose operations can be called by name, and forwards
 * those calls to the components that do the work. Messages go to InfoTextManager with a text from
 * GameplayTranslate, both found on the object tagged kInternal; actions go to PlayerManager, and
 * battery and camera calls to Inventory. These targets are looked up again at each call, and a
 * step whose target is absent is skipped without an error. Describe ties the operation names to
 * the methods.
 */
#include "game/ui/GameplayControls.h"

#include <array>
#include <string>

#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/house/Inventory.h"
#include "game/player/PlayerManager.h"
#include "game/story/InfoTextManager.h"
#include "game/text/GameplayTranslate.h"
#include "game/ui/MenuManager.h"

namespace Pomby {

namespace {

using TextField = std::string GameplayTranslate::*;

// The message is read from the table now, so it comes in the language that is current now.
void ShowInfo(const engine::Component& self, TextField field) {
    // The hub object must carry both the text manager and the table, otherwise no message appears.
    // The field is a pointer to a member, so a caller passes which text it wants, such as
    // &GameplayTranslate::lockedDoorText, and the string itself is fetched only in the last line.
    engine::GameObject* hub = self.scene().FindWithTag(kInternal);
    if (!hub) return;
    auto* info = hub->GetComponent<InfoTextManager>();
    auto* texts = hub->GetComponent<GameplayTranslate>();
    if (info && texts) info->ShowText(texts->*field);
}

// Chapter titles are fixed English in every language.
void ShowInfoLiteral(const engine::Component& self, const char* text) {
    // Needs only InfoTextManager on the hub, so a title appears even where there is no translation
    // table.
    engine::GameObject* hub = self.scene().FindWithTag(kInternal);
    if (!hub) return;
    if (auto* info = hub->GetComponent<InfoTextManager>()) info->ShowText(text);
}

// The prompt methods below share this one scene element, so it holds one prompt at a time. Returns
// null when the object or its text component is absent, and callers have to test for that.
engine::Text* TextOpenClose(const engine::Component& self) {
    engine::GameObject* o = self.scene().Find("TextOpenClose");
    return o ? o->GetComponent<engine::Text>() : nullptr;
}

// Pairs the preference under which a binding is stored with the name of the key, kept as a string
// and not as a key code.
struct DefaultBinding {
    const char* key;
    const char* name;
};
// The size is written out by hand. A tenth binding needs it raised or the code will not compile; a
// removed one needs it lowered, or the last entry would hold null pointers that SetDefaultBindings
// passes on.
const std::array<DefaultBinding, 9> kDefaultBindings = {{
    {PrefKeys::skevan_key_code_moveForward, "W"},
    {PrefKeys::skevan_key_code_moveBackward, "S"},
    {PrefKeys::skevan_key_code_moveLeft, "A"},
    {PrefKeys::skevan_key_code_moveRight, "D"},
    {PrefKeys::skevan_key_code_run, "LeftShift"},
    {PrefKeys::skevan_key_code_crouch, "C"},
    {PrefKeys::skevan_key_code_flashlight, "F"},
    {PrefKeys::skevan_key_code_inventory, "I"},
    {PrefKeys::skevan_key_code_interact, "E"},
}};

}  // namespace

// The message methods from here to ShowBatteryIsEmptyMessage differ only in the table field they
// name. Since the field is a member pointer, renaming it in GameplayTranslate stops the build here
// instead of losing the message at run time. A new message needs a field in the table, a method
// like these and an entry in Describe.
void GameplayControls::ShowKeyRequiredMessage() {
    ShowInfo(*this, &GameplayTranslate::requiresKeyText);
}
void GameplayControls::ShowBronzeKeyRequiredMessage() {
    ShowInfo(*this, &GameplayTranslate::requiresBronzeKeyText);
}
void GameplayControls::ShowSimpleKeyUsedMessage() {
    ShowInfo(*this, &GameplayTranslate::simpleKeyUsedText);
}
void GameplayControls::ShowBronzeKeyUsedMessage() {
    ShowInfo(*this, &GameplayTranslate::bronzeKeyUsedText);
}
void GameplayControls::ShowClosedMessage() {
    ShowInfo(*this, &GameplayTranslate::closedDoorText);
}
void GameplayControls::ShowLockedMessage() {
    ShowInfo(*this, &GameplayTranslate::lockedDoorText);
}
void GameplayControls::ShowDontHaveFuseMessage() {
    ShowInfo(*this, &GameplayTranslate::fuseDontText);
}
void GameplayControls::ShowMissingFuseMessage() {
    ShowInfo(*this, &GameplayTranslate::missingFuseText);
}
void GameplayControls::ShowDontHaveWireMessage() {
    ShowInfo(*this, &GameplayTranslate::wireDontText);
}
void GameplayControls::ShowSomethingMissingMessage() {
    ShowInfo(*this, &GameplayTranslate::missingText);
}
void GameplayControls::ShowBoltMissingMessage() {
    ShowInfo(*this, &GameplayTranslate::missingBoltText);
}
void GameplayControls::ShowBatteryIsEmptyMessage() {
    ShowInfo(*this, &GameplayTranslate::emptyBatterText);
}
// The chapter methods take no text from the table, so changing the language does not affect them.
void GameplayControls::ShowChapter1() {
    ShowInfoLiteral(*this, "CHAPTER 1");
}
void GameplayControls::ShowChapter2() {
    ShowInfoLiteral(*this, "CHAPTER 2");
}
void GameplayControls::ShowChapter3() {
    ShowInfoLiteral(*this, "CHAPTER 3");
}

// The caption is written before the element is enabled, so the prompt does not come up with the
// words of an earlier one.
void GameplayControls::ShowTextTakeKey() {
    engine::Text* text = TextOpenClose(*this);
    if (!text) return;
    if (engine::GameObject* hub = scene().FindWithTag(kInternal))
        if (auto* texts = hub->GetComponent<GameplayTranslate>()) text->text = texts->takeKeyText;
    // This stands outside the hub test: without a hub or a table the prompt still appears, with
    // the text it already had.
    text->enabled = true;
}

// The hide operations leave the text in place; only the element goes off.
void GameplayControls::HideTextTakeKey() {
    if (engine::Text* text = TextOpenClose(*this)) text->enabled = false;
}
// This and the next two turn off the same element as HideTextTakeKey, so each of them hides
// whatever prompt is on it at that moment, not just the one in its name.
void GameplayControls::HideTextPopierelis() {
    HideTextTakeKey();
}
void GameplayControls::HideTextTakeHandle() {
    HideTextTakeKey();
}
void GameplayControls::HideTextTakeLockpick() {
    HideTextTakeKey();
}

// Action, OnClickOpen and OnClickHide all end in TakeAction and pass nothing about which of them
// was called. What the action does is therefore decided in PlayerManager, and a change meant for
// one button alone cannot be made there without telling them apart here first.
void GameplayControls::Action() {
    if (PlayerManager* p = Player()) p->TakeAction();
}
void GameplayControls::OnClickOpen() {
    if (PlayerManager* p = Player()) p->TakeAction();
}
void GameplayControls::OnClickHide() {
    if (PlayerManager* p = Player()) p->TakeAction();
}
// Crouch and OnClickCrouch make the same call, so a change to one should be matched in the other.
void GameplayControls::Crouch() {
    if (PlayerManager* p = Player()) p->Crouch();
}
void GameplayControls::OnClickCrouch() {
    if (PlayerManager* p = Player()) p->Crouch();
}
// Inside this class the plain name Inventory means this method, which is why the code below writes
// Pomby::Inventory for the class.
void GameplayControls::Inventory() {
    if (PlayerManager* p = Player()) p->ActivateInventory();
}
void GameplayControls::Zibintuvelis() {
    if (PlayerManager* p = Player()) p->ActivateZibintuvelis();
}

// The inventory is found by its object name, not through the kInternal hub, so renaming that scene
// object would silently turn the camera and battery calls into no-ops.
static Pomby::Inventory* FindInventory(const engine::Component& self) {
    engine::GameObject* o = self.scene().Find("Inventory");
    return o ? o->GetComponent<Pomby::Inventory>() : nullptr;
}

void GameplayControls::MoveInventoryCameraLeft() {
    if (Pomby::Inventory* inv = FindInventory(*this)) inv->MoveCameraLeft();
}
void GameplayControls::MoveInventoryCameraRight() {
    if (Pomby::Inventory* inv = FindInventory(*this)) inv->MoveCameraRight();
}
// Counterpart of Inventory(): opening and closing both go through the player, so no element is
// switched here directly.
void GameplayControls::HideDialogInventory() {
    if (PlayerManager* p = Player()) p->DeactivateInventory();
}
// The order is use, close, report: the Inventory gets its call before the player closes it, and
// the message is requested last, after the closing.
void GameplayControls::UseBattery() {
    if (Pomby::Inventory* inv = FindInventory(*this)) inv->UseBattery();
    HideDialogInventory();
    ShowInfo(*this, &GameplayTranslate::batteryChangedText);
}
// Only shows the hint; the battery and the inventory are left as they are.
void GameplayControls::ChangeBatterNotification() {
    ShowInfo(*this, &GameplayTranslate::changeBatteryInInventoryText);
}

// The input fields are not refreshed here; the dialog refills them when it opens.
void GameplayControls::SetDefaultBindings() {
    // Overwrites the player's own choices for these nine actions and leaves other preferences
    // alone. The run binding, for example, becomes the string "LeftShift" again.
    for (const DefaultBinding& b : kDefaultBindings) engine::PlayerPrefs::SetString(b.key, b.name);
}

// The screen is restored first, through MenuManager on the hub, and then the player is released.
void GameplayControls::HideDialogNotes() {
    if (engine::GameObject* hub = scene().FindWithTag(kInternal))
        if (auto* menu = hub->GetComponent<MenuManager>()) {
            menu->ActivateCanvasGameplay();
            menu->ShowSubtitles();
        }
    // Kept apart from the hub test on purpose of the flow: the game resumes even when no
    // MenuManager was found, where nesting it would leave the game paused.
    if (PlayerManager* p = Player()) {
        p->ResumeGame();
        p->SetNotesDialogActive();
    }
}

// Like the inventory, this view and the next are closed by PlayerManager; each has a call of its
// own, so closing one does not ask for the other to close.
void GameplayControls::HideDialogSpynosAtrakinimas() {
    if (PlayerManager* p = Player()) p->DeactivateSpynosAtrakinimas();
}

void GameplayControls::HideDialogSeifoAtrakinimas() {
    if (PlayerManager* p = Player()) p->DeactivateSeifoAtrakinimas();
}

// Each entry binds a string to a method. The compiler checks the method but not the string, so
// renaming a method leaves the string as it was, while changing the string breaks whoever calls by
// the old one. A method without an entry cannot be reached by name through this table.
void GameplayControls::Describe(engine::TypeBuilder<GameplayControls>& t) {
    using G = GameplayControls;
    t.Op("ShowKeyRequiredMessage", &G::ShowKeyRequiredMessage);
    t.Op("ShowBronzeKeyRequiredMessage", &G::ShowBronzeKeyRequiredMessage);
    t.Op("ShowSimpleKeyUsedMessage", &G::ShowSimpleKeyUsedMessage);
    t.Op("ShowBronzeKeyUsedMessage", &G::ShowBronzeKeyUsedMessage);
    t.Op("ShowClosedMessage", &G::ShowClosedMessage);
    t.Op("ShowLockedMessage", &G::ShowLockedMessage);
    t.Op("ShowDontHaveFuseMessage", &G::ShowDontHaveFuseMessage);
    t.Op("ShowMissingFuseMessage", &G::ShowMissingFuseMessage);
    t.Op("ShowDontHaveWireMessage", &G::ShowDontHaveWireMessage);
    t.Op("ShowSomethingMissingMessage", &G::ShowSomethingMissingMessage);
    t.Op("ShowBoltMissingMessage", &G::ShowBoltMissingMessage);
    t.Op("ShowBatteryIsEmptyMessage", &G::ShowBatteryIsEmptyMessage);
    t.Op("ShowChapter1", &G::ShowChapter1);
    t.Op("ShowChapter2", &G::ShowChapter2);
    t.Op("ShowChapter3", &G::ShowChapter3);
    t.Op("ShowTextTakeKey", &G::ShowTextTakeKey);
    // The four hide names stay registered separately although they do the same work, so a caller
    // using one of them still finds it.
    t.Op("HideTextTakeKey", &G::HideTextTakeKey);
    t.Op("HideTextPopierelis", &G::HideTextPopierelis);
    t.Op("HideTextTakeHandle", &G::HideTextTakeHandle);
    t.Op("HideTextTakeLockpick", &G::HideTextTakeLockpick);
    t.Op("ShowKeyReceivedMessage", &G::ShowKeyReceivedMessage);
    t.Op("ShowSeifOpenedMessage", &G::ShowSeifOpenedMessage);
    t.Op("ShowTextTakeHandle", &G::ShowTextTakeHandle);
    t.Op("ShowHandleRequiredMessage", &G::ShowHandleRequiredMessage);
    t.Op("ShowTextTakeLockpick", &G::ShowTextTakeLockpick);
    t.Op("ShowLockpickRequiredMessage", &G::ShowLockpickRequiredMessage);
    t.Op("ShowFindGatesMessage", &G::ShowFindGatesMessage);
    t.Op("Action", &G::Action);
    t.Op("OnClickOpen", &G::OnClickOpen);
    t.Op("OnClickHide", &G::OnClickHide);
    t.Op("Crouch", &G::Crouch);
    t.Op("OnClickCrouch", &G::OnClickCrouch);
    // G::Inventory is the method here, not the class of that name.
    t.Op("Inventory", &G::Inventory);
    t.Op("Zibintuvelis", &G::Zibintuvelis);
    t.Op("MoveInventoryCameraLeft", &G::MoveInventoryCameraLeft);
    t.Op("MoveInventoryCameraRight", &G::MoveInventoryCameraRight);
    t.Op("HideDialogInventory", &G::HideDialogInventory);
    t.Op("UseBattery", &G::UseBattery);
    // The string repeats the method's spelling exactly; a caller has to use the same letters.
    t.Op("ChangeBatterNotification", &G::ChangeBatterNotification);
    t.Op("SetDefaultBindings", &G::SetDefaultBindings);
    t.Op("HideDialogNotes", &G::HideDialogNotes);
    t.Op("HideDialogSpynosAtrakinimas", &G::HideDialogSpynosAtrakinimas);
    t.Op("HideDialogSeifoAtrakinimas", &G::HideDialogSeifoAtrakinimas);

    // Dialogs.
    t.Op("ShowQuitDialogMenu", &G::ShowQuitDialogMenu);
    t.Op("HideQuitDialogMenu", &G::HideQuitDialogMenu);
    t.Op("ShowQuitDialog", &G::ShowQuitDialog);
    t.Op("HideQuitDialog", &G::HideQuitDialog);
    t.Op("ShowRestartDialog", &G::ShowRestartDialog);
    t.Op("HideRestartDialogMenu", &G::HideRestartDialogMenu);
    t.Op("ShowDialogLoading", &G::ShowDialogLoading);
    t.Op("HideDialogLoading", &G::HideDialogLoading);
    t.Op("ShowDialogControls", &G::ShowDialogControls);
    t.Op("HideDialogControls", &G::HideDialogControls);
    t.Op("OnClickSensitivity", &G::OnClickSensitivity);
    t.Op("OnClickCancelSensitivity", &G::OnClickCancelSensitivity);
    t.Op("ShowDialogSettings", &G::ShowDialogSettings);
    t.Op("HideDialogSettings", &G::HideDialogSettings);
    t.Op("ShowDialogTranslate", &G::ShowDialogTranslate);
    t.Op("HideDialogTranslate", &G::HideDialogTranslate);
    t.Op("ShowQuality", &G::ShowQuality);
    t.Op("HideQuality", &G::HideQuality);
    t.Op("CheckQualityButtons", &G::CheckQualityButtons);
    t.Op("HighLightQualityButton", &G::HighLightQualityButton);
    t.Op("ShowDialogDifficulty", &G::ShowDialogDifficulty);
    t.Op("HideDialogDifficulty", &G::HideDialogDifficulty);
    t.Op("HighLightDifficultyButton", &G::HighLightDifficultyButton);
    t.Op("ShowDialogRate", &G::ShowDialogRate);
    t.Op("HideDialogRate", &G::HideDialogRate);
    t.Op("ShowDialogWatchAd", &G::ShowDialogWatchAd);
    t.Op("HideDialogWatchAd", &G::HideDialogWatchAd);
    t.Op("ShowWheelDialog", &G::ShowWheelDialog);
    t.Op("HideWheelDialog", &G::HideWheelDialog);
    // There is no matching show entry for the prize dialog in this list, unlike the wheel dialog
    // above it.
    t.Op("HidePrizeDialog", &G::HidePrizeDialog);
    t.Op("ShowDialogAge", &G::ShowDialogAge);
    t.Op("HideDialogAge", &G::HideDialogAge);
    t.Op("ShowInvalidYear", &G::ShowInvalidYear);
    t.Op("HideInvalidYear", &G::HideInvalidYear);
    t.Op("ShowDialogEuConsent", &G::ShowDialogEuConsent);
    t.Op("HideDialogEuConsent", &G::HideDialogEuConsent);

    // Button handlers.
    t.Op("OnClickQuitYesToMenu", &G::OnClickQuitYesToMenu);
    // Differs from the entry above only in word order, and both are separate names, so a caller
    // must pick the exact one.
    t.Op("OnClickYesQuitToMenu", &G::OnClickYesQuitToMenu);
    t.Op("OnClickQuitYes", &G::OnClickQuitYes);
    t.Op("OnClickRestartYes", &G::OnClickRestartYes);
    t.Op("OnSoundClick", &G::OnSoundClick);
    t.Op("OnClickDarkMode", &G::OnClickDarkMode);
    t.Op("OnClickDarkModeInGame", &G::OnClickDarkModeInGame);
    // The nine language handlers follow the order of DialogElements::kLanguageButtons. Their
    // suffixes are not always the stored codes: the fourth is OnClickPt, while the fourth code in
    // that list is "pr".
    t.Op("OnClickEn", &G::OnClickEn);
    t.Op("OnClickRu", &G::OnClickRu);
    t.Op("OnClickEs", &G::OnClickEs);
    t.Op("OnClickPt", &G::OnClickPt);
    t.Op("OnClickDe", &G::OnClickDe);
    t.Op("OnClickFr", &G::OnClickFr);
    t.Op("OnClickIt", &G::OnClickIt);
    t.Op("OnClickJp", &G::OnClickJp);
    t.Op("OnClickKr", &G::OnClickKr);
    // The six quality handlers stand in the order of kQualityButtons, whose places are the levels
    // 0 to 5; SetQualityGood, for instance, is at place 3.
    t.Op("SetQualityFastest", &G::SetQualityFastest);
    t.Op("SetQualityFast", &G::SetQualityFast);
    t.Op("SetQualitySimple", &G::SetQualitySimple);
    t.Op("SetQualityGood", &G::SetQualityGood);
    t.Op("SetQualityBeautiful", &G::SetQualityBeautiful);
    t.Op("SetQualityFantastic", &G::SetQualityFantastic);
    // Same order as kDifficultyButtons, values 0 to 3, so OnClickHard is at place 2.
    t.Op("OnClickEasy", &G::OnClickEasy);
    t.Op("OnClickMedium", &G::OnClickMedium);
    t.Op("OnClickHard", &G::OnClickHard);
    t.Op("OnClickIMpossible", &G::OnClickIMpossible);
    t.Op("OnClickRateYes", &G::OnClickRateYes);
    t.Op("OnFbClick", &G::OnFbClick);
    t.Op("OnTwitterClick", &G::OnTwitterClick);
    t.Op("OnClickPrivacyPolicy", &G::OnClickPrivacyPolicy);
    t.Op("OnClickPrize", &G::OnClickPrize);
    t.Op("SpinWheel", &G::SpinWheel);
    t.Op("OnClickPlusYear", &G::OnClickPlusYear);
    t.Op("OnClickMinusYear", &G::OnClickMinusYear);
    t.Op("OnClickConfirmYear", &G::OnClickConfirmYear);
    t.Op("OnClickEuConsentYes", &G::OnClickEuConsentYes);
    t.Op("OnClickEuConsentNo", &G::OnClickEuConsentNo);

    // Head-up display buttons and screens.
    t.Op("PauseGame", &G::PauseGame);
    t.Op("ResumeGame", &G::ResumeGame);
    t.Op("ShowPause", &G::ShowPause);
    t.Op("ShowCrouch", &G::ShowCrouch);
    t.Op("HideCrouch", &G::HideCrouch);
    t.Op("ShowUnlock", &G::ShowUnlock);
    t.Op("HideUnlock", &G::HideUnlock);
    // Click and release are separate operations, so a control can bind the start and the end of a
    // press on their own.
    t.Op("OnClickUnlock", &G::OnClickUnlock);
    t.Op("OnReleaseUnlock", &G::OnReleaseUnlock);
    t.Op("ShowPopierelis", &G::ShowPopierelis);
    t.Op("HidePopierelis", &G::HidePopierelis);
    t.Op("ShowSeifasCode", &G::ShowSeifasCode);
    t.Op("HideSeifasCode", &G::HideSeifasCode);
    t.Op("ClickSeifasButton", &G::ClickSeifasButton);
    t.Op("ShowSucess", &G::ShowSucess);
    t.Op("ShowFail", &G::ShowFail);
    t.Op("ShowTask", &G::ShowTask);
    t.Op("HideTask", &G::HideTask);
    t.Op("OnPlayClick", &G::OnPlayClick);
}

}  // namespace Pomby
