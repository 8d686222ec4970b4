#pragma once
// Small steps the chapter sequences and the scares share: switching a camera with its listener,
// a line on the subtitle line, a sound that may be missing, the hub's components, and fades that are
// asked for every frame but run once.

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/core/Keys.h"

class GameplayTranslate;

namespace engine {
class AudioSource;
class Camera;
class Image;
}  // namespace engine

namespace Pomby {

// A camera and the listener on its object go on and off together: the camera that shows also hears.
void SetCameraLive(engine::Camera* camera, bool on);

void PlayIfSet(engine::AudioSource* source);

// Shows a text of the table on the hub's subtitle line, read now so that it comes in the language
// that is current now. Does nothing in a scene without the hub, its table or its subtitle line.
void ShowSubtitle(const engine::Component& from, std::string GameplayTranslate::*line);

// A component of the hub object (named and tagged Internal), or null.
template <class T>
T* OnHub(const engine::Component& from) {
    engine::GameObject* hub = from.scene().FindWithTag(kInternal);
    return hub ? hub->GetComponent<T>() : nullptr;
}

// A component of the first object with the tag, or null.
template <class T>
T* OnTagged(const engine::Component& from, const std::string& tag) {
    engine::GameObject* o = from.scene().FindWithTag(tag);
    return o ? o->GetComponent<T>() : nullptr;
}

// A component of the first active object of that name, or null.
template <class T>
T* OnNamed(const engine::Component& from, const std::string& name) {
    engine::GameObject* o = from.scene().Find(name);
    return o ? o->GetComponent<T>() : nullptr;
}

// The image every chapter sequence fades: the scene's own choice, else the overlay's "FadeImage", so
// that the intro, the outro and the catch darken and clear one and the same picture.
engine::Image* ChapterFadeImage(const engine::Component& from, engine::Image* sceneSet);

// A fade that its owner asks for on every frame of a phase: it starts on the first request of the
// phase and then runs for the time it was asked for, instead of starting over each frame.
class FadeRequest {
public:
    // `phaseStart` tells phases apart: a new start time starts the fade again.
    void Request(engine::Image* image, float alpha, float duration, float phaseStart);

private:
    engine::Image* image_ = nullptr;
    float alpha_ = -1, duration_ = -1, phaseStart_ = -1;
};

}  // namespace Pomby
