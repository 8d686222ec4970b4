#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/audio/AudioBackend.h"

namespace engine {

namespace {
float g_listenerVolume = 1.0f;
std::atomic<uint64_t> g_nextVoice{1};
}  // namespace

float AudioClip::SampleAt(double seconds) const {
    double pos = seconds * sampleRate;
    if (pos < 0 || samples.empty()) return 0;
    auto i = static_cast<size_t>(pos);
    if (i >= samples.size()) return 0;
    float a = samples[i];
    float b = i + 1 < samples.size() ? samples[i + 1] : 0.0f;
    float f = static_cast<float>(pos - static_cast<double>(i));
    return a + (b - a) * f;
}

// ---- WAV files ----------------------------------------------------------------------------------

namespace {
uint32_t U32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
void Put32(std::ofstream& o, uint32_t v) {
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    o.write(reinterpret_cast<const char*>(b), 4);
}
void Put16(std::ofstream& o, uint16_t v) {
    unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    o.write(reinterpret_cast<const char*>(b), 2);
}
void WriteWavHeader(std::ofstream& o, int rate, int channels, uint32_t dataBytes) {
    o.write("RIFF", 4);
    Put32(o, 36 + dataBytes);
    o.write("WAVEfmt ", 8);
    Put32(o, 16);
    Put16(o, 1);
    Put16(o, static_cast<uint16_t>(channels));
    Put32(o, static_cast<uint32_t>(rate));
    Put32(o, static_cast<uint32_t>(rate * channels * 2));
    Put16(o, static_cast<uint16_t>(channels * 2));
    Put16(o, 16);
    o.write("data", 4);
    Put32(o, dataBytes);
}
int16_t ToPcm(float v) {
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}
}  // namespace

std::shared_ptr<AudioClip> LoadWav(const std::string& file) {
    // A pipe or a device would never end; a sound file is a regular file of a sound's size.
    constexpr std::uintmax_t kMaxBytes = 256u * 1024 * 1024;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) throw std::runtime_error(file + ": not a sound file");
    if (std::filesystem::file_size(file, ec) > kMaxBytes) throw std::runtime_error(file + ": too large for a sound");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file + ": cannot open the sound file");
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto fail = [&](const char* why) { throw std::runtime_error(file + ": " + why); };
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
        fail("not a WAV file");
    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    for (size_t p = 12; p + 8 <= d.size();) {
        uint32_t size = U32(&d[p + 4]);
        const unsigned char* body = &d[p + 8];
        size_t avail = std::min<size_t>(size, d.size() - p - 8);
        if (std::memcmp(&d[p], "fmt ", 4) == 0 && avail >= 16) {
            format = U16(body);
            channels = U16(body + 2);
            rate = U32(body + 4);
            bits = U16(body + 14);
            if (format == 0xFFFE && avail >= 26) format = U16(body + 24);  // extensible: the sub-format
        } else if (std::memcmp(&d[p], "data", 4) == 0) {
            data = body;
            dataSize = avail;
        }
        p += 8 + size + (size & 1);
    }
    if (!data || channels <= 0 || rate == 0) fail("has no sound data");
    if (!((format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
          (format == 3 && bits == 32)))
        fail("uses a sample format other than PCM or 32-bit float");
    const size_t bytes = static_cast<size_t>(bits / 8);
    const size_t frames = dataSize / (bytes * static_cast<size_t>(channels));
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = static_cast<int>(rate);
    clip->samples.reserve(frames);
    for (size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) {
            const unsigned char* s =
                data + (f * static_cast<size_t>(channels) + static_cast<size_t>(c)) * bytes;
            float v = 0;
            if (format == 3) {
                uint32_t u = U32(s);
                std::memcpy(&v, &u, 4);
            } else if (bits == 8) {
                v = (static_cast<float>(s[0]) - 128.0f) / 128.0f;
            } else if (bits == 16) {
                v = static_cast<float>(static_cast<int16_t>(U16(s))) / 32768.0f;
            } else if (bits == 24) {
                int32_t i =
                    static_cast<int32_t>((s[0] << 8) | (s[1] << 16) | (static_cast<uint32_t>(s[2]) << 24)) >>
                    8;
                v = static_cast<float>(i) / 8388608.0f;
            } else {
                v = static_cast<float>(static_cast<int32_t>(U32(s))) / 2147483648.0f;
            }
            sum += v;
        }
        clip->samples.push_back(sum / static_cast<float>(channels));
    }
    return clip;
}

void SaveWav(const AudioClip& clip, const std::string& file) {
    std::ofstream o(file, std::ios::binary);
    if (!o) throw std::runtime_error(file + ": cannot write the sound file");
    WriteWavHeader(o, clip.sampleRate, 1, static_cast<uint32_t>(clip.samples.size() * 2));
    for (float s : clip.samples) Put16(o, static_cast<uint16_t>(ToPcm(s)));
}

