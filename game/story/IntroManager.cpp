/*
 * Runs the sequence of the opening ride: a fade from black, cameras shown one at a time, sounds, a
 * subtitle, the street lights and the figure, then a quick cut to black and the next scene. Start
 * sets up the first shot; the later steps are methods registered in Describe, to be called from
 * outside the class. The camera methods go through SwitchTo. The two fade flags are acted on in
 * Update, so SetFadeOut only notes the start and Update does the loading.
 */
#include "game/story/IntroManager.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Ui.h"
#include "game/core/Keys.h"
#include "game/story/CarMovement.h"
#include "game/story/InfoTextManager.h"
#include "game/story/IntroTriggers.h"
#include "game/story/RideProps.h"
#include "game/text/GameplayTranslate.h"
#include "game/ui/GameplayControls.h"

namespace Pomby {

namespace {

constexpr float kStartFadeTime = 5.0f;
constexpr float kFinalCutTime = 0.15f;

void Play(engine::AudioSource* source) {
    if (source) source->Play();
}

// A camera and the listener on its object go on and off together: what is seen is also heard.
void SetCamera(engine::Camera* camera, bool on) {
    if (!camera) return;
    camera->enabled = on;
    if (auto* listener = camera->GetComponent<engine::AudioListener>()) listener->enabled = on;
}

}  // namespace

void IntroManager::Start() {
    // 1. From black, slowly.
    if (fadeImage) fadeImage->SetAlpha(1.0f);
    fadeTime = kStartFadeTime;
    fadeIn = true;
    // 2. The first shot.
    SetCamera(cameraMovingAcrossRoad.get(), true);
    // Turns the other cameras off and starts this one's slide, which enabling it alone would not
    // do.
    ActivateCarCameraAcrossRoad();
    // 3. The figure waits unseen; the street lights are gathered for switching off.
    ShowFigure(false);
    lightsArray.clear();
    for (engine::GameObject* o : scene().FindGameObjectsWithTag("sLight")) lightsArray.emplace_back(o);
}

void IntroManager::Update() {
    if (fadeOut) {
        RequestFade(1.0f, fadeTime);
        // With fadeTime at 0.15 s, a fade begun at 40.0 loads the next scene on the first frame
        // later than 40.15.
        if (engine::Time::time() - fadeOutTimeInit > fadeTime) {
            if (fadeImage) fadeImage->SetAlpha(1.0f);
            // The loading dialog belongs to the hub's GameplayControls; a scene without one just loads.
            if (engine::GameObject* hub = scene().FindWithTag(kInternal))
                if (auto* dialogs = hub->GetComponent<GameplayControls>()) dialogs->ShowDialogLoading();
            engine::SceneManager::LoadScene(kNextScene);
        }
    } else if (fadeIn) {
        // fadeIn stays set after the picture is clear; RequestFade drops the repeated requests.
        RequestFade(0.0f, fadeTime);
    }
}

// Update asks every frame, but only a changed pair reaches CrossFadeAlpha, so a running fade is
// not requested over again. The first (0, 5) passes and its repeats are dropped; after SetFadeOut,
// (1, 0.15) passes once. Exact comparison works because the values are stored, not computed.
void IntroManager::RequestFade(float alpha, float duration) {
    if (!fadeImage) return;
    if (alpha == requestedAlpha_ && duration == requestedDuration_) return;
    requestedAlpha_ = alpha;
    requestedDuration_ = duration;
    fadeImage->CrossFadeAlpha(alpha, duration, false);
}

// The others go off before the new one comes on, so the old and new listeners do not overlap, and
// a chosen camera that is already on is not switched off in between. A null camera turns all seven
// off. A new camera has to be added both to this list and to the one in ActiveCamera.
void IntroManager::SwitchTo(engine::Camera* camera) {
    for (engine::Camera* c :
         {cameraMovingAcrossRoad.get(), carCameraPadanga.get(), cameraLookAt.get(), cameraAbove.get(),
          cameraAboveMoving.get(), carCameraRoof.get(), carCameraFromTop.get()})
        if (c != camera) SetCamera(c, false);
    SetCamera(camera, true);
}

engine::Camera* IntroManager::ActiveCamera() const {
    for (engine::Camera* c :
         {cameraMovingAcrossRoad.get(), carCameraPadanga.get(), cameraLookAt.get(), cameraAbove.get(),
          cameraAboveMoving.get(), carCameraRoof.get(), carCameraFromTop.get()})
        if (c && c->enabled) return c;
    return nullptr;
}

void IntroManager::ActivateCarCameraAcrossRoad() {
    SwitchTo(cameraMovingAcrossRoad.get());
    if (cameraMovingAcrossRoad)
        if (auto* mover = cameraMovingAcrossRoad->GetComponent<CameraMoving>()) mover->StartCameraMovement();
    camPadangaTriggered = true;
}

void IntroManager::ActivateCarCameraPadanga() {
    SwitchTo(carCameraPadanga.get());
    camPadangaTriggered = true;
    Play(voiceAlmostHome.get());
    // Camera and voice have been started by now; a missing hub or component costs only the
    // subtitle.
    if (engine::GameObject* hub = scene().FindWithTag("Internal")) {
        auto* line = hub->GetComponent<SubtitlesTextManager>();
        auto* texts = hub->GetComponent<GameplayTranslate>();
        if (line && texts) line->ShowText(texts->almostHomeSubtitlesText);
    }
}

void IntroManager::ActivateCarCameraLookAt() {
    SwitchTo(cameraLookAt.get());
    camPadangaTriggered = true;
    camLookAtTriggered = true;
}

void IntroManager::ActivateCarCameraAbove() {
    SwitchTo(cameraAbove.get());
    camAboveTrigered = true;
    Play(introAudio.get());
    camPadangaTriggered = true;
}

void IntroManager::ActivateCarCameraAboveMoving() {
    SwitchTo(cameraAboveMoving.get());
    // The mover sets the camera over the car at its starting height and then climbs, so calling
    // this again restarts the climb.
    if (cameraAboveMoving)
        if (auto* mover = cameraAboveMoving->GetComponent<CameraAboveMoving>()) mover->StartCameraMovement();
    camPadangaTriggered = true;
    camAboveMovingTriggered = true;
}

void IntroManager::ActivateCarCameraRoof() {
    SwitchTo(carCameraRoof.get());
    camCarRoofTriggered = true;
}

void IntroManager::ActivateCarCameraFromTop() {
    SwitchTo(carCameraFromTop.get());
    camPadangaTriggered = true;
}

// Works on the list gathered in Start, so an object tagged later is not included. The light must
// sit on the tagged object itself, as children are not searched.
void IntroManager::TurnOffLights() {
    for (const auto& ref : lightsArray)
        if (engine::GameObject* o = ref.get())
            if (auto* light = o->GetComponent<engine::Light>()) light->enabled = false;
}

// Switches only the skinned meshes, so the object and its other components are left as they are.
void IntroManager::ShowFigure(bool shown) {
    if (!enemy) return;
    for (auto* mesh : enemy->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
        mesh->enabled = shown;
}

void IntroManager::ShowZombie() {
    ShowFigure(true);
    Play(brakingAudio.get());
}

// Shortens fadeTime from the opening's 5 s to 0.15 s. Each call sets the clock again, so a
// repeated call puts off the loading.
void IntroManager::SetFadeOut() {
    fadeTime = kFinalCutTime;
    fadeOut = true;
    fadeIn = false;
    fadeOutTimeInit = engine::Time::time();
}

// lightsArray and the last fade request are not registered: Start and RequestFade fill them at run
// time.
void IntroManager::Describe(engine::TypeBuilder<IntroManager>& t) {
    t.Field("fadeImage", &IntroManager::fadeImage);
    t.Field("fadeIn", &IntroManager::fadeIn);
    t.Field("fadeOut", &IntroManager::fadeOut);
    t.Field("fadeTime", &IntroManager::fadeTime);
    t.Field("fadeOutTimeInit", &IntroManager::fadeOutTimeInit);
    t.Field("cameraMovingAcrossRoad", &IntroManager::cameraMovingAcrossRoad);
    t.Field("carCameraPadanga", &IntroManager::carCameraPadanga);
    t.Field("cameraLookAt", &IntroManager::cameraLookAt);
    t.Field("cameraAbove", &IntroManager::cameraAbove);
    t.Field("cameraAboveMoving", &IntroManager::cameraAboveMoving);
    t.Field("carCameraRoof", &IntroManager::carCameraRoof);
    t.Field("carCameraFromTop", &IntroManager::carCameraFromTop);
    t.Field("camPadangaTriggered", &IntroManager::camPadangaTriggered);
    t.Field("camLookAtTriggered", &IntroManager::camLookAtTriggered);
    t.Field("camAboveTrigered", &IntroManager::camAboveTrigered);
    t.Field("camAboveMovingTriggered", &IntroManager::camAboveMovingTriggered);
    t.Field("camCarRoofTriggered", &IntroManager::camCarRoofTriggered);
    t.Field("enemy", &IntroManager::enemy);
    t.Field("introAudio", &IntroManager::introAudio);
    t.Field("brakingAudio", &IntroManager::brakingAudio);
    t.Field("voiceAlmostHome", &IntroManager::voiceAlmostHome);
    t.Op("ActivateCarCameraAcrossRoad", &IntroManager::ActivateCarCameraAcrossRoad);
    t.Op("ActivateCarCameraPadanga", &IntroManager::ActivateCarCameraPadanga);
    t.Op("ActivateCarCameraLookAt", &IntroManager::ActivateCarCameraLookAt);
    t.Op("ActivateCarCameraAbove", &IntroManager::ActivateCarCameraAbove);
    t.Op("ActivateCarCameraAboveMoving", &IntroManager::ActivateCarCameraAboveMoving);
    t.Op("ActivateCarCameraRoof", &IntroManager::ActivateCarCameraRoof);
    t.Op("ActivateCarCameraFromTop", &IntroManager::ActivateCarCameraFromTop);
    t.Op("TurnOffLights", &IntroManager::TurnOffLights);
    t.Op("ShowZombie", &IntroManager::ShowZombie);
    t.Op("SetFadeOut", &IntroManager::SetFadeOut);
}

}  // namespace Pomby
