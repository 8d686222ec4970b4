#pragma once
// What renders the sound the audio system decides on: the null and file outputs inside the module,
// the sound device in backends/openal. Each frame a backend is handed every voice that plays.

#include <memory>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine {

struct VoiceView {
    uint64_t id;
    std::shared_ptr<AudioClip> clip;
    double cursor;  // seconds into the clip at the start of this frame
    float pitch;
    bool loop;
    bool fresh;
    bool spatial;
    float gain;  // source volume × one-shot scale (the listener volume is applied by the backend)
    AudioSystem::Gains heard;  // stereo gains including distance and listener volume
    Vector3 position;
    float minDistance, maxDistance;
};

struct ListenerView {
    bool present = false;
    Vector3 position;
    Quaternion rotation;
    float volume = 1;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Called once a frame with every voice that plays, before the voices advance by dt.
    virtual void Render(const std::vector<VoiceView>& voices, const ListenerView& listener, float dt) = 0;
    virtual void Close() {}
};


}  // namespace engine
