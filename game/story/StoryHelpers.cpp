/*
 * Carries out small shared steps for story code, mostly by looking up a component and acting only
 * if it is there. FadeRequest is the one with state: it remembers its last request to tell a
 * repeat from a new fade.
 */
#include "game/story/StoryHelpers.h"

#include "engine/audio/Audio.h"
#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"
#include "game/story/InfoTextManager.h"
#include "game/text/GameplayTranslate.h"

namespace Pomby {

void SetCameraLive(engine::Camera* camera, bool on) {
    if (!camera) return;
    camera->enabled = on;
    // A camera without a listener is still switched.
    if (auto* listener = camera->GetComponent<engine::AudioListener>()) listener->enabled = on;
}

void PlayIfSet(engine::AudioSource* source) {
    if (source) source->Play();
}

void ShowSubtitle(const engine::Component& from, std::string GameplayTranslate::*line) {
    auto* subtitles = OnHub<SubtitlesTextManager>(from);
    auto* texts = OnHub<GameplayTranslate>(from);
    if (subtitles && texts) subtitles->ShowText(texts->*line);
}

engine::Image* ChapterFadeImage(const engine::Component& from, engine::Image* sceneSet) {
    if (sceneSet) return sceneSet;
    return OnNamed<engine::Image>(from, "FadeImage");
}

void FadeRequest::Request(engine::Image* image, float alpha, float duration, float phaseStart) {
    // Returning before anything is stored lets the fade start on a later frame, once there is an
    // image.
    if (!image) return;
    // Asking for alpha 1 over 2 s with phase start 12 on every frame starts one fade; a phase
    // start of 20 starts another.
    if (image == image_ && alpha == alpha_ && duration == duration_ && phaseStart == phaseStart_) return;
    image_ = image;
    alpha_ = alpha;
    duration_ = duration;
    phaseStart_ = phaseStart;
    image->CrossFadeAlpha(alpha, duration, false);
}

}  // namespace Pomby
