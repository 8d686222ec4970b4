/*
 * Switches a scene between its calm and intensive ambience with one timer, made of timeInit and
 * delay. In automatic mode Update first lets CheckForPlaying restart the timer while the calm
 * source plays, and once that source is silent and the wait is over it calls StartPlayingAmbient.
 * PlayIntensive leaves automatic mode, after which the calm ambience needs a direct call to
 * StartPlayingAmbient.
 */
#include "game/story/SoundAmbientManager.h"

#include "engine/audio/Audio.h"
#include "engine/core/Time.h"
#include "game/story/VoiceTriggers.h"

namespace Pomby {

namespace {
// "Never" in manual mode: long enough that no scene outlasts it.
constexpr float kNoDelay = 9999.0f;
constexpr float kFirstDelay = 30.0f;
}  // namespace

void SoundAmbientManager::Start() {
    timeInit = engine::Time::time();
    delay = checkDelay ? kFirstDelay : kNoDelay;
}

void SoundAmbientManager::Update() {
    if (!checkDelay) return;
    CheckForPlaying();
    // While the calm ambience plays the wait keeps being re-armed, so it restarts a random 10 to
    // 30 s after it stops.
    if (ambientNonIntensive && ambientNonIntensive->isPlaying()) return;
    if (engine::Time::time() - timeInit > delay) StartPlayingAmbient();
}

void SoundAmbientManager::CheckForPlaying() {
    if (ambientNonIntensive && ambientNonIntensive->isPlaying()) {
        timeInit = engine::Time::time();
        delay = engine::Random::Range(10.0f, 30.0f);
    }
}

void SoundAmbientManager::StartPlayingAmbient() {
    if (ambientNonIntensive) {
        ambientNonIntensive->Play();
        // A looping source does not end by itself, so the automatic restart matters once something
        // has stopped it.
        ambientNonIntensive->loop = true;
    }
    if (ambientIntesive) ambientIntesive->Stop();
}

void SoundAmbientManager::PlayIntensive() {
    delay = kNoDelay;
    // Without this, Update would bring the calm ambience back and stop the intensive one when the
    // wait ran out.
    checkDelay = false;
    if (ambientNonIntensive) ambientNonIntensive->Stop();
    if (ambientIntesive) ambientIntesive->Play();
}

void SoundAmbientManager::Describe(engine::TypeBuilder<SoundAmbientManager>& t) {
    t.Field("ambientNonIntensive", &SoundAmbientManager::ambientNonIntensive);
    t.Field("ambientIntesive", &SoundAmbientManager::ambientIntesive);
    t.Field("checkDelay", &SoundAmbientManager::checkDelay);
    t.Op("StartPlayingAmbient", &SoundAmbientManager::StartPlayingAmbient);
    t.Op("PlayIntensive", &SoundAmbientManager::PlayIntensive);
    t.Op("CheckForPlaying", &SoundAmbientManager::CheckForPlaying);
}

}  // namespace Pomby
