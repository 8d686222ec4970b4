#pragma once
// The ghost's catch: its attack ends in the main camera's head-off animation, with blood on the
// screen, a fade to black and the restart question. TriggerHeadOff sits on the ghost (its attack
// animation's event calls it), PauseCameraHeadOff on the main camera (the head-off animation's events
// call it). The catch happens at most once a scene, and never during the outro.

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "game/story/StoryHelpers.h"

namespace engine {
class Animator;
class AudioSource;
class Image;
}  // namespace engine

namespace Pomby {

class GameplayControls;

class TriggerHeadOff : public engine::Component {
public:
    engine::Ref<engine::Animator> anim;  // the main camera's, looked up at start
    bool triggereActivated = false;      // the catch has run, or is barred
    engine::Ref<engine::AudioSource> headOffAudio;

    void Start() override;

    void TriggerHeadOffAnimation();

    static void Describe(engine::TypeBuilder<TriggerHeadOff>& t);
};

class PauseCameraHeadOff : public engine::Component {
public:
    static constexpr float kFadeTime = 3.0f;

    engine::Ref<engine::Animator> anim;    // the main camera's, looked up at start
    engine::Ref<engine::Image> fadeImage;  // empty: the overlay's "FadeImage"
    bool fadeIn = false;                   // fading to black, despite the name
    float fadeTimeInit = 0;
    float fadeTime = kFadeTime;
    engine::Ref<GameplayControls> gControls;

    void Start() override;
    void Update() override;

    // Freezes the head-off animation and fades to black.
    void PauseAnimation();
    // Fades to black while the animation plays on.
    void StartFade();

    static void Describe(engine::TypeBuilder<PauseCameraHeadOff>& t);

private:
    FadeRequest fade_;
};

}  // namespace Pomby
