#pragma once
// Small story triggers: a spoken line when the player walks into a volume, and a blow sound that an
// animation event plays.

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace engine {
class AudioSource;
}

namespace Pomby {

// The player's own line near the end of the last chapter; acts once per scene.
class TriggerPlayerText : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioFinal;  // scene; may be empty

    void OnTriggerEnter(engine::Collider& other) override;
    static void Describe(engine::TypeBuilder<TriggerPlayerText>& t);
};

// The stranger's voice; acts once per scene.
class TriggerStrangerVoice : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioStranger;  // scene; may be empty

    void OnTriggerEnter(engine::Collider& other) override;
    static void Describe(engine::TypeBuilder<TriggerStrangerVoice>& t);
};

// Smugis: a blow. Plays the audio source on its own object when the scene's event fires.
class TriggerSmugisAudio : public engine::Component {
public:
    void TriggerintiSmugisAudio();  // triggerinti: to trigger
    static void Describe(engine::TypeBuilder<TriggerSmugisAudio>& t);
};

}  // namespace Pomby
