#pragma once
// The main menu's buttons and dialogs, on the menu scene's hub object Internal: the menu's twin of the
// chapters' GameplayControls, built on the same dialog machinery (Dialogs.h) and mostly the same
// element lists. Its open-dialog flags are GeneralMenuManager's. Esc closes the dialog on top (with
// none open it asks whether to quit); Enter confirms the year of birth.

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace Pomby {

class GeneralMenuManager;

class GeneralMenuControls : public engine::Component {
public:
    // Addresses the buttons open; build settings (cmake/BuildSettings.cmake).
    std::string fbLink, twitterLink, devUrl, appUrl, privacyPolicyLink;

    GeneralMenuControls();
    // The keys, after the interface has taken this frame's typing: a year typed and confirmed in the
    // same frame is confirmed as typed.
    void LateUpdate() override;

    // --- Buttons ---
    void OnClickNewGame();
    void OnClickContinueGame();
    void OnPlayClick();
    void OnClickQuitYes();
    void OnSoundClick();
    void OnClickEn();
    void OnClickRu();
    void OnClickEs();
    void OnClickPt();
    void OnClickDe();
    void OnClickFr();
    void OnClickIt();
    void OnClickJp();
    void OnClickKr();
    void OnClickCn();
    void OnClickTr();
    void OnClickId();
    void OnClickThai();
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
    void OnClickMoreGames();
    void OnClickPrize();
    void OnClickConfirmYear();
    void OnClickEuConsentYes();
    void OnClickEuConsentNo();
    void OnClickCancelSignIn();
    // Kept for the scenes' bindings; nothing to do in this game.
    void SpinWheel() {}
    void OnClickPlusYear() {}
    void OnClickMinusYear() {}
    void OnClickSignIn() {}
    void OnClickLeaderboard() {}

    // --- Dialogs ---
    void ShowQuitDialog();
    void HideQuitDialog();
    void ShowDialogSettings();
    void HideDialogSettings();
    void ShowDialogTranslate();
    void HideDialogTranslate();
    void ShowQuality();
    void HideQuality();
    void HighLightQualityButton();
    void ShowDialogDifficulty();
    void HideDialogDifficulty();
    void HighLightDifficultyButton();
    void ShowDialogRate();
    void HideDialogRate();
    void ShowDialogWatchAd();
    void HideDialogWatchAd();
    void ShowWatchAdButton();
    void HideWatchAdButton();
    void ShowWheelDialog();
    void HideWheelDialog();
    void HidePrizeDialog();
    void ShowDialogAge();
    void HideDialogAge();
    void ShowInvalidYear();
    void HideInvalidYear();
    void ShowDialogEuConsent();
    void HideDialogEuConsent();
    void ShowDialogLoading();
    void HideDialogLoading();
    void ShowDialogLogin();
    void HideDialogLogin();
    void ShowTask();
    void HideTask();

    static void Describe(engine::TypeBuilder<GeneralMenuControls>& t);

private:
    GeneralMenuManager* Manager() const;
    engine::GameObject* Hub() const;
    void SetLanguage(const char* code);
    void SetQualityLevel(int level);
    void SetDifficulty(int value);
    void LoadScene(int buildIndex);
    bool CloseTopmost();
};

}  // namespace Pomby
