/*
 * Drives a chapter scene's fades and camera sequences, and takes the controls from the player
 * while a sequence runs. Start darkens the screen and silences the outro's shots, the first Update
 * sets the cameras, and later Updates repeat the hold on the player and move the fade along. The
 * outro is a relay: a companion on the current shot's camera calls the manager, which starts the
 * next shot and retires the one before. The fade clock, length and direction flags are shared by
 * the chapter's start, its end and the outro; the last shot has a fade state of its own and loads
 * the main menu itself.
 */
#include "game/story/LevelIntroManager.h"

#include <algorithm>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/LayerCulling.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Ui.h"
#include "game/ghost/EnemyManager.h"
#include "game/house/DoorsSetup.h"
#include "game/house/ZibintuvelioBaterija.h"
#include "game/player/Controls.h"
#include "game/player/FirstPersonController.h"
#include "game/story/HeadOff.h"
#include "game/story/SoundAmbientManager.h"
#include "game/text/GameplayTranslate.h"
#include "game/ui/GameplayControls.h"
#include "game/ui/MenuManager.h"

namespace Pomby {

namespace {

// Seconds. The second shot fades in over this time, and so does CameraOutroLast::TriggerFadeIn.
constexpr float kOutroFadeTime = 3.0f;
constexpr float kOutroLastFadeTime = 10.0f;
constexpr float kPlayerStepBack = 2.0f;  // along world -x when the outro's second shot begins
// Where the ghost lies on the bed, in the bed's frame.
constexpr engine::Vector3 kGhostOnBed{0.012f, 0.0f, -0.00733f};

void SetAnimator(engine::Animator* anim, bool on) {
    if (anim) anim->enabled = on;
}

// Start switches the outro's animators off, so the animator is enabled here before it is given its
// trigger.
void StartShot(engine::Animator* anim) {
    if (!anim) return;
    anim->enabled = true;
    anim->SetTrigger(LevelIntroManager::kShowAnimation);
}

// A duration of zero makes the cut. The fade flags and clocks are left alone, so the picture comes
// back only when someone asks for a fade from black.
void BlackAtOnce(engine::Image* image) {
    if (image) image->CrossFadeAlpha(1.0f, 0.0f, false);
}

// Looked up anew on each call and not kept, so a player that appears later is still found; callers
// test for null.
FirstPersonController* PlayerMovement(const engine::Component& from) {
    return OnTagged<FirstPersonController>(from, "Player");
}

// The head-up display's input receiver: off while a sequence has the screen, so that no button of
// it (the inventory, the action, crouching) can act behind the shot.
engine::GameObject* Hud(const engine::Component& from) {
    // The menu manager's static canvas comes first, then an object named "Canvas". The result can
    // be null, and both callers below then do nothing.
    engine::GameObject* hud = nullptr;
    if (auto* menu = OnHub<MenuManager>(from)) hud = menu->canvasStatic.get();
    if (!hud) hud = from.scene().Find("Canvas");
    return hud;
}

void SetHudInput(const engine::Component& from, bool on) {
    engine::GameObject* hud = Hud(from);
    if (!hud) return;
    // HoldPlayer calls this every frame of a sequence, so the receiver is written only when its
    // state differs.
    if (auto* input = hud->GetComponent<engine::GraphicRaycaster>(); input && input->enabled != on)
        input->enabled = on;
}

// The way out is the story's end: nothing of the game's controls stays over its three shots (the
// pause and settings buttons, the bag, the pad, the prompt), only the line the voices speak. The
// menu follows, so nothing is put back.
void HideHudButSubtitles(const engine::Component& from) {
    engine::GameObject* hud = Hud(from);
    if (!hud) return;
    // Only direct children are tested. The subtitle object must sit right under the canvas: nested
    // deeper, it would vanish with its parent.
    const std::vector<engine::Transform*> parts = hud->transform().children();
    for (engine::Transform* part : parts)
        if (part->gameObject().name != "TextSubtitles") part->gameObject().SetActive(false);
}

// A shot the scene left unset is the camera of the object of its usual name, with that object's
// animator, so that the story's prefabs need no wiring on the hub.
void DefaultShot(const engine::Component& from, engine::Ref<engine::Camera>& camera,
                 engine::Ref<engine::Animator>& anim, const char* name) {
    // Camera and animator are filled in separately: a camera set by the scene without an animator
    // still gets the one on its own object, and an animator set by the scene is kept even if the
    // camera was found by name.
    if (!camera) camera = OnNamed<engine::Camera>(from, name);
    if (!anim && camera) anim = camera->GetComponent<engine::Animator>();
}

// The ghost a companion of the outro works on: the scene's choice, else the object tagged enemy.
engine::GameObject* OutroGhost(const engine::Component& from, engine::GameObject* sceneSet) {
    return sceneSet ? sceneSet : from.scene().FindWithTag("enemy");
}

}  // namespace

// ---------------------------------------------------------------- chapter start and fades

void LevelIntroManager::Start() {
    fadeImage = ChapterFadeImage(*this, fadeImage.get());
    if (!cameraMain) cameraMain = OnTagged<engine::Camera>(*this, "MainCamera");
    // The shots are resolved before the loops below, which would otherwise skip the cameras and
    // animators found by name and leave them running.
    DefaultShot(*this, cameraIntro, cameraIntroAnim, "CameraIntro");
    DefaultShot(*this, cameraOutroFirst, cameraOutroFirstAnim, "CameraOutroFirst");
    DefaultShot(*this, cameraOutro, cameraOutroAnim, "CameraOutro");
    DefaultShot(*this, cameraOutroLast, cameraOutroLastAnim, "CameraOutroLast");
    // 1. From black.
    if (fadeImage) {
        fadeImage->color.a = 1.0f;
        fadeImage->SetAlpha(1.0f);
    }
    // The clock and the flag go together: Update measures the fade from fadeTimeInit, so raising
    // fadeIn with an old start time would end the fade at once.
    fadeTimeInit = engine::Time::time();
    fadeIn = true;
    // 3. The outro's shots wait, silent.
    for (engine::Camera* c : {cameraOutro.get(), cameraOutroFirst.get(), cameraOutroLast.get()})
        SetCameraLive(c, false);
    // StartShot turns each of these on again when its shot begins. The intro's animator is not in
    // the list, as StartIntroCamera only sends it a trigger.
    for (engine::Animator* a : {cameraOutroAnim.get(), cameraOutroFirstAnim.get(), cameraOutroLastAnim.get()})
        SetAnimator(a, false);
    // 4. Chapter 1 opens on the crash.
    if (scene().buildIndex() == Scenes::Chapter1) {
        PlayIfSet(audioHeadache.get());
        ShowSubtitle(*this, &GameplayTranslate::myCarSubtitlesText);
    }
}

// The cameras and the controls are set after every component has started: the player's own start
// switches its camera and its controls on, whatever came before it.
void LevelIntroManager::SetUpCameras() {
    // Update calls this on its first run only; this flag keeps it from running again.
    camerasSet_ = true;
    // 2.
    SetCameraLive(cameraIntro.get(), true);
    if (scene().buildIndex() == Scenes::Chapter1) {
        // 4.
        SetCameraLive(cameraMain.get(), false);
        // Comes after the main camera is switched off, and marks the intro as running, so the rest
        // of this same Update already counts as part of a sequence.
        StartIntroCamera();
    } else {
        // 5.
        SetCameraLive(cameraMain.get(), true);
    }
}

void LevelIntroManager::Update() {
    if (!camerasSet_) SetUpCameras();
    // EnableMainCamera ends the intro's hold. Nothing clears outroRunning_, so the outro's hold
    // lasts until the scene is left.
    if (InSequence()) HoldPlayer();

    const float now = engine::Time::time();
    // A fade from black goes first: a fade to black asked for meanwhile waits for it.
    if (fadeIn) {
        // With the default time of 0.2 and the margin of 0.1, a fade begun at 10.0 is asked for
        // until about 10.3; the first frame after that drops the flag.
        if (now - fadeTimeInit > fadeTime + kFadeMargin)
            fadeIn = false;
        else
            fade_.Request(fadeImage.get(), 0.0f, fadeTime, fadeTimeInit);
    } else if (fadeOut) {
        if (now - fadeTimeInit > fadeTime + kFadeMargin) {
            // The loading dialog is put up while the screen is black, before the load is asked
            // for.
            if (auto* dialogs = OnHub<GameplayControls>(*this)) dialogs->ShowDialogLoading();
            // Cleared before the load, so that another Update of this scene cannot ask for it a
            // second time.
            fadeOut = false;
            LoadNextScene();
        } else {
            fade_.Request(fadeImage.get(), 1.0f, fadeTime, fadeTimeInit);
        }
    }
}

void LevelIntroManager::LoadNextScene() {
    const int current = scene().buildIndex();
    const int count = engine::SceneManager::sceneCountInBuildSettings();
    // With six scenes in the build, scene 4 leads to 5, and scene 5, the last, leads to the main
    // menu instead of an index that does not exist.
    engine::SceneManager::LoadScene(current < count - 1 ? current + 1 : Scenes::MainMenu);
}

// Only starts the clock and raises the flag; Update does the fading and the loading. The length is
// whatever fadeTime holds at that moment.
void LevelIntroManager::LevelComplete() {
    fadeTimeInit = engine::Time::time();
    fadeOut = true;
}

void LevelIntroManager::StartFadeIn() {
    LevelComplete();
}

// Keeps the current fadeTime. The outro's shots want their own lengths, so they set the three
// fields themselves instead of calling this.
void LevelIntroManager::StartFade() {
    fadeTimeInit = engine::Time::time();
    fadeIn = true;
}

// ---------------------------------------------------------------- the player during a sequence

// Whatever gave the player control back while a shot runs (a dialog's resume, the inventory closing,
// a start that came later) is undone on the next frame: the shot keeps the screen.
void LevelIntroManager::HoldPlayer() {
    // The state is read before each switch, because this runs every frame: controls that are
    // already off are not disabled again.
    if (auto* pad = OnHub<Controls>(*this); pad && pad->controlsActive) pad->DisableControls();
    if (auto* movement = PlayerMovement(*this); movement && movement->enableCamera)
        movement->DisableControls();
    // The player's start or a resumed dialog may have put the main camera back on; left so, it
    // would show and hear alongside the shot's camera.
    if (cameraMain && cameraMain->enabled) SetCameraLive(cameraMain.get(), false);
    SetHudInput(*this, false);
}

// Undoes HoldPlayer except for the main camera, which the caller has to switch on;
// EnableMainCamera does so first.
void LevelIntroManager::ReleasePlayer() {
    if (auto* pad = OnHub<Controls>(*this)) pad->EnableControls();
    if (auto* movement = PlayerMovement(*this)) movement->EnableControls();
    SetHudInput(*this, true);
}

// ---------------------------------------------------------------- the intro

void LevelIntroManager::StartIntroCamera() {
    if (cameraIntroAnim) cameraIntroAnim->SetTrigger(kShowAnimation);
    // From here Update repeats the hold each frame. The direct call below covers the present frame
    // when this is called from outside Update.
    introRunning_ = true;
    HoldPlayer();
}

void LevelIntroManager::EnableMainCamera() {
    // 1.
    SetCameraLive(cameraIntro.get(), false);
    SetAnimator(cameraIntroAnim.get(), false);
    // Left set, this would make the next Update take the controls back and switch the main camera
    // off again.
    introRunning_ = false;
    SetCameraLive(cameraMain.get(), true);
    // 2.
    if (scene().buildIndex() == Scenes::Chapter1) {
        PlayIfSet(audioHelp.get());
        ShowSubtitle(*this, &GameplayTranslate::helpSubtitlesText);
    }
    // 3.
    if (!outroRunning_) ReleasePlayer();
    // 4.
    if (auto* culling = OnTagged<engine::LayerCulling>(*this, "MainCamera")) culling->UpdateCulling();
}

// ---------------------------------------------------------------- the outro

void LevelIntroManager::StartOutroFirstCamera() {
    // Looked up once for steps 1 and 5. Without a ghost both are skipped and the shot still runs.
    engine::GameObject* ghost = scene().FindWithTag("enemy");
    // 1.
    if (ghost)
        if (auto* box = ghost->GetComponent<engine::BoxCollider>()) box->enabled = false;
    // 2.
    if (auto* battery = OnHub<ZibintuvelioBaterija>(*this)) battery->HideBaterryStatus();
    if (auto* aim = OnNamed<engine::Image>(*this, "ImageTaikiklis")) aim->enabled = false;
    // Switches off whole objects, whereas SetHudInput only stops the input; ReleasePlayer could
    // therefore not bring these parts back.
    HideHudButSubtitles(*this);
    // 3.
    if (auto* ambience = OnHub<SoundAmbientManager>(*this)) ambience->PlayIntensive();
    // 4.
    StartShot(cameraOutroFirstAnim.get());
    // Update's hold would switch the main camera off as well, but only on a later frame; doing it
    // here avoids having two live cameras until then.
    SetCameraLive(cameraOutroFirst.get(), true);
    SetCameraLive(cameraMain.get(), false);
    // 5. No catch during the outro.
    if (ghost)
        if (auto* headOff = ghost->GetComponent<TriggerHeadOff>()) headOff->triggereActivated = true;
    // 6.
    outroRunning_ = true;
    // With outroRunning_ set, a late EnableMainCamera no longer hands the controls back to the
    // player.
    HoldPlayer();
    if (auto* doors = OnHub<DoorsSetup>(*this)) doors->DisableDoorTriggers();
}

void LevelIntroManager::StartOutroCamera() {
    // 1. Whatever way the player faces.
    if (engine::GameObject* player = scene().FindWithTag("Player")) {
        // Only x changes, in world space: a player at x = 5 stands at x = 3 afterwards, with
        // height and z as they were.
        engine::Vector3 p = player->transform().position();
        p.x -= kPlayerStepBack;
        player->transform().SetPosition(p);
    }
    // 2.
    if (auto* first = OnNamed<CameraOutroFirst>(*this, "CameraOutroFirst")) first->enabled = false;
    // Shows the bed, lays the ghost on it and starts it rolling, all before this shot's camera
    // goes live.
    if (auto* bed = OnNamed<LovaOutro>(*this, "LovaOutro")) bed->ActivateLova();
    // 3.
    fadeTimeInit = engine::Time::time();
    // Overwrites the chapter's own fade length, and stays in force until the last shot sets
    // another. The fade flag drops about 3.1 seconds from now.
    fadeTime = kOutroFadeTime;
    fadeIn = true;
    // This is what GetOutroEnabled reports, so it is still false during the first shot, although
    // InSequence is already true then.
    outroStarted = true;
    // 4.
    StartShot(cameraOutroAnim.get());
    SetCameraLive(cameraOutro.get(), true);
    // The first shot's camera and animator are retired together, so neither its picture and sound
    // nor its motion carries on behind this shot.
    SetCameraLive(cameraOutroFirst.get(), false);
    SetAnimator(cameraOutroFirstAnim.get(), false);
}

void LevelIntroManager::StartOutroLastCamera() {
    // 1.
    if (auto* second = OnNamed<CameraOutro>(*this, "CameraOutro")) second->enabled = false;
    // 2.
    fadeTimeInit = engine::Time::time();
    // The slowest of the fades: with the margin, Update keeps asking for it for about 10.1
    // seconds.
    fadeTime = kOutroLastFadeTime;
    fadeIn = true;
    // 3.
    StartShot(cameraOutroLastAnim.get());
    SetCameraLive(cameraOutroLast.get(), true);
    // The same handover as in the second shot: the new camera is live before the old one and its
    // animator go off.
    SetCameraLive(cameraOutro.get(), false);
    SetAnimator(cameraOutroAnim.get(), false);
}

// Stops only the motion. The camera stays live on its last view until StartOutroLastCamera
// switches it off.
void LevelIntroManager::PauseCameraOutro() {
    SetAnimator(cameraOutroAnim.get(), false);
}

// The strings are the names under which fields and operations can be reached from outside the
// code. Renaming a member leaves its string as it was, and the shots' animation events depend on
// the operation names. The private helpers are not registered.
void LevelIntroManager::Describe(engine::TypeBuilder<LevelIntroManager>& t) {
    using L = LevelIntroManager;
    t.Field("fadeImage", &L::fadeImage);
    t.Field("fadeOut", &L::fadeOut);
    t.Field("fadeIn", &L::fadeIn);
    t.Field("fadeTime", &L::fadeTime);
    t.Field("cameraIntroAnim", &L::cameraIntroAnim);
    t.Field("fadeTimeInit", &L::fadeTimeInit);
    t.Field("outroStarted", &L::outroStarted);
    t.Field("cameraIntro", &L::cameraIntro);
    t.Field("cameraMain", &L::cameraMain);
    t.Field("cameraOutro", &L::cameraOutro);
    t.Field("cameraOutroFirst", &L::cameraOutroFirst);
    t.Field("cameraOutroLast", &L::cameraOutroLast);
    t.Field("cameraOutroAnim", &L::cameraOutroAnim);
    t.Field("cameraOutroFirstAnim", &L::cameraOutroFirstAnim);
    t.Field("cameraOutroLastAnim", &L::cameraOutroLastAnim);
    t.Field("audioHeadache", &L::audioHeadache);
    t.Field("audioHelp", &L::audioHelp);
    t.Op("StartIntroCamera", &L::StartIntroCamera);
    t.Op("EnableMainCamera", &L::EnableMainCamera);
    t.Op("LevelComplete", &L::LevelComplete);
    t.Op("StartOutroFirstCamera", &L::StartOutroFirstCamera);
    t.Op("StartOutroCamera", &L::StartOutroCamera);
    t.Op("StartOutroLastCamera", &L::StartOutroLastCamera);
    t.Op("PauseCameraOutro", &L::PauseCameraOutro);
    t.Op("StartFade", &L::StartFade);
}

// ---------------------------------------------------------------- the companions

void CameraIntro::PauseCameraIntro() {
    // The manager is looked up at the moment of the event, so this component needs no Start and
    // does not depend on which one started first.
    LevelIntroManager* manager = liManager ? liManager.get() : OnHub<LevelIntroManager>(*this);
    if (manager) manager->EnableMainCamera();
}

void CameraIntro::Describe(engine::TypeBuilder<CameraIntro>& t) {
    t.Field("liManager", &CameraIntro::liManager);
    t.Op("PauseCameraIntro", &CameraIntro::PauseCameraIntro);
}

void CameraOutroFirst::Start() {
    fadeImage = ChapterFadeImage(*this, fadeImage.get());
    enemy = OutroGhost(*this, enemy.get());
    // Animator and agent are read once from the ghost chosen above. Assigning another enemy later
    // would move that one while still driving the first one's animator and agent.
    if (enemy) {
        enemyAnim = enemy->GetComponent<engine::Animator>();
        enemyAgent = enemy->GetComponent<engine::NavMeshAgent>();
    }
    if (enemyLight) enemyLight->enabled = enemyLightEnabled;
}

void CameraOutroFirst::TriggerEnemyBehind() {
    // Without a ghost or a mark nothing happens at all: the agent is not touched and the light is
    // not set either.
    if (!enemy || !enemyPositionStart1) return;
    const engine::Transform& mark = enemyPositionStart1->transform();
    // The agent is off while the ghost jumps, so that it carries on from the mark.
    if (enemyAgent) {
        enemyAgent->enabled = false;
        enemyAgent->updatePosition = false;
        enemyAgent->Warp(mark.position());
    }
    // The transform is set as well, since the ghost may have no agent and Warp is given only a
    // position; the facing comes from the mark too.
    enemy->transform().SetPosition(mark.position());
    enemy->transform().SetRotation(mark.rotation());
    // Switched on again only when the transform already stands at the mark.
    if (enemyAgent) {
        enemyAgent->enabled = true;
        enemyAgent->updatePosition = true;
    }
    // Start applied the same flag; reading it again lets a change made in between take effect with
    // the jump.
    if (enemyLight) enemyLight->enabled = enemyLightEnabled;
}

void CameraOutroFirst::TriggerEnemyFight() {
    if (enemyAnim) enemyAnim->SetTrigger("Fight");
}

// Touches only the image. StartOutroCamera is what asks for the picture to come back.
void CameraOutroFirst::TriggerFadeOut() {
    BlackAtOnce(fadeImage.get());
}

void CameraOutroFirst::TriggerStartOutroCamera() {
    if (auto* manager = OnHub<LevelIntroManager>(*this)) manager->StartOutroCamera();
}

// The animator and the agent are not registered, as Start derives them from the enemy.
void CameraOutroFirst::Describe(engine::TypeBuilder<CameraOutroFirst>& t) {
    t.Field("enemy", &CameraOutroFirst::enemy);
    t.Field("enemyPositionStart1", &CameraOutroFirst::enemyPositionStart1);
    t.Field("enemyLight", &CameraOutroFirst::enemyLight);
    t.Field("enemyLightEnabled", &CameraOutroFirst::enemyLightEnabled);
    t.Field("fadeImage", &CameraOutroFirst::fadeImage);
    t.Op("TriggerEnemyBehind", &CameraOutroFirst::TriggerEnemyBehind);
    t.Op("TriggerEnemyFight", &CameraOutroFirst::TriggerEnemyFight);
    t.Op("TriggerFadeOut", &CameraOutroFirst::TriggerFadeOut);
    t.Op("TriggerStartOutroCamera", &CameraOutroFirst::TriggerStartOutroCamera);
}

void CameraOutro::Start() {
    fadeImage = ChapterFadeImage(*this, fadeImage.get());
    // Kept from the start, unlike in CameraOutroFirst, which looks the manager up when its event
    // arrives.
    if (!liManager) liManager = OnHub<LevelIntroManager>(*this);
}

// The subtitle is asked for whether or not a voice is set, so the line can still be read without
// its sound.
void CameraOutro::TriggerStrangerVoice() {
    PlayIfSet(strangerVoice.get());
    ShowSubtitle(*this, &GameplayTranslate::finalStrangerSubtitlesText);
}

void CameraOutro::TriggerSteveVoice() {
    PlayIfSet(steveVoice.get());
    ShowSubtitle(*this, &GameplayTranslate::finalSubtitlesText);
}

// Not the same as the manager's method of this name: this one blackens the screen and leaves the
// animation running, while the manager's stops the animation and leaves the picture.
void CameraOutro::PauseCameraOutro() {
    BlackAtOnce(fadeImage.get());
}

void CameraOutro::TriggerCameraOutroLast() {
    // The manager disables this component and its animator in that call, so this is the shot's
    // last act.
    if (liManager) liManager->StartOutroLastCamera();
}

void CameraOutro::Describe(engine::TypeBuilder<CameraOutro>& t) {
    t.Field("fadeImage", &CameraOutro::fadeImage);
    t.Field("liManager", &CameraOutro::liManager);
    t.Field("strangerVoice", &CameraOutro::strangerVoice);
    t.Field("steveVoice", &CameraOutro::steveVoice);
    t.Op("TriggerStrangerVoice", &CameraOutro::TriggerStrangerVoice);
    t.Op("TriggerSteveVoice", &CameraOutro::TriggerSteveVoice);
    t.Op("PauseCameraOutro", &CameraOutro::PauseCameraOutro);
    t.Op("TriggerCameraOutroLast", &CameraOutro::TriggerCameraOutroLast);
}

void CameraOutroLast::Start() {
    fadeImage = ChapterFadeImage(*this, fadeImage.get());
}

// A second fade, apart from the manager's, with its own clock and flag. Begun at 40.0 with a time
// of 3.0, it is asked for until about 43.1 and then leaves the image alone.
void CameraOutroLast::Update() {
    if (!fadeIn) return;
    if (engine::Time::time() - fadeTimeInit > fadeTime + LevelIntroManager::kFadeMargin)
        fadeIn = false;
    else
        fade_.Request(fadeImage.get(), 0.0f, fadeTime, fadeTimeInit);
}

void CameraOutroLast::TriggerVoiceNewcomer() {
    PlayIfSet(newComerAudio.get());
    ShowSubtitle(*this, &GameplayTranslate::helloSubtitlesText);
}

void CameraOutroLast::TriggerFadeOut() {
    BlackAtOnce(fadeImage.get());
}

// The counterpart of TriggerFadeOut: after that cut to black, this brings the picture back over
// three seconds.
void CameraOutroLast::TriggerFadeIn() {
    fadeTimeInit = engine::Time::time();
    fadeTime = kOutroFadeTime;
    fadeIn = true;
}

void CameraOutroLast::TriggerShortSound() {
    PlayIfSet(scaryShortAudio.get());
}

void CameraOutroLast::TriggerEnd() {
    BlackAtOnce(fadeImage.get());
    // Goes to the menu directly and not through LoadNextScene, so the ending does not depend on
    // the chapter being last in the build.
    engine::SceneManager::LoadScene(Scenes::MainMenu);
}

void CameraOutroLast::Describe(engine::TypeBuilder<CameraOutroLast>& t) {
    t.Field("fadeImage", &CameraOutroLast::fadeImage);
    t.Field("newComerAudio", &CameraOutroLast::newComerAudio);
    t.Field("scaryShortAudio", &CameraOutroLast::scaryShortAudio);
    t.Field("fadeIn", &CameraOutroLast::fadeIn);
    t.Field("fadeTimeInit", &CameraOutroLast::fadeTimeInit);
    t.Field("fadeTime", &CameraOutroLast::fadeTime);
    t.Op("TriggerVoiceNewcomer", &CameraOutroLast::TriggerVoiceNewcomer);
    t.Op("TriggerFadeOut", &CameraOutroLast::TriggerFadeOut);
    t.Op("TriggerFadeIn", &CameraOutroLast::TriggerFadeIn);
    t.Op("TriggerShortSound", &CameraOutroLast::TriggerShortSound);
    t.Op("TriggerEnd", &CameraOutroLast::TriggerEnd);
}

// ---------------------------------------------------------------- the bed

void LovaOutro::Start() {
    enemy = OutroGhost(*this, enemy.get());
    // Neither this box nor the bed's own is switched on again by ActivateLova: the bed becomes
    // visible but its colliders stay off.
    if (lovaTrigger) lovaTrigger->enabled = false;
    if (auto* box = GetComponent<engine::BoxCollider>()) box->enabled = false;
    // Only the renderers go off. The object stays active, so StartOutroCamera can find it by name
    // and Update keeps running. A new part of the bed has to be added here and in ActivateLova
    // alike.
    for (engine::MeshRenderer* r : {lova.get(), ratukas1.get(), ratukas2.get(), ratukas3.get(),
                                    ratukas4.get(), ciuzinys.get(), antklode.get()})
        if (r) r->enabled = false;
}

void LovaOutro::ActivateLova() {
    for (engine::MeshRenderer* r : {lova.get(), ratukas1.get(), ratukas2.get(), ratukas3.get(),
                                    ratukas4.get(), ciuzinys.get(), antklode.get()})
        if (r) r->enabled = true;
    // Set before the test for a ghost, so the bed rolls away even when there is none to lie on it.
    lovaMoving = true;
    if (!enemy) return;
    // The ghost lies still on the bed: its own behaviour and its agent would walk it off.
    if (auto* behaviour = enemy->GetComponent<EnemyManager>()) behaviour->enabled = false;
    // Nor does it walk on the spot: its gait was the behaviour's, which is off now.
    if (auto* anim = enemy->GetComponent<engine::Animator>()) anim->SetBool("run", false);
    // The agent would go on steering the ghost's transform, which from here on has to follow the
    // bed.
    if (auto* agent = enemy->GetComponent<engine::NavMeshAgent>()) {
        agent->enabled = false;
        agent->updatePosition = false;
    }
    // The parent is set first, because the position below is counted in the bed's frame; from then
    // on, moving the bed in Update carries the ghost along.
    enemy->transform().SetParent(&transform(), true);
    enemy->transform().SetLocalPosition(kGhostOnBed);
    // A world rotation, taken once the parent is set. Without the object "LovaDestination" the
    // ghost keeps the facing it has.
    if (engine::GameObject* facing = scene().Find("LovaDestination"))
        enemy->transform().SetRotation(facing->transform().rotation());
}

// Each frame covers a fraction of the remaining way: the bed slows down and never quite arrives.
void LovaOutro::Update() {
    if (!lovaMoving || !destination) return;
    const engine::Vector3 here = transform().position();
    // At speed 0.05 and a frame of 0.02 s the step is 0.001, so with 10 units to go the bed moves
    // 0.01. The upper limit matters for high speeds or long frames: a step of 2 would overshoot,
    // while 1 lands exactly on the destination.
    const float step = std::clamp(lovaSpeed * engine::Time::deltaTime(), 0.0f, 1.0f);
    transform().SetPosition(here + (destination->transform().position() - here) * step);
}

void LovaOutro::Describe(engine::TypeBuilder<LovaOutro>& t) {
    t.Field("lova", &LovaOutro::lova);
    t.Field("ratukas1", &LovaOutro::ratukas1);
    t.Field("ratukas2", &LovaOutro::ratukas2);
    t.Field("ratukas3", &LovaOutro::ratukas3);
    t.Field("ratukas4", &LovaOutro::ratukas4);
    t.Field("ciuzinys", &LovaOutro::ciuzinys);
    t.Field("antklode", &LovaOutro::antklode);
    t.Field("lovaMoving", &LovaOutro::lovaMoving);
    t.Field("lovaSpeed", &LovaOutro::lovaSpeed);
    t.Field("destination", &LovaOutro::destination);
    t.Field("lovaTrigger", &LovaOutro::lovaTrigger);
    t.Field("enemy", &LovaOutro::enemy);
    t.Op("ActivateLova", &LovaOutro::ActivateLova);
}

}  // namespace Pomby