// ---- Source and listener ------------------------------------------------------------------------

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip);
    t.Field("loop", &AudioSource::loop);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("mute", &AudioSource::mute);
    t.Field("volume", &AudioSource::volume);
    t.Field("pitch", &AudioSource::pitch);
    t.Field("spatialBlend", &AudioSource::spatialBlend);
    t.Field("minDistance", &AudioSource::minDistance);
    t.Field("maxDistance", &AudioSource::maxDistance);
    t.Op("Play", &AudioSource::Play);
    t.Op("Stop", &AudioSource::Stop);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled() || !clip) return;
    main_ = Voice{clip, 0, 1, loop, true, g_nextVoice++};
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!isActiveAndEnabled() || !oneShot) return;
    oneShots_.push_back(Voice{std::move(oneShot), 0, volumeScale, false, true, g_nextVoice++});
}

void AudioSource::Stop() {
    main_ = Voice{};
    oneShots_.clear();
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    // A source that is switched off, or whose object is, falls silent.
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::AdvanceVoices(float dt) {
    // Negative or zero pitch would never end a clip; such a source is heard as stopped.
    const double step = static_cast<double>(dt) * std::max(pitch, 0.0f);
    auto advance = [&](Voice& v) {  // false once the voice has ended
        if (v.fresh) {
            v.fresh = false;
            return true;
        }
        double len = v.clip->length();
        v.cursor += step;
        if (v.cursor < len) return true;
        if (v.loop && len > 0) {
            v.cursor = std::fmod(v.cursor, len);
            return true;
        }
        return false;
    };
    // The clip follows `loop` as it is now: a source set to loop after Play loops.
    main_.loop = loop;
    if (main_.clip && (pitch <= 0 || !advance(main_))) main_ = Voice{};
    std::erase_if(oneShots_, [&](Voice& v) { return pitch <= 0 || !advance(v); });
}

float AudioListener::volume() {
    return g_listenerVolume;
}
void AudioListener::SetVolume(float v) {
    g_listenerVolume = std::clamp(v, 0.0f, 1.0f);
}

// ---- The system ---------------------------------------------------------------------------------

AudioListener* AudioSystem::ActiveListener(const Scene& scene) {
    const auto& listeners = scene.Live<AudioListener>();
    return listeners.empty() ? nullptr : listeners.front();
}

AudioSystem::Gains AudioSystem::HeardGains(const AudioSource& s, const AudioListener* listener) {
    if (!listener || s.mute) return {};
    float gain = std::max(s.volume, 0.0f) * AudioListener::volume();
    float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    float pan = 0;
    if (blend > 0) {
        Vector3 offset = s.transform().position() - listener->transform().position();
        float d = offset.Magnitude();
        float minD = std::max(s.minDistance, 0.01f);
        float att = minD / std::clamp(d, minD, std::max(s.maxDistance, minD));
        gain *= (1 - blend) + blend * att;
        if (d > 1e-4f) {
            Vector3 local = Quaternion::Inverse(listener->transform().rotation()) * offset;
            pan = blend * local.x / d;
        }
    }
    // Constant power, scaled so that a centred sound plays at its volume on both sides.
    float angle = (pan + 1) * kPi / 4;
    return {gain * std::cos(angle) * std::sqrt(2.0f), gain * std::sin(angle) * std::sqrt(2.0f)};
}

namespace {

class FileBackend : public AudioBackend {
public:
    explicit FileBackend(const std::string& path) : path_(path), out_(path, std::ios::binary) {
        if (!out_) throw std::runtime_error(path + ": cannot write the audio output file");
        WriteWavHeader(out_, AudioSystem::kMixRate, 2, 0);
    }
    ~FileBackend() override { Close(); }

    void Render(const std::vector<VoiceView>& voices, const ListenerView&, float dt) override {
        if (!out_.is_open()) return;
        elapsed_ += dt;
        auto target = static_cast<uint64_t>(std::llround(elapsed_ * AudioSystem::kMixRate));
        size_t frames = target > written_ ? static_cast<size_t>(target - written_) : 0;
        mix_.assign(frames * 2, 0.0f);
        const double frameTime = 1.0 / AudioSystem::kMixRate;
        for (const VoiceView& v : voices) {
            // A voice started this frame sounds from the end of the frame, where its game time begins.
            if (v.fresh || (v.heard.left == 0 && v.heard.right == 0)) continue;
            double len = v.clip->length();
            double cursor = v.cursor;
            for (size_t f = 0; f < frames; ++f) {
                if (cursor >= len) {
                    if (!v.loop || len <= 0) break;
                    cursor = std::fmod(cursor, len);
                }
                float s = v.clip->SampleAt(cursor);
                mix_[2 * f] += s * v.heard.left;
                mix_[2 * f + 1] += s * v.heard.right;
                cursor += frameTime * v.pitch;
            }
        }
        for (float s : mix_) Put16(out_, static_cast<uint16_t>(ToPcm(s)));
        written_ += frames;
    }

    void Close() override {
        if (!out_.is_open()) return;
        out_.seekp(0);
        WriteWavHeader(out_, AudioSystem::kMixRate, 2, static_cast<uint32_t>(written_ * 4));
        out_.close();
    }

private:
    std::string path_;
    std::ofstream out_;
    double elapsed_ = 0;
    uint64_t written_ = 0;
    std::vector<float> mix_;
};

}  // namespace

AudioSystem::AudioSystem(AudioBackendKind requested, const std::string& outFile)
    : kind_(AudioBackendKind::Null) {
    if (requested == AudioBackendKind::File) {
        out_ = std::make_unique<FileBackend>(outFile);
        kind_ = AudioBackendKind::File;
    }
}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> device)
    : kind_(device ? AudioBackendKind::OpenAL : AudioBackendKind::Null), out_(std::move(device)) {}

