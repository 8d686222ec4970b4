#pragma once
// The background ambience of a gameplay scene: a calm ambience that starts by itself after a pause
// (automatic mode) and an intensive one that scripted moments switch to. Lives on the hub object.

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace engine {
class AudioSource;
}

namespace Pomby {

class SoundAmbientManager : public engine::Component {
public:
    engine::Ref<engine::AudioSource> ambientNonIntensive;  // calm ambience (scene)
    engine::Ref<engine::AudioSource> ambientIntesive;      // intensive ambience (scene; may be empty)
    bool checkDelay = false;  // scene: the calm ambience starts by itself in this scene
    float delay = 9999.0f;    // seconds to wait before the calm ambience starts
    float timeInit = 0;       // game clock when the wait began

    void Start() override;
    void Update() override;

    void StartPlayingAmbient();
    void PlayIntensive();
    void CheckForPlaying();

    static void Describe(engine::TypeBuilder<SoundAmbientManager>& t);
};

}  // namespace Pomby
