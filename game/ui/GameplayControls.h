#pragma once
// In-game messages (the info-line family and the "TextOpenClose" group) and the action, crouch,
// flashlight and inventory-view handlers that the chapter's buttons bind. The dialogs arrive with
// the in-game dialogs.

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace Pomby {

class GameplayControls : public engine::Component {
public:
    // Info-line messages: each shows one field of the text table on the info line.
    void ShowKeyRequiredMessage();
    void ShowBronzeKeyRequiredMessage();
    void ShowSimpleKeyUsedMessage();
    void ShowBronzeKeyUsedMessage();
    void ShowClosedMessage();
    void ShowLockedMessage();
    void ShowDontHaveFuseMessage();
    void ShowMissingFuseMessage();
    void ShowDontHaveWireMessage();
    void ShowSomethingMissingMessage();
    void ShowBoltMissingMessage();
    void ShowBatteryIsEmptyMessage();
    void ShowChapter1();
    void ShowChapter2();
    void ShowChapter3();
    // The untimed "TextOpenClose" line.
    void ShowTextTakeKey();
    void HideTextTakeKey();
    void HideTextPopierelis();
    void HideTextTakeHandle();
    void HideTextTakeLockpick();
    // Kept for the scenes' bindings; they show nothing.
    void ShowKeyReceivedMessage() {}
    void ShowSeifOpenedMessage() {}
    void ShowTextTakeHandle() {}
    void ShowHandleRequiredMessage() {}
    void ShowTextTakeLockpick() {}
    void ShowLockpickRequiredMessage() {}
    void ShowFindGatesMessage() {}

    // Button handlers: the action (E and hide buttons), crouching, the key bindings' defaults.
    void Action();
    void OnClickOpen();
    void OnClickHide();
    void Crouch();
    void OnClickCrouch();
    void Inventory();     // the inventory view
    void Zibintuvelis();  // the flashlight button
    // The inventory view's buttons: the arrows, closing it, and "Change battery".
    void MoveInventoryCameraLeft();
    void MoveInventoryCameraRight();
    void HideDialogInventory();
    void UseBattery();
    // Points the player to the inventory's battery; nothing in the game shows it yet.
    void ChangeBatterNotification();
    void SetDefaultBindings();
    // The note reader's close button: back to the gameplay canvas, the line that may follow the
    // last note, and the game resumes.
    void HideDialogNotes();
    // The close buttons of the padlock and safe close-ups: leave the close-up, the game resumes.
    void HideDialogSpynosAtrakinimas();
    void HideDialogSeifoAtrakinimas();

    static void Describe(engine::TypeBuilder<GameplayControls>& t);
};

void RegisterGameplayControlsTypes(engine::TypeRegistry& r);

}  // namespace Pomby
