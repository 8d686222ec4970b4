#include "game/story/VoiceTriggers.h"

#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/core/Keys.h"
#include "game/story/InfoTextManager.h"
#include "game/text/GameplayTranslate.h"

namespace Pomby {

namespace {

// Plays the voice if there is one, puts the line on the subtitle line, and disables the trigger's box
// collider so that the line is spoken once per scene. Whatever entered is not looked at.
void Speak(engine::Component& trigger, engine::AudioSource* voice, std::string GameplayTranslate::*line) {
    if (voice) voice->Play();
    if (engine::GameObject* hub = trigger.scene().FindWithTag(kInternal)) {
        auto* subtitles = hub->GetComponent<SubtitlesTextManager>();
        auto* texts = hub->GetComponent<GameplayTranslate>();
        if (subtitles && texts) subtitles->ShowText(texts->*line);
    }
    if (auto* box = trigger.GetComponent<engine::BoxCollider>()) box->enabled = false;
}

}  // namespace

void TriggerPlayerText::OnTriggerEnter(engine::Collider& /*other*/) {
    Speak(*this, audioFinal.get(), &GameplayTranslate::finalSubtitlesText);
}

void TriggerPlayerText::Describe(engine::TypeBuilder<TriggerPlayerText>& t) {
    t.Field("audioFinal", &TriggerPlayerText::audioFinal);
}

void TriggerStrangerVoice::OnTriggerEnter(engine::Collider& /*other*/) {
    Speak(*this, audioStranger.get(), &GameplayTranslate::finalStrangerSubtitlesText);
}

void TriggerStrangerVoice::Describe(engine::TypeBuilder<TriggerStrangerVoice>& t) {
    t.Field("audioStranger", &TriggerStrangerVoice::audioStranger);
}

void TriggerSmugisAudio::TriggerintiSmugisAudio() {
    if (auto* audio = GetComponent<engine::AudioSource>()) audio->Play();
}

void TriggerSmugisAudio::Describe(engine::TypeBuilder<TriggerSmugisAudio>& t) {
    t.Op("TriggerintiSmugisAudio", &TriggerSmugisAudio::TriggerintiSmugisAudio);
}

}  // namespace Pomby
