// OpenAL Soft output. The engine decides what plays and for how long (game time); this backend
// keeps one OpenAL source per playing voice and one buffer per clip, and follows the listener.

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "backends/openal/SoundDevice.h"

namespace engine {

namespace {

// ALSA's error handler has this shape; ours drops what it is told.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card, OpenAL Soft and the ALSA library it loads each print their failures to
// stderr. OpenAL Soft reads its log level when it first starts; ALSA takes an error handler. ALSA
// is loaded here first so that OpenAL Soft finds the same copy, with the handler set. A player who
// sets ALSOFT_LOGLEVEL still gets what they asked for.
void QuietDeviceLibraries() {
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);
    static void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsa);
}

// Our space is left-handed (z forward); OpenAL's is right-handed (-z forward).
void ToAl(Vector3 v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

class OpenAlBackend : public AudioBackend {
public:
    bool Open() {
        device_ = alcOpenDevice(nullptr);
        if (!device_) return false;
        // Direction matters in this game: ask for HRTF; OpenAL Soft falls back to panning without it.
        ALCint attrs[] = {ALC_HRTF_SOFT, ALC_TRUE, 0};
        context_ = alcCreateContext(device_, attrs);
        if (!context_ || !alcMakeContextCurrent(context_)) return false;
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        return true;
    }
    ~OpenAlBackend() override { Close(); }

    void Close() override {
        if (!context_) {
            if (device_) alcCloseDevice(device_);
            device_ = nullptr;
            return;
        }
        for (auto& [id, src] : sources_) alDeleteSources(1, &src);
        sources_.clear();
        for (auto& [clip, buf] : buffers_) alDeleteBuffers(1, &buf.buffer);
        buffers_.clear();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
        context_ = nullptr;
        device_ = nullptr;
    }

    void Render(const std::vector<VoiceView>& voices, const ListenerView& listener, float) override {
        if (!context_) return;
        ALfloat pos[3];
        ToAl(listener.position, pos);
        alListenerfv(AL_POSITION, pos);
        ALfloat orient[6];
        ToAl(listener.rotation * Vector3::forward(), orient);
        ToAl(listener.rotation * Vector3::up(), orient + 3);
        alListenerfv(AL_ORIENTATION, orient);
        alListenerf(AL_GAIN, listener.present ? listener.volume : 0.0f);

        std::set<uint64_t> seen;
        for (const VoiceView& v : voices) {
            seen.insert(v.id);
            auto it = sources_.find(v.id);
            if (it == sources_.end()) {
                ALuint src = 0;
                alGenSources(1, &src);
                if (alGetError() != AL_NO_ERROR) continue;
                alSourcei(src, AL_BUFFER, static_cast<ALint>(BufferFor(v.clip)));
                alSourcei(src, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
                alSourcef(src, AL_SEC_OFFSET, static_cast<ALfloat>(v.cursor));
                it = sources_.emplace(v.id, src).first;
                Update(src, v);
                alSourcePlay(src);
            } else {
                Update(it->second, v);
            }
        }
        // Voices that ended, were stopped or went with their scene.
        for (auto it = sources_.begin(); it != sources_.end();) {
            if (seen.count(it->first)) {
                ++it;
                continue;
            }
            alSourceStop(it->second);
            alDeleteSources(1, &it->second);
            it = sources_.erase(it);
        }
        DropUnusedBuffers();
    }

private:
    void Update(ALuint src, const VoiceView& v) {
        alSourcef(src, AL_GAIN, v.gain);
        alSourcef(src, AL_PITCH, std::max(v.pitch, 0.01f));
        alSourcei(src, AL_SOURCE_RELATIVE, v.spatial ? AL_FALSE : AL_TRUE);
        ALfloat p[3] = {0, 0, 0};
        if (v.spatial) ToAl(v.position, p);
        alSourcefv(src, AL_POSITION, p);
        alSourcef(src, AL_REFERENCE_DISTANCE, v.minDistance);
        alSourcef(src, AL_MAX_DISTANCE, v.maxDistance);
    }

    ALuint BufferFor(const std::shared_ptr<AudioClip>& ref) {
        const AudioClip& clip = *ref;
        auto it = buffers_.find(&clip);
        if (it != buffers_.end()) {
            if (!it->second.owner.expired()) return it->second.buffer;
            alDeleteBuffers(1, &it->second.buffer);  // a new clip at a freed clip's address
        }
        std::vector<int16_t> pcm(clip.samples.size());
        for (size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = static_cast<int16_t>(std::lround(std::clamp(clip.samples[i], -1.0f, 1.0f) * 32767.0f));
        ALuint buf = 0;
        alGenBuffers(1, &buf);
        alBufferData(buf, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * 2),
                     clip.sampleRate);
        buffers_[&clip] = {buf, ref};
        return buf;
    }

    void DropUnusedBuffers() {
        // A buffer goes with its clip; a clip that still plays is kept alive by its voice.
        for (auto it = buffers_.begin(); it != buffers_.end();) {
            if (!it->second.owner.expired()) {
                ++it;
                continue;
            }
            alDeleteBuffers(1, &it->second.buffer);
            it = buffers_.erase(it);
        }
    }

    struct Buffer {
        ALuint buffer;
        std::weak_ptr<AudioClip> owner;
    };
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::map<uint64_t, ALuint> sources_;
    std::map<const AudioClip*, Buffer> buffers_;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenSoundDevice() {
    QuietDeviceLibraries();
    auto b = std::make_unique<OpenAlBackend>();
    if (!b->Open()) return nullptr;
    return b;
}

}  // namespace engine
