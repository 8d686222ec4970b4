#pragma once
// The opening car ride: a scene nobody plays. The car drives its route by itself while the picture
// cuts between seven cameras; trigger volumes along the road move the story on (see IntroTriggers.h)
// and the last one cuts to black and loads chapter 1. IntroManager, on the hub object, owns the
// cameras, the fades and the flags that record which shots have been shown.

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "game/core/Keys.h"

namespace engine {
class AudioSource;
class Camera;
class Image;
}  // namespace engine

namespace Pomby {

class IntroManager : public engine::Component {
public:
    static constexpr int kNextScene = Scenes::Chapter1;

    engine::Ref<engine::Image> fadeImage;
    bool fadeIn = false;
    bool fadeOut = false;
    float fadeTime = 0.5f;  // 5.0 once the scene starts, 0.15 for the final cut
    float fadeOutTimeInit = 0;

    // The seven shots, each camera with its own listener: exactly one of them sees and hears.
    engine::Ref<engine::Camera> cameraMovingAcrossRoad;
    engine::Ref<engine::Camera> carCameraPadanga;  // at the tyre (padanga: tyre)
    engine::Ref<engine::Camera> cameraLookAt;
    engine::Ref<engine::Camera> cameraAbove;
    engine::Ref<engine::Camera> cameraAboveMoving;
    engine::Ref<engine::Camera> carCameraRoof;
    engine::Ref<engine::Camera> carCameraFromTop;

    // Which shots have been shown; the triggers' gates read them.
    bool camPadangaTriggered = false;
    bool camLookAtTriggered = false;
    bool camAboveTrigered = false;
    bool camAboveMovingTriggered = false;
    bool camCarRoofTriggered = false;

    engine::Ref<engine::GameObject> enemy;  // the figure on the road, unseen until ShowZombie
    std::vector<engine::Ref<engine::GameObject>> lightsArray;  // the street lights, tag "sLight"

    engine::Ref<engine::AudioSource> introAudio;
    engine::Ref<engine::AudioSource> brakingAudio;
    engine::Ref<engine::AudioSource> voiceAlmostHome;

    void Start() override;
    void Update() override;

    void ActivateCarCameraAcrossRoad();
    void ActivateCarCameraPadanga();
    void ActivateCarCameraLookAt();
    void ActivateCarCameraAbove();
    void ActivateCarCameraAboveMoving();
    void ActivateCarCameraRoof();
    void ActivateCarCameraFromTop();
    void TurnOffLights();
    void ShowZombie();
    // The final cut: a short fade to black, then chapter 1 loads.
    void SetFadeOut();

    // The camera that is on, or null before the first switch.
    engine::Camera* ActiveCamera() const;

    static void Describe(engine::TypeBuilder<IntroManager>& t);

private:
    void SwitchTo(engine::Camera* camera);
    void ShowFigure(bool shown);
    // Asks the fade image for a cross-fade; asking again for the fade that is already under way
    // lets it run on instead of starting it over, so a fade lasts the time it was asked for.
    void RequestFade(float alpha, float duration);

    float requestedAlpha_ = -1;
    float requestedDuration_ = -1;
};

}  // namespace Pomby
