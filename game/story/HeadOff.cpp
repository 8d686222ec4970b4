#include "game/story/HeadOff.h"

#include "engine/animation/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Ui.h"
#include "game/ghost/EnemyManager.h"
#include "game/player/PlayerManager.h"
#include "game/story/LevelIntroManager.h"
#include "game/ui/GameplayControls.h"
#include "game/ui/MenuManager.h"

namespace Pomby {

namespace {

constexpr float kFadeMargin = 0.1f;

engine::Animator* MainCameraAnimator(const engine::Component& from) {
    return OnTagged<engine::Animator>(from, "MainCamera");
}

// The game is lost: the head-up display goes, so that none of its buttons (or Esc's pause dialog)
// can act under the black, and only the overlay's restart question remains.
void HideHud(const engine::Component& from) {
    engine::GameObject* hud = nullptr;
    if (auto* menu = OnHub<MenuManager>(from)) hud = menu->canvasStatic.get();
    if (!hud) hud = from.scene().Find("Canvas");
    if (!hud) return;
    if (auto* canvas = hud->GetComponent<engine::Canvas>()) canvas->enabled = false;
    if (auto* input = hud->GetComponent<engine::GraphicRaycaster>()) input->enabled = false;
}

}  // namespace

void TriggerHeadOff::Start() {
    anim = MainCameraAnimator(*this);
}

void TriggerHeadOff::TriggerHeadOffAnimation() {
    if (triggereActivated) return;
    PlayIfSet(headOffAudio.get());
    triggereActivated = true;
    // The ghost keeps moving while the inventory, a note, a close-up or a dialog is open: it closes
    // first, so the attack is seen through the main camera and no close button of it can resume the
    // game behind the black.
    if (auto* dialogs = OnHub<GameplayControls>(*this)) dialogs->CloseOpenScreens();
    if (anim) {
        anim->enabled = true;
        anim->SetTrigger(LevelIntroManager::kShowAnimation);
    }
    if (auto* player = OnTagged<PlayerManager>(*this, "Player")) player->PauseGame();
    if (auto* ghost = GetComponent<EnemyManager>()) ghost->Pause();
    if (auto* blood = OnNamed<engine::Image>(*this, "ImageBlood")) blood->enabled = true;
    HideHud(*this);
}

void TriggerHeadOff::Describe(engine::TypeBuilder<TriggerHeadOff>& t) {
    t.Field("triggereActivated", &TriggerHeadOff::triggereActivated);
    t.Field("headOffAudio", &TriggerHeadOff::headOffAudio);
    t.Op("TriggerHeadOffAnimation", &TriggerHeadOff::TriggerHeadOffAnimation);
}

void PauseCameraHeadOff::Start() {
    anim = MainCameraAnimator(*this);
    if (anim) anim->enabled = false;
    fadeImage = ChapterFadeImage(*this, fadeImage.get());
    // Only the colour: the picture stays as clear as the chapter's own fade has made it.
    if (fadeImage) fadeImage->color.a = 1.0f;
    gControls = OnHub<GameplayControls>(*this);
}

void PauseCameraHeadOff::Update() {
    if (!fadeIn) return;
    if (engine::Time::time() - fadeTimeInit > fadeTime + kFadeMargin) {
        fadeIn = false;
        if (gControls) gControls->ShowRestartDialog();
    } else {
        fade_.Request(fadeImage.get(), 1.0f, fadeTime, fadeTimeInit);
    }
}

void PauseCameraHeadOff::PauseAnimation() {
    if (anim) anim->enabled = false;
    StartFade();
}

void PauseCameraHeadOff::StartFade() {
    fadeTimeInit = engine::Time::time();
    fadeIn = true;
}

void PauseCameraHeadOff::Describe(engine::TypeBuilder<PauseCameraHeadOff>& t) {
    t.Field("fadeImage", &PauseCameraHeadOff::fadeImage);
    t.Field("fadeIn", &PauseCameraHeadOff::fadeIn);
    t.Field("fadeTimeInit", &PauseCameraHeadOff::fadeTimeInit);
    t.Field("fadeTime", &PauseCameraHeadOff::fadeTime);
    t.Op("PauseAnimation", &PauseCameraHeadOff::PauseAnimation);
    t.Op("StartFade", &PauseCameraHeadOff::StartFade);
}

}  // namespace Pomby
