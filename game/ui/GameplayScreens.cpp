// GameplayControls: the head-up display's buttons and screens (pause, hold-to-unlock, the code paper,
// the safe key pad, the success and failure screens, the task view, the play button) and Esc.
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"
#include "game/core/BuildSettings.h"
#include "game/core/Keys.h"
#include "game/player/FirstPersonController.h"
#include "game/player/PlayerManager.h"
#include "game/ui/DialogElements.h"
#include "game/ui/GameplayControls.h"
#include "game/ui/MenuManager.h"

namespace Pomby {

namespace E = DialogElements;
using engine::PlayerPrefs;

namespace {

template <class T>
void SetEnabled(engine::GameObject* o, bool on) {
    if (!o) return;
    if (auto* c = o->GetComponent<T>()) c->enabled = on;
}

using Dialogs::CanvasLive;
using Dialogs::SetCanvasLive;

// The head-up display's canvas stops drawing and taking input; its scaler stays on.
void SetHudShown(engine::Scene& s, bool on) {
    engine::GameObject* hud = s.Find("Canvas");
    SetEnabled<engine::Canvas>(hud, on);
    SetEnabled<engine::GraphicRaycaster>(hud, on);
}

// An end screen opens over the picture: its fade image starts clear when the screen was off, then
// darkens over `seconds` of game time.
void OpenEndScreen(engine::Scene& s, const char* canvasName, const char* fadeImage, float seconds) {
    engine::GameObject* canvas = s.Find(canvasName);
    const bool wasLive = CanvasLive(canvas);
    SetCanvasLive(canvas, true);
    if (engine::GameObject* o = s.Find(fadeImage))
        if (auto* image = o->GetComponent<engine::Image>()) {
            if (!wasLive) image->SetAlpha(0);
            image->CrossFadeAlpha(1.0f, seconds, false);
        }
}

constexpr float kSuccessFadeSeconds = 2.0f;
constexpr float kFailFadeSeconds = 4.0f;
constexpr float kPlayFadeSeconds = 2.0f;
constexpr int kRateEveryPlays = 5;

// Once the play button's fade has run, the end screens stop drawing (unless one has opened again).
engine::Routine CloseEndScreensAfterFade(engine::Scene* s) {
    co_await engine::WaitSeconds{kPlayFadeSeconds};
    for (const char* name : {"CanvasSuccess", "CanvasFail"}) {
        engine::GameObject* canvas = s->Find(name);
        auto* input = canvas ? canvas->GetComponent<engine::GraphicRaycaster>() : nullptr;
        if (input && !input->enabled) SetCanvasLive(canvas, false);
    }
}

}  // namespace

GameplayControls::GameplayControls()
    : fbLink(BuildSettings::socialUrl1),
      twitterLink(BuildSettings::socialUrl2),
      appUrl(BuildSettings::storeUrl),
      privacyPolicyLink(BuildSettings::privacyPolicyUrl) {}

PlayerManager* GameplayControls::Player() const {
    engine::GameObject* o = scene().FindWithTag("Player");
    return o ? o->GetComponent<PlayerManager>() : nullptr;
}

MenuManager* GameplayControls::Menu() const {
    engine::GameObject* o = scene().FindWithTag(kInternal);
    return o ? o->GetComponent<MenuManager>() : nullptr;
}

bool GameplayControls::IsHub() const {
    return gameObject().tag == kInternal;
}

// ---- Pause and the head-up display's groups ----

void GameplayControls::PauseGame() {
    if (PlayerManager* p = Player()) p->PauseGame();
}

void GameplayControls::ResumeGame() {
    if (PlayerManager* p = Player()) p->ResumeGame();
}

void GameplayControls::ShowPause() {
    PauseGame();
    ShowQuitDialogMenu();
}

void GameplayControls::ShowCrouch() {
    Dialogs::Show(scene(), E::kCrouch);
}

void GameplayControls::HideCrouch() {
    Dialogs::Hide(scene(), E::kCrouch);
}

void GameplayControls::ShowUnlock() {
    Dialogs::Show(scene(), E::kUnlock);
}

void GameplayControls::HideUnlock() {
    Dialogs::Hide(scene(), E::kUnlock);
}

void GameplayControls::OnClickUnlock() {
    if (PlayerManager* p = Player()) p->StartUnlocking();
}

void GameplayControls::OnReleaseUnlock() {
    if (PlayerManager* p = Player()) p->ResetUnlockingProgress();
}

// ---- The code paper ----

void GameplayControls::ShowPopierelis() {
    Dialogs::Show(scene(), E::kPopierelis);
    PlayerManager* p = Player();
    if (engine::GameObject* o = scene().Find("PopierelisText"))
        if (auto* text = o->GetComponent<engine::Text>(); text && p) text->text = p->requiredSeifoKodas + "#";
    if (p) p->PauseGame();
}

void GameplayControls::HidePopierelis() {
    Dialogs::Hide(scene(), E::kPopierelis);
    if (PlayerManager* p = Player()) p->ResumeGame();
}

// ---- The safe key pad ----

void GameplayControls::ShowSeifasCode() {
    SetCanvasLive(scene().FindWithTag("canvSeifas"), true);
    SetHudShown(scene(), false);
    if (PlayerManager* p = Player()) p->PauseGame();
}

void GameplayControls::HideSeifasCode() {
    SetCanvasLive(scene().FindWithTag("canvSeifas"), false);
    SetHudShown(scene(), true);
    if (PlayerManager* p = Player()) p->ResumeGame();
}

// The key is the name of this component's object with every "Button" taken out: "Button#" is "#".
void GameplayControls::ClickSeifasButton() {
    std::string key = gameObject().name;
    for (size_t at = key.find("Button"); at != std::string::npos; at = key.find("Button", at)) key.erase(at, 6);
    if (key != "#") return;
    if (PlayerManager* p = Player()) p->CheckCode();
}

// ---- Success and failure, the task view, the play button ----

void GameplayControls::ShowSucess() {
    SetHudShown(scene(), false);
    OpenEndScreen(scene(), "CanvasSuccess", "FadeImageSucess", kSuccessFadeSeconds);
    if (PlayerPrefs::GetInt(PrefKeys::pomby_playClicked) % kRateEveryPlays == 0) ShowDialogRate();
}

void GameplayControls::ShowFail() {
    SetHudShown(scene(), false);
    OpenEndScreen(scene(), "CanvasFail", "FadeImageFail", kFailFadeSeconds);
}

void GameplayControls::ShowTask() {
    SetCanvasLive(scene().Find("CanvasMenu"), false);
    SetCanvasLive(scene().Find("CanvasTask"), true);
}

void GameplayControls::HideTask() {
    SetCanvasLive(scene().Find("CanvasTask"), false);
    SetCanvasLive(scene().Find("CanvasMenu"), true);
}

void GameplayControls::OnPlayClick() {
    engine::Scene& s = scene();
    if (engine::GameObject* o = s.Find("CameraMenu"))
        if (auto* cam = o->GetComponent<engine::Camera>()) cam->enabled = false;
    PlayerManager* p = Player();
    if (p)
        if (auto* fpc = p->GetComponent<FirstPersonController>()) fpc->EnableCamera();
    if (p) {
        p->PrepareGame();
        p->ResetPosition();
        p->ResumeGame();
    }
    for (const char* name : {"FadeImage", "FadeImageSucess", "FadeImageFail"})
        if (engine::GameObject* o = s.Find(name))
            if (auto* image = o->GetComponent<engine::Image>()) image->CrossFadeAlpha(0.0f, kPlayFadeSeconds, false);
    if (MenuManager* m = Menu()) {
        m->ActivateCanvasGameplay();
        m->HideAction();
        m->HideHide();
    }
    // The end screens take no more taps, and stop drawing once they have faded out.
    for (const char* name : {"CanvasSuccess", "CanvasFail"})
        SetEnabled<engine::GraphicRaycaster>(s.Find(name), false);
    if (engine::Engine* e = engine::Engine::Current()) e->StartRoutine(CloseEndScreensAfterFade(&s), this);
    PlayerPrefs::SetInt(PrefKeys::pomby_playClicked, PlayerPrefs::GetInt(PrefKeys::pomby_playClicked) + 1);
    PlayerPrefs::Save();
}

// ---- Esc ----

namespace {

// What Esc closes, topmost first: the element list that shows it is open, and its close operation.
struct Closable {
    Dialogs::Elements elements;
    void (GameplayControls::*close)();
};

}  // namespace

bool GameplayControls::CloseTopmost() {
    using G = GameplayControls;
    static const Closable kDialogs[] = {
        {E::kSensitivity, &G::OnClickCancelSensitivity},
        {E::kPopierelis, &G::HidePopierelis},
        {E::kQuality, &G::HideQuality},
        {E::kLanguage, &G::HideDialogTranslate},
        {E::kDifficulty, &G::HideDialogDifficulty},
        {E::kRate, &G::HideDialogRate},
        {E::kWatchAd, &G::HideDialogWatchAd},
        {E::kPrize, &G::HidePrizeDialog},
        {E::kWheel, &G::HideWheelDialog},
        {E::kInvalidYear, &G::HideInvalidYear},
        {E::kAge, &G::HideDialogAge},
        {E::kEuConsent, &G::HideDialogEuConsent},
        {E::kSettings, &G::HideDialogSettings},
    };
    engine::Scene& s = scene();
    for (const Closable& c : kDialogs)
        if (Dialogs::IsShown(s, c.elements)) {
            (this->*c.close)();
            return true;
        }
    // The pause and quit dialogs share their background; the buttons tell them apart.
    static constexpr Dialogs::Element kQuitButton[] = {{"ButtonQuitYes", Dialogs::Kind::Button}};
    static constexpr Dialogs::Element kPauseButton[] = {{"ButtonYes", Dialogs::Kind::Button}};
    if (Dialogs::IsShown(s, kQuitButton)) {
        HideQuitDialog();
        return true;
    }
    if (Dialogs::IsShown(s, kPauseButton)) {
        HideQuitDialogMenu();
        return true;
    }
    if (CanvasLive(s.FindWithTag("canvSeifas"))) {
        HideSeifasCode();
        return true;
    }
    MenuManager* m = Menu();
    if (!m) return false;
    if (CanvasLive(m->canvasControls.get())) {
        HideDialogControls();
        return true;
    }
    if (CanvasLive(m->canvasNotes.get())) {
        HideDialogNotes();
        return true;
    }
    if (CanvasLive(m->canvasInventory.get())) {
        HideDialogInventory();
        return true;
    }
    if (CanvasLive(m->canvasSpynosAtrakinimas.get())) {
        HideDialogSpynosAtrakinimas();
        return true;
    }
    if (CanvasLive(m->CanvasSeifoAtrakinimas.get())) {
        HideDialogSeifoAtrakinimas();
        return true;
    }
    return false;
}

void GameplayControls::CloseOpenScreens() {
    // Each round closes the topmost screen; the bound only guards against one that will not close.
    for (int round = 0; round < 64 && CloseTopmost(); ++round) {
    }
}

void GameplayControls::Update() {
    if (!IsHub() || !engine::Input::GetKeyDown("Escape")) return;
    if (CloseTopmost()) return;
    // Once the game is lost or won, or while a scene loads, the screen shown decides what comes next.
    engine::Scene& s = scene();
    if (Dialogs::IsShown(s, E::kRestart) || Dialogs::IsShown(s, E::kLoading)) return;
    if (CanvasLive(s.Find("CanvasSuccess")) || CanvasLive(s.Find("CanvasFail"))) return;
    MenuManager* m = Menu();
    if (m && CanvasLive(m->canvasStatic.get())) ShowPause();
}

}  // namespace Pomby
