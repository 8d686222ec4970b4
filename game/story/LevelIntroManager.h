#pragma once
// The frame of every chapter scene: the fade from black at its start, chapter 1's camera intro, the
// fade to black and the next scene when a chapter is completed, and the last chapter's outro in three
// camera shots that ends in the main menu. LevelIntroManager lives on the hub object; the companions
// sit on the cameras and the bed of these shots, and the shots' animation events call them.
//
// Every camera here has its own audio listener, switched with it: the camera that shows also hears.
// Lova: bed; ratukas: castor; ciuzinys: mattress; antklode: blanket.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "game/story/StoryHelpers.h"

namespace engine {
class Animator;
class AudioSource;
class BoxCollider;
class Camera;
class Image;
class Light;
class MeshRenderer;
class NavMeshAgent;
}  // namespace engine

namespace Pomby {

class LevelIntroManager : public engine::Component {
public:
    // Every camera animation starts its shot on this trigger.
    static constexpr const char* kShowAnimation = "ShowAnimation";
    static constexpr float kDefaultFadeTime = 0.2f;
    static constexpr float kFadeMargin = 0.1f;  // a fade is over this long after its time

    engine::Ref<engine::Image> fadeImage;  // empty: the overlay's "FadeImage"
    bool fadeOut = false;                  // fading to black, then the next scene
    bool fadeIn = false;                   // fading from black
    float fadeTime = kDefaultFadeTime;
    engine::Ref<engine::Animator> cameraIntroAnim;
    float fadeTimeInit = 0;
    bool outroStarted = false;  // the outro's second shot has begun
    // Empty: the main camera is the one tagged MainCamera, and each shot the camera of the object
    // "CameraIntro", "CameraOutroFirst", "CameraOutro" or "CameraOutroLast" with its animator.
    engine::Ref<engine::Camera> cameraIntro, cameraMain, cameraOutro, cameraOutroFirst, cameraOutroLast;
    engine::Ref<engine::Animator> cameraOutroAnim, cameraOutroFirstAnim, cameraOutroLastAnim;
    engine::Ref<engine::AudioSource> audioHeadache, audioHelp;  // chapter 1's first two lines

    void Start() override;
    void Update() override;

    void StartIntroCamera();
    // The intro's last animation event: the player takes over with the main camera.
    void EnableMainCamera();
    // The chapter is done: a fade to black, then the next scene.
    void LevelComplete();
    // The outro's three shots: from the final door, the bed rolling away, the house and a newcomer.
    void StartOutroFirstCamera();
    void StartOutroCamera();
    void StartOutroLastCamera();
    // Freezes the outro's second shot where it is.
    void PauseCameraOutro();
    // A fade from black, from now.
    void StartFade();
    bool GetOutroEnabled() const { return outroStarted; }

    // The intro or the outro has the screen: the player has no say until it ends.
    bool InSequence() const { return introRunning_ || outroRunning_; }

    static void Describe(engine::TypeBuilder<LevelIntroManager>& t);

private:
    void StartFadeIn();  // the same as LevelComplete
    void SetUpCameras();
    void HoldPlayer();
    void ReleasePlayer();
    void LoadNextScene();

    FadeRequest fade_;
    bool camerasSet_ = false;
    bool introRunning_ = false;
    bool outroRunning_ = false;
};

// On the intro camera: its last animation event hands over to the main camera.
class CameraIntro : public engine::Component {
public:
    engine::Ref<LevelIntroManager> liManager;

    void PauseCameraIntro();
    static void Describe(engine::TypeBuilder<CameraIntro>& t);
};

// The outro's first shot (object "CameraOutroFirst"): the ghost appears behind the player and strikes.
class CameraOutroFirst : public engine::Component {
public:
    engine::Ref<engine::GameObject> enemy;  // empty: the object tagged enemy
    engine::Ref<engine::GameObject> enemyPositionStart1;  // the place and facing behind the player
    engine::Ref<engine::Light> enemyLight;
    bool enemyLightEnabled = true;
    engine::Ref<engine::Image> fadeImage;  // empty: the overlay's "FadeImage"

    void Start() override;

    void TriggerEnemyBehind();
    void TriggerEnemyFight();
    void TriggerFadeOut();
    void TriggerStartOutroCamera();

    static void Describe(engine::TypeBuilder<CameraOutroFirst>& t);

private:
    engine::Ref<engine::Animator> enemyAnim;
    engine::Ref<engine::NavMeshAgent> enemyAgent;
};

// The outro's second shot (object "CameraOutro"): the voices over the rolling bed.
class CameraOutro : public engine::Component {
public:
    engine::Ref<engine::Image> fadeImage;  // empty: the overlay's "FadeImage"
    engine::Ref<LevelIntroManager> liManager;
    engine::Ref<engine::AudioSource> strangerVoice, steveVoice;

    void Start() override;

    void TriggerStrangerVoice();
    void TriggerSteveVoice();
    void PauseCameraOutro();  // black at once
    void TriggerCameraOutroLast();

    static void Describe(engine::TypeBuilder<CameraOutro>& t);
};

// The outro's last shot: the house at night and someone new on the path; it ends the story.
class CameraOutroLast : public engine::Component {
public:
    engine::Ref<engine::Image> fadeImage;  // empty: the overlay's "FadeImage"
    engine::Ref<engine::AudioSource> newComerAudio, scaryShortAudio;
    bool fadeIn = false;
    float fadeTimeInit = 0;
    float fadeTime = 0;  // 3.0 once a fade starts

    void Start() override;
    void Update() override;

    void TriggerVoiceNewcomer();
    void TriggerFadeOut();
    void TriggerFadeIn();
    void TriggerShortSound();
    // Black at once, then the main menu.
    void TriggerEnd();

    static void Describe(engine::TypeBuilder<CameraOutroLast>& t);

private:
    FadeRequest fade_;
};

// The bed of the outro (object "LovaOutro"): hidden until the outro, then it rolls slowly away with the
// ghost lying on it, ever slower, without stopping.
class LovaOutro : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> lova, ratukas1, ratukas2, ratukas3, ratukas4, ciuzinys, antklode;
    bool lovaMoving = false;
    float lovaSpeed = 0.05f;  // the fraction of the remaining way per second
    engine::Ref<engine::GameObject> destination;
    engine::Ref<engine::BoxCollider> lovaTrigger;
    engine::Ref<engine::GameObject> enemy;  // empty: the object tagged enemy

    void Start() override;
    void Update() override;

    void ActivateLova();

    static void Describe(engine::TypeBuilder<LovaOutro>& t);
};

}  // namespace Pomby