AudioSystem::~AudioSystem() {
    Close();
}

void AudioSystem::Close() {
    if (out_) out_->Close();
}

void AudioSystem::LateStep(Scene& scene, float dt) {
    const AudioListener* listener = ActiveListener(scene);
    std::vector<VoiceView> views;
    std::vector<AudioSource*> sources;
    // Sources that are switched off have stopped already (OnDisable), so the live ones are all.
    for (AudioSource* s : scene.Live<AudioSource>()) {
        if (!s->isPlaying()) continue;
        sources.push_back(s);
        if (!out_) continue;
        Gains heard = HeardGains(*s, listener);
        auto add = [&](const AudioSource::Voice& v) {
            Gains g{heard.left * v.volumeScale, heard.right * v.volumeScale};
            views.push_back(VoiceView{v.id, v.clip, v.cursor, s->pitch, v.loop, v.fresh,
                                      s->spatialBlend >= 0.5f, s->mute ? 0.0f : s->volume * v.volumeScale, g,
                                      s->transform().position(), s->minDistance, s->maxDistance});
        };
        if (s->mainVoice().clip) {
            AudioSource::Voice v = s->mainVoice();
            v.loop = s->loop;
            add(v);
        }
        for (const auto& v : s->oneShots()) add(v);
    }
    if (out_) {
        ListenerView lv;
        if (listener) {
            lv.present = true;
            lv.position = listener->transform().position();
            lv.rotation = listener->transform().rotation();
        }
        lv.volume = AudioListener::volume();
        out_->Render(views, lv, dt);
    }
    for (AudioSource* s : sources) s->AdvanceVoices(dt);
}

void AudioSystem::OnSceneUnloading(Scene&) {
    // The scene's sources go with it; the backend drops their voices at the next frame.
    if (out_) out_->Render({}, ListenerView{}, 0);
}

// ---- Registration -------------------------------------------------------------------------------

void RegisterAudioTypes(TypeRegistry& registry) {
    registry.Register<AudioSource>("AudioSource");
    registry.Register<AudioListener>("AudioListener");
    registry.RegisterAssetKind(AudioClip::kAssetKind, [](const std::string& name) -> std::shared_ptr<Asset> {
        // Anything else is a WAV file under the data root.
        Engine* e = Engine::Current();
        std::filesystem::path file = (e ? e->dataRoot() : std::filesystem::path()) / name;
        std::error_code ec;  // a name too long for a path is no sound either
        if (file.extension() != ".wav" || !std::filesystem::exists(file, ec))
            throw ValueError("no sound '" + name +
                             "': neither a sound of the game nor a .wav file under the data folder");
        try {
            return LoadWav(file.string());
        } catch (const std::runtime_error& err) {
            throw ValueError(err.what());
        }
    });
}

AudioSystem* InstallAudio(Engine& engine, AudioBackendKind requested, const std::string& outFile) {
    if (auto* s = engine.GetSystem<AudioSystem>()) return s;
    return engine.AddSystem(std::make_unique<AudioSystem>(requested, outFile));
}

AudioSystem* InstallAudio(Engine& engine, std::unique_ptr<AudioBackend> device) {
    if (auto* s = engine.GetSystem<AudioSystem>()) return s;
    return engine.AddSystem(std::make_unique<AudioSystem>(std::move(device)));
}

}  // namespace engine
