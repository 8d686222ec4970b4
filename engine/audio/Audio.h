#pragma once
// Sound: clips, sources on objects, the listener on the camera, and the system that plays them.
//
// Playback is kept in game time by the engine whatever the backend: a source plays for its clip's
// length divided by its pitch, measured with the game clock from the frame Play was called in. The
// backend only renders what that model says is playing:
//   null     nothing (headless, tests, and whenever no audio device can be opened)
//   OpenAL   the sound device (backends/openal: OpenAL Soft with HRTF requested), in a window
//   file     mixes what the active listener hears into a 16-bit stereo WAV file

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

namespace engine {

class AudioClip : public Asset {
public:
    static constexpr const char* kAssetKind = "AudioClip";

    int sampleRate = 22050;
    std::vector<float> samples;  // mono, -1..1

    float length() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
    }
    // Linear interpolation between samples; 0 outside the clip.
    float SampleAt(double seconds) const;
};

// Reads a PCM WAV file (8/16/24/32-bit integer or 32-bit float, any channel count, mixed to mono).
// Throws std::runtime_error naming the file.
std::shared_ptr<AudioClip> LoadWav(const std::string& file);
// Writes a mono 16-bit WAV file.
void SaveWav(const AudioClip& clip, const std::string& file);

class AudioSource : public Component {
public:
    static void Describe(TypeBuilder<AudioSource>& t);

    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    float volume = 1;
    float pitch = 1;
    float spatialBlend = 0;  // 0 flat, 1 placed at the object
    float minDistance = 1;   // full volume within this distance
    float maxDistance = 40;  // no quieter beyond this distance

    // Restarts the clip from its beginning. Does nothing when the source is disabled or inactive.
    void Play();
    // Plays a clip once beside whatever the source already plays; it ignores `loop`.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
    // Stops the clip and every one-shot.
    void Stop();
    // True while the clip or a one-shot still plays.
    bool isPlaying() const { return main_.clip || !oneShots_.empty(); }
    // Seconds into the clip being played; 0 when stopped.
    float time() const { return main_.clip ? static_cast<float>(main_.cursor) : 0.0f; }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    struct Voice {
        std::shared_ptr<AudioClip> clip;  // null: silent slot
        double cursor = 0;                // seconds into the clip
        float volumeScale = 1;
        bool loop = false;
        bool fresh = true;  // started this frame: it sounds from the end of this frame on
        uint64_t id = 0;
    };
    const Voice& mainVoice() const { return main_; }
    const std::vector<Voice>& oneShots() const { return oneShots_; }
    // Moves every voice on by dt of game time; called by the AudioSystem once a frame.
    void AdvanceVoices(float dt);

private:
    Voice main_;
    std::vector<Voice> oneShots_;
};

class AudioListener : public Component {
public:
    // Global volume of everything heard, 0..1.
    static float volume();
    static void SetVolume(float v);
};

enum class AudioBackendKind { Null, OpenAL, File };

class AudioBackend;

class AudioSystem : public EngineSystem {
public:
    // Null or File (which needs a path); the sound device comes through the other constructor.
    explicit AudioSystem(AudioBackendKind requested = AudioBackendKind::Null,
                         const std::string& outFile = {});
    // Plays through `device` (the OpenAL kind); null: the null backend.
    explicit AudioSystem(std::unique_ptr<AudioBackend> device);
    ~AudioSystem() override;

    AudioBackendKind backend() const { return kind_; }
    static constexpr int kMixRate = 44100;

    // The first enabled listener on an active object: the camera that shows the picture also hears.
    static AudioListener* ActiveListener(const Scene& scene);
    // The left and right gains a source is heard with right now (0 without a listener).
    struct Gains {
        float left = 0, right = 0;
    };
    static Gains HeardGains(const AudioSource& source, const AudioListener* listener);

    void LateStep(Scene& scene, float dt) override;
    void OnSceneUnloading(Scene& scene) override;
    // Finishes the output file (also done on destruction).
    void Close();

private:
    AudioBackendKind kind_;
    std::unique_ptr<AudioBackend> out_;
};

void RegisterAudioTypes(TypeRegistry& registry);
// Adds the AudioSystem (once). Returns it; backend() tells which backend it got.
AudioSystem* InstallAudio(Engine& engine, AudioBackendKind requested = AudioBackendKind::Null,
                          const std::string& outFile = {});
AudioSystem* InstallAudio(Engine& engine, std::unique_ptr<AudioBackend> device);

}  // namespace engine
