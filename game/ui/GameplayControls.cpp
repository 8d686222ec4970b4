#include "game/ui/GameplayControls.h"

#include <array>
#include <string>

#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/house/Inventory.h"
#include "game/story/InfoTextManager.h"
#include "game/text/GameplayTranslate.h"
#include "game/ui/MenuManager.h"

namespace Pomby {

namespace {

using TextField = std::string GameplayTranslate::*;

// The message is read from the table now, so it comes in the language that is current now.
void ShowInfo(const engine::Component& self, TextField field) {
    engine::GameObject* hub = self.scene().FindWithTag(kInternal);
    if (!hub) return;
    auto* info = hub->GetComponent<InfoTextManager>();
    auto* texts = hub->GetComponent<GameplayTranslate>();
    if (info && texts) info->ShowText(texts->*field);
}

// Chapter titles are fixed English in every language.
void ShowInfoLiteral(const engine::Component& self, const char* text) {
    engine::GameObject* hub = self.scene().FindWithTag(kInternal);
    if (!hub) return;
    if (auto* info = hub->GetComponent<InfoTextManager>()) info->ShowText(text);
}

engine::Text* TextOpenClose(const engine::Component& self) {
    engine::GameObject* o = self.scene().Find("TextOpenClose");
    return o ? o->GetComponent<engine::Text>() : nullptr;
}

// The player's handlers by operation name, so the buttons reach PlayerManager without this file
// depending on it.
void CallPlayer(const engine::Component& self, const char* operation) {
    // The player's PlayerManager is the component that answers these operations.
    if (engine::GameObject* player = self.scene().FindWithTag("Player")) player->SendMessage(operation);
}

struct DefaultBinding {
    const char* key;
    const char* name;
};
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
void GameplayControls::ShowChapter1() {
    ShowInfoLiteral(*this, "CHAPTER 1");
}
void GameplayControls::ShowChapter2() {
    ShowInfoLiteral(*this, "CHAPTER 2");
}
void GameplayControls::ShowChapter3() {
    ShowInfoLiteral(*this, "CHAPTER 3");
}

void GameplayControls::ShowTextTakeKey() {
    engine::Text* text = TextOpenClose(*this);
    if (!text) return;
    if (engine::GameObject* hub = scene().FindWithTag(kInternal))
        if (auto* texts = hub->GetComponent<GameplayTranslate>()) text->text = texts->takeKeyText;
    text->enabled = true;
}

// The hide operations leave the text in place; only the element goes off.
void GameplayControls::HideTextTakeKey() {
    if (engine::Text* text = TextOpenClose(*this)) text->enabled = false;
}
void GameplayControls::HideTextPopierelis() {
    HideTextTakeKey();
}
void GameplayControls::HideTextTakeHandle() {
    HideTextTakeKey();
}
void GameplayControls::HideTextTakeLockpick() {
    HideTextTakeKey();
}

void GameplayControls::Action() {
    CallPlayer(*this, "TakeAction");
}
void GameplayControls::OnClickOpen() {
    CallPlayer(*this, "TakeAction");
}
void GameplayControls::OnClickHide() {
    CallPlayer(*this, "TakeAction");
}
void GameplayControls::Crouch() {
    CallPlayer(*this, "Crouch");
}
void GameplayControls::OnClickCrouch() {
    CallPlayer(*this, "Crouch");
}
void GameplayControls::Inventory() {
    CallPlayer(*this, "ActivateInventory");
}
void GameplayControls::Zibintuvelis() {
    CallPlayer(*this, "ActivateZibintuvelis");
}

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
void GameplayControls::HideDialogInventory() {
    CallPlayer(*this, "DeactivateInventory");
}
void GameplayControls::UseBattery() {
    if (Pomby::Inventory* inv = FindInventory(*this)) inv->UseBattery();
    HideDialogInventory();
    ShowInfo(*this, &GameplayTranslate::batteryChangedText);
}
void GameplayControls::ChangeBatterNotification() {
    ShowInfo(*this, &GameplayTranslate::changeBatteryInInventoryText);
}

// The input fields are not refreshed here; the dialog refills them when it opens.
void GameplayControls::SetDefaultBindings() {
    for (const DefaultBinding& b : kDefaultBindings) engine::PlayerPrefs::SetString(b.key, b.name);
}

void GameplayControls::HideDialogNotes() {
    if (engine::GameObject* hub = scene().FindWithTag(kInternal))
        if (auto* menu = hub->GetComponent<MenuManager>()) {
            menu->ActivateCanvasGameplay();
            menu->ShowSubtitles();
        }
    CallPlayer(*this, "ResumeGame");
    CallPlayer(*this, "SetNotesDialogActive");
}

void GameplayControls::HideDialogSpynosAtrakinimas() {
    CallPlayer(*this, "DeactivateSpynosAtrakinimas");
}

void GameplayControls::HideDialogSeifoAtrakinimas() {
    CallPlayer(*this, "DeactivateSeifoAtrakinimas");
}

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
    t.Op("Inventory", &G::Inventory);
    t.Op("Zibintuvelis", &G::Zibintuvelis);
    t.Op("MoveInventoryCameraLeft", &G::MoveInventoryCameraLeft);
    t.Op("MoveInventoryCameraRight", &G::MoveInventoryCameraRight);
    t.Op("HideDialogInventory", &G::HideDialogInventory);
    t.Op("UseBattery", &G::UseBattery);
    t.Op("ChangeBatterNotification", &G::ChangeBatterNotification);
    t.Op("SetDefaultBindings", &G::SetDefaultBindings);
    t.Op("HideDialogNotes", &G::HideDialogNotes);
    t.Op("HideDialogSpynosAtrakinimas", &G::HideDialogSpynosAtrakinimas);
    t.Op("HideDialogSeifoAtrakinimas", &G::HideDialogSeifoAtrakinimas);
}

void RegisterGameplayControlsTypes(engine::TypeRegistry& r) {
    if (!r.Find("GameplayControls")) r.Register<GameplayControls>("GameplayControls");
}

}  // namespace Pomby
