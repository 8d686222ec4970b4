#pragma once
// The chapter's dialogs and the handlers of its buttons, on the hub object Internal: in-game messages
// (the info-line family and the "TextOpenClose" group), every in-game dialog through the dialog
// machinery (Dialogs.h), the head-up display's buttons and screens (hold-to-unlock, the code paper,
// the safe key pad, the success and failure screens, the task view, the play button), and Esc.
//
// The keys of the safe key pad carry a component of their own each: a key is known by the name of
// the object its component sits on ("Button7", "Button#").

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace Pomby {

class MenuManager;
class PlayerManager;

class GameplayControls : public engine::Component {
public:
    // Addresses the buttons open; build settings (cmake/BuildSettings.cmake).
    std::string fbLink, twitterLink, appUrl, privacyPolicyLink;

    GameplayControls();
    // Esc: closes the topmost open dialog or screen, else opens the pause dialog. Only the hub's
    // component listens; the key pad's keys carry the component for their own click alone.
    void Update() override;
    // Closes every open dialog, close-up, note, inventory or settings view, topmost first, as Esc
    // would one by one: the ghost's catch takes the screen back from whatever the player had open.
    void CloseOpenScreens();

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

    // --- Dialogs (Show / Hide pairs) ---
    void ShowQuitDialogMenu();  // pause: quit to the main menu?
    void HideQuitDialogMenu();
    void ShowQuitDialog();  // quit the application?
    void HideQuitDialog();
    void ShowRestartDialog();
    void HideRestartDialogMenu();
    void ShowDialogLoading();
    void HideDialogLoading();
    void ShowDialogControls();  // the settings view, over the head-up display
    void HideDialogControls();
    void OnClickSensitivity();  // sensitivity and dark mode; pauses
    void OnClickCancelSensitivity();
    void ShowDialogSettings();
    void HideDialogSettings();
    void ShowDialogTranslate();
    void HideDialogTranslate();
    void ShowQuality();
    void HideQuality();
    void CheckQualityButtons();
    void HighLightQualityButton();
    void ShowDialogDifficulty();
    void HideDialogDifficulty();
    void HighLightDifficultyButton();
    void ShowDialogRate();
    void HideDialogRate();
    void ShowDialogWatchAd();
    void HideDialogWatchAd();
    void ShowWheelDialog();
    void HideWheelDialog();
    void HidePrizeDialog();
    void ShowDialogAge();
    void HideDialogAge();
    void ShowInvalidYear();
    void HideInvalidYear();
    void ShowDialogEuConsent();
    void HideDialogEuConsent();

    // --- Button handlers ---
    void OnClickQuitYesToMenu();
    void OnClickYesQuitToMenu();
    void OnClickQuitYes();
    void OnClickRestartYes();
    void OnSoundClick();
    void OnClickDarkMode();
    void OnClickDarkModeInGame();
    void OnClickEn();
    void OnClickRu();
    void OnClickEs();
    void OnClickPt();
    void OnClickDe();
    void OnClickFr();
    void OnClickIt();
    void OnClickJp();
    void OnClickKr();
    void SetQualityFastest();
    void SetQualityFast();
    void SetQualitySimple();
    void SetQualityGood();
    void SetQualityBeautiful();
    void SetQualityFantastic();
    void OnClickEasy();
    void OnClickMedium();
    void OnClickHard();
    void OnClickIMpossible();  // sic: the name the scenes bind
    void OnClickRateYes();
    void OnFbClick();
    void OnTwitterClick();
    void OnClickPrivacyPolicy();
    void OnClickPrize();
    // The working birth-year, consent and prize-wheel handlers are the main menu's; here they do nothing.
    void SpinWheel() {}
    void OnClickPlusYear() {}
    void OnClickMinusYear() {}
    void OnClickConfirmYear() {}
    void OnClickEuConsentYes() {}
    void OnClickEuConsentNo() {}

    // --- Head-up display buttons and screens ---
    void PauseGame();
    void ResumeGame();
    void ShowPause();  // the pause button
    void ShowCrouch();
    void HideCrouch();
    void ShowUnlock();
    void HideUnlock();
    void OnClickUnlock();    // press of the unlock button
    void OnReleaseUnlock();  // its release
    void ShowPopierelis();
    void HidePopierelis();
    void ShowSeifasCode();  // the safe key pad (seifas: safe)
    void HideSeifasCode();
    void ClickSeifasButton();
    void ShowSucess();  // sic
    void ShowFail();
    void ShowTask();
    void HideTask();
    void OnPlayClick();

    static void Describe(engine::TypeBuilder<GameplayControls>& t);

private:
    PlayerManager* Player() const;
    MenuManager* Menu() const;
    void SetLanguage(const char* code);
    void SetQualityLevel(int level);
    void SetDifficulty(int value);
    void SetDarkMode(const char* toggleName);
    bool CloseTopmost();
    bool IsHub() const;
};

}  // namespace Pomby
