/*
 * Checks the audio system by running engine frames with chosen time steps and asking the source
 * what still plays. The fixture builds a scene with one listener and one source, and most tests
 * set up that source, call Play and count game time until it falls silent. The gain tests ask for
 * the left and right loudness without rendering a sound. The file-backend tests destroy the engine
 * first, because that completes the WAV file, and then measure its samples. The last test needs no
 * engine and only writes and reads WAV files.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "backends/openal/SoundDevice.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/SceneLoader.h"

using namespace engine;

namespace {

const std::string kRoot = DUSK_SOURCE_ROOT;

// A steady tone: easy to find in a mix.
std::shared_ptr<AudioClip> Tone(float seconds, float freq = 440, int rate = 22050) {
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = rate;
    // The cast drops a part sample: 0.01 s at 22050 Hz is 220.5 and gives 220 samples, so a clip
    // can be up to one sample shorter than asked. The checks on timing allow 1e-4 s, which covers
    // this.
    c->samples.resize(static_cast<size_t>(seconds * static_cast<float>(rate)));
    for (size_t i = 0; i < c->samples.size(); ++i)
        c->samples[i] = 0.5f * std::sin(2 * kPi * freq * static_cast<float>(i) / static_cast<float>(rate));
    return c;
}

class AudioTest : public ::testing::Test {
protected:
    // The listener volume is static and outlives the engine, so a test that fails while it is 0
    // would mute the next one. It is put back both before and after each test.
    void SetUp() override {
        AudioListener::SetVolume(1);
    }
    void TearDown() override { AudioListener::SetVolume(1); }

    // Replaces the engine and points every raw pointer of the fixture into the new scene, so a
    // test can call it once per case. Pointers saved from the scene before must not be used after
    // that.
    void Build(AudioBackendKind kind = AudioBackendKind::Null, const std::string& out = {}) {
        engine = std::make_unique<Engine>(EngineConfig{kRoot});
        RegisterAudioTypes(engine->types());
        RegisterAudioTypes(engine->types());  // twice is harmless
        // The OpenAL path takes a device opened here and has no use for the output path; the other
        // kinds are made by InstallAudio from the kind and path.
        system = kind == AudioBackendKind::OpenAL ? InstallAudio(*engine, OpenSoundDevice()) : InstallAudio(*engine, kind, out);
        scene = &engine->NewEmptyScene();
        camera = scene->CreateGameObject("Camera");
        listener = camera->AddComponent<AudioListener>();
        speaker = scene->CreateGameObject("Speaker");
        source = speaker->AddComponent<AudioSource>();
        engine->StartScene();
    }
    // Runs frames until the source falls silent; returns the game time it played for. Play called
    // between frames counts from the next frame, as a call from that frame's Update would.
    double PlayedFor(float dt, double limit = 10) {
        // With a 0.1 s step and a call at time 0, start is 0.1. A 0.5 s clip then ends at 0.6 and
        // the result is 0.5. A source that is already silent gives -dt, since no frame runs. The
        // limit stops the loop for a source that never ends.
        double start = engine->time() + dt;
        while (source->isPlaying() && engine->time() - start < limit) engine->Frame(dt);
        return engine->time() - start;
    }

    // The pointers below are taken from this engine, so they are stale once a test resets it.
    std::unique_ptr<Engine> engine;
    AudioSystem* system = nullptr;
    Scene* scene = nullptr;
    GameObject* camera = nullptr;
    AudioListener* listener = nullptr;
    GameObject* speaker = nullptr;
    AudioSource* source = nullptr;
};

}  // namespace

TEST_F(AudioTest, NullBackendPlaysForTheClipLengthOverPitchInGameTime) {
    struct Case {
        float length, pitch, dt;
    };
    // The cases mix steps that land exactly on the end, such as 0.3 s in steps of 0.1, with a clip
    // shorter than one frame.
    const Case cases[] = {{1.0f, 1, 1 / 60.0f}, {1.0f, 2, 1 / 60.0f},     {1.0f, 0.5f, 1 / 60.0f},
                          {0.3f, 1, 0.1f},      {2.5f, 1.25f, 1 / 30.0f}, {0.01f, 1, 1 / 60.0f}};
    for (const Case& c : cases) {
        // A new engine for each case, so that no voice or setting of the last case carries over.
        Build();
        EXPECT_EQ(system->backend(), AudioBackendKind::Null);
        source->clip = Tone(c.length);
        source->pitch = c.pitch;
        source->Play();
        EXPECT_TRUE(source->isPlaying());
        double played = PlayedFor(c.dt);
        // Pitch 2 halves the time and 0.5 doubles it; 2.5 s at pitch 1.25 lasts 2 s. The 0.01 s
        // clip at 60 frames a second is silent after one step, 0.0167 s: that is past its end,
        // while the frame before, at 0, was not.
        double expected = c.length / c.pitch;
        // Stops in the first frame at or past its end: never early, never a frame late.
        EXPECT_GE(played + 1e-4, expected) << c.length << "/" << c.pitch;
        EXPECT_LT(played - c.dt, expected + 1e-4) << c.length << "/" << c.pitch;
    }
}

TEST_F(AudioTest, LoopsOneShotsAndStop) {
    Build();
    source->clip = Tone(0.5f);
    source->loop = true;
    source->Play();
    // Two seconds of frames take the 0.5 s clip through several laps, and time() must stay a
    // position inside the clip, not a running total.
    for (int i = 0; i < 120; ++i) engine->Frame(1 / 60.0f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(source->time(), 0.5f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());

    // One-shots play beside the clip, ignore loop, and keep the source playing until the last ends.
    source->PlayOneShot(Tone(0.4f));
    engine->Frame(0.2f);
    source->PlayOneShot(Tone(0.4f));
    // Stop emptied the main voice, and one-shots are kept in their own list, so isPlaying has to
    // look at both.
    EXPECT_FALSE(source->mainVoice().clip);
    EXPECT_EQ(source->oneShots().size(), 2u);
    // Time is measured from the second one-shot's first frame, so the result is its whole length.
    // The first began earlier and ends sooner, which must not stop the source.
    double played = PlayedFor(0.1f);
    EXPECT_NEAR(played, 0.4, 1e-4);  // the second one, started 0.2 s later
    source->PlayOneShot(Tone(0.4f));
    source->PlayOneShot(Tone(0.4f));
    // Stop ends the one-shots too, not just the main voice.
    source->Stop();
    EXPECT_FALSE(source->isPlaying());

    // Loop is read while playing: set after Play it loops, cleared it ends at the end of the lap.
    source->loop = false;
    source->Play();
    source->loop = true;
    for (int i = 0; i < 12; ++i) engine->Frame(0.1f);
    EXPECT_TRUE(source->isPlaying());
    // The first of the 12 frames stands at position 0, so eleven steps of 0.1 make 1.1 s. Taking
    // off two whole clips of 0.5 s leaves 0.1.
    EXPECT_NEAR(source->time(), 0.1f, 1e-4f);  // 1.1 s in: the second lap
    source->loop = false;
    int frames = 0;
    // The cap on frames makes a source that goes on looping fail the count below instead of
    // hanging the test.
    while (source->isPlaying() && frames < 100) {
        engine->Frame(0.1f);
        ++frames;
    }
    EXPECT_EQ(frames, 4);  // 0.1 -> 0.5 s of the clip

    // Play restarts the clip.
    source->Play();
    for (int i = 0; i < 3; ++i) engine->Frame(0.1f);
    // The clip is 0.2 s in at this point. The full 0.5 s measured next shows that Play went back
    // to the beginning instead of carrying on.
    source->Play();
    EXPECT_NEAR(PlayedFor(0.1f), 0.5, 1e-4);
}

TEST_F(AudioTest, SwitchedOffSourcesAreSilent) {
    Build();
    source->clip = Tone(1.0f);
    source->enabled = false;
    // Neither call may start a voice on a disabled source; no frame is run before the check.
    source->Play();
    source->PlayOneShot(Tone(1.0f));
    EXPECT_FALSE(source->isPlaying());
    source->enabled = true;
    source->Play();
    engine->Frame(0.1f);
    source->enabled = false;
    // Switching off is checked after a frame, so the test asks only that playback has ended by
    // then, not at the very moment the flag changes.
    engine->Frame(0.1f);
    EXPECT_FALSE(source->isPlaying());
    source->enabled = true;
    source->Play();
    // Here the component stays enabled and its object is switched off, which has to silence it as
    // well.
    speaker->SetActive(false);
    engine->Frame(0.1f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, PlayOnAwakeAndSceneFilesNameTheBankSounds) {
    // Build is not used here because the bank has to be added to the engine's types and the
    // sources come from scene text. The fixture's scene and source pointers stay null in this
    // test.
    engine = std::make_unique<Engine>(EngineConfig{kRoot});
    // Sounds a game keeps in a bank: scene files name them like any other clip.
    auto bank = std::make_shared<SoundBank>();
    // The recipe ignores the name it is given and Tone sets none, so the clip name checked below
    // must have been filled in on the way from the bank to the source.
    for (const char* name : {"test_knock", "test_hum"})
        bank->Register(name, [](const std::string&) { return Tone(0.5f); });
    AddSoundBank(engine->types(), "test", bank);
    RegisterAudioTypes(engine->types());
    InstallAudio(*engine);
    Scene& s = engine->NewEmptyScene();
    LoadSceneText(s, R"(
objects:
  - name: Door
    components:
      - AudioSource: {clip: test_knock, volume: 0.8, spatialBlend: 1}
  - name: Hum
    components:
      - AudioSource: {clip: test_hum, loop: true, playOnAwake: true}
)",
                  "inline", kRoot, engine->types());
    // Starting the scene is what sets playOnAwake off: the hum already plays with no frame run.
    // The door leaves the flag out and stays silent, so the default is off.
    engine->StartScene();
    auto* door = s.Find("Door")->GetComponent<AudioSource>();
    auto* hum = s.Find("Hum")->GetComponent<AudioSource>();
    ASSERT_TRUE(door->clip);
    EXPECT_EQ(door->clip->name, "test_knock");
    EXPECT_FLOAT_EQ(door->volume, 0.8f);
    EXPECT_FALSE(door->isPlaying());
    EXPECT_TRUE(hum->isPlaying());
    // An unknown sound must fail while the scene loads, not leave a source with an empty clip that
    // is noticed only when it stays silent.
    Scene& bad = engine->NewEmptyScene();
    EXPECT_THROW(
        LoadSceneText(bad,
                      "objects:\n  - name: X\n    components:\n      - AudioSource: {clip: no_such_sound}\n",
                      "inline", kRoot, engine->types()),
        LoadError);
}

TEST_F(AudioTest, SceneFilesLoadWavFilesUnderTheDataFolder) {
    namespace fs = std::filesystem;
    // The process id keeps test runs that share the temporary folder from deleting each other's
    // files.
    fs::path root = fs::temp_directory_path() / ("dusk_data_" + std::to_string(::getpid()));
    fs::create_directories(root / "sounds");
    SaveWav(*Tone(0.25f), (root / "sounds" / "beep.wav").string());
    // The temporary folder serves as data root, both here and in the loader call, and the clip
    // path in the scene text is relative to it.
    engine = std::make_unique<Engine>(EngineConfig{root});
    RegisterAudioTypes(engine->types());
    Scene& s = engine->NewEmptyScene();
    LoadSceneText(s, "objects:\n  - name: B\n    components:\n      - AudioSource: {clip: sounds/beep.wav}\n",
                  "inline", root, engine->types());
    auto* src = s.Find("B")->GetComponent<AudioSource>();
    ASSERT_TRUE(src->clip);
    EXPECT_NEAR(src->clip->length(), 0.25f, 1e-4f);
    // Neither name exists on disk, and both must surface as LoadError, the error of the scene
    // loader.
    for (const char* bad : {"sounds/missing.wav", "sounds/beep.mp3"}) {
        Scene& other = engine->NewEmptyScene();
        EXPECT_THROW(LoadSceneText(
                         other,
                         std::string("objects:\n  - name: B\n    components:\n      - AudioSource: {clip: ") +
                             bad + "}\n",
                         "inline", root, engine->types()),
                     LoadError)
            << bad;
    }
    engine.reset();
    fs::remove_all(root);
}

TEST_F(AudioTest, TheEnabledListenerHearsAndTheGlobalVolumeScales) {
    Build();
    GameObject* other = scene->CreateGameObject("OtherCamera");
    auto* far = other->AddComponent<AudioListener>();
    other->transform().SetPosition({0, 0, 30});
    camera->transform().SetPosition({0, 0, 0});
    speaker->transform().SetPosition({2, 0, 0});  // to the first camera's right
    source->spatialBlend = 1;
    source->minDistance = 1;

    // Cameras switch with their listeners: exactly one is enabled at a time.
    far->enabled = false;
    // ActiveListener searches the scene, so the answer follows the enabled flags with no frame in
    // between.
    EXPECT_EQ(AudioSystem::ActiveListener(*scene), listener);
    auto nearGains = AudioSystem::HeardGains(*source, AudioSystem::ActiveListener(*scene));
    EXPECT_GT(nearGains.right, nearGains.left);  // heard from the right
    // At distance 2 with a minDistance of 1 the gain is 1/2. The check is on power, 2 * 0.5 * 0.5
    // = 0.5 over both channels, so it holds the loudness without fixing how it is split between
    // left and right.
    EXPECT_NEAR(nearGains.left * nearGains.left + nearGains.right * nearGains.right, 2 * 0.5f * 0.5f, 1e-3f);

    listener->enabled = false;
    far->enabled = true;
    EXPECT_EQ(AudioSystem::ActiveListener(*scene), far);
    auto farGains = AudioSystem::HeardGains(*source, far);
    // The other listener is about 30 units away, so each side is near 1/30 and the sum stays below
    // 0.07. The near sum is at least 0.7, a fifth of which is 0.14.
    EXPECT_LT(farGains.left + farGains.right, 0.2f * (nearGains.left + nearGains.right));

    // An enabled listener on an inactive object does not count, and the first one is still
    // disabled. A null listener is valid input to HeardGains and means silence.
    far->gameObject().SetActive(false);
    EXPECT_EQ(AudioSystem::ActiveListener(*scene), nullptr);
    auto none = AudioSystem::HeardGains(*source, nullptr);
    EXPECT_EQ(none.left + none.right, 0.0f);

    // A flat source is the same for any listener, and the global volume scales everything heard.
    source->spatialBlend = 0;
    listener->enabled = true;
    auto flat = AudioSystem::HeardGains(*source, listener);
    EXPECT_NEAR(flat.left, 1.0f, 1e-4f);
    EXPECT_NEAR(flat.right, 1.0f, 1e-4f);
    for (float v : {0.0f, 0.25f, 1.0f}) {
        AudioListener::SetVolume(v);
        auto g = AudioSystem::HeardGains(*source, listener);
        EXPECT_NEAR(g.left, v, 1e-4f);
        EXPECT_NEAR(g.right, v, 1e-4f);
    }
    // Values above 1 are clamped when set, so reading back gives 1 and not 3.
    AudioListener::SetVolume(3);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    // A muted listener volume does not stop playback: logic polling isPlaying runs on.
    AudioListener::SetVolume(0);
    source->clip = Tone(0.5f);
    source->Play();
    EXPECT_NEAR(PlayedFor(0.1f), 0.5, 1e-4);
}

namespace {

// Loudness of a WAV file in 10 ms windows.
std::vector<float> Windows(const std::string& file, int& rate) {
    auto clip = LoadWav(file);
    rate = clip->sampleRate;
    std::vector<float> out;
    // Window i begins at i / 100 seconds, which the file test relies on. That is exact when the
    // rate is a multiple of 100. Samples left over at the end that don't fill a window are
    // dropped.
    size_t w = static_cast<size_t>(rate / 100);
    for (size_t i = 0; i + w <= clip->samples.size(); i += w) {
        double sum = 0;
        for (size_t j = i; j < i + w; ++j) sum += clip->samples[j] * clip->samples[j];
        // The root mean square, so a sine of amplitude 0.5 reads about 0.354 wherever the window
        // falls in its cycle.
        out.push_back(static_cast<float>(std::sqrt(sum / static_cast<double>(w))));
    }
    return out;
}

}  // namespace

TEST_F(AudioTest, FileBackendWritesSoundExactlyWhereItPlayed) {
    struct Case {
        float pitch;
        float listenerVolume;
        bool loud;
    };
    const Case cases[] = {{1, 1, true}, {2, 1, true}, {1, 0, false}};
    for (const Case& c : cases) {
        std::string out =
            (std::filesystem::temp_directory_path() / ("dusk_audio_" + std::to_string(::getpid()) + ".wav"))
                .string();
        Build(AudioBackendKind::File, out);
        ASSERT_EQ(system->backend(), AudioBackendKind::File);
        AudioListener::SetVolume(c.listenerVolume);
        source->clip = Tone(0.5f);
        source->pitch = c.pitch;
        const float dt = 1 / 60.0f;
        // One second of silence goes in first, so the test also catches sound that is written too
        // early.
        for (int i = 0; i < 60; ++i) engine->Frame(dt);
        source->Play();
        // Play takes effect with the next frame, here at about 1.017 s. The sound then ends at
        // 1.517 s for pitch 1 and at 1.267 s for pitch 2.
        double start = engine->time() + dt;
        for (int i = 0; i < 120; ++i) engine->Frame(dt);
        // Has to be read before the engine is destroyed on the next line.
        double total = engine->time();
        engine.reset();  // finishes the file

        int rate = 0;
        std::vector<float> loud = Windows(out, rate);
        EXPECT_EQ(rate, AudioSystem::kMixRate);
        EXPECT_NEAR(static_cast<double>(loud.size()) / 100.0, total, 0.02);
        double end = start + 0.5 / c.pitch;
        for (size_t i = 0; i < loud.size(); ++i) {
            double t0 = static_cast<double>(i) / 100, t1 = t0 + 0.01;
            // A window that straddles the start or the end is neither outside nor inside and is
            // not checked. With a start of 1.017, window 100 must be silent, window 101 is skipped
            // and window 102 must be loud.
            bool outside = t1 <= start - 0.001 || t0 >= end + 0.001;
            bool inside = t0 >= start && t1 <= end;
            // With the listener volume at 0 every window has to be silent, the straddling ones
            // included, though the file keeps its full length.
            if (outside || !c.loud) {
                EXPECT_EQ(loud[i], 0.0f) << "silence expected at " << t0 << " (pitch " << c.pitch << ")";
            } else if (inside) {
                EXPECT_GT(loud[i], 0.3f) << "sound expected at " << t0 << " (pitch " << c.pitch << ")";
            }
        }
        std::filesystem::remove(out);
    }
}

TEST_F(AudioTest, FileBackendPlacesSpatialSoundsAndFollowsTheListener) {
    std::string out =
        (std::filesystem::temp_directory_path() / ("dusk_pan_" + std::to_string(::getpid()) + ".wav"))
            .string();
    Build(AudioBackendKind::File, out);
    speaker->transform().SetPosition({-3, 0, 0});  // left of the camera
    source->spatialBlend = 1;
    source->clip = Tone(2.0f);
    source->Play();
    for (int i = 0; i < 30; ++i) engine->Frame(1 / 60.0f);
    camera->transform().SetRotation(Quaternion::Euler(0, 180, 0));  // turn round: now on the right
    for (int i = 0; i < 30; ++i) engine->Frame(1 / 60.0f);
    // The file is complete only once the engine is gone, so this has to come before the read.
    engine.reset();

    // Read the two channels directly.
    std::ifstream in(out, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 44u);
    // Sums the squared samples of one channel, 0 for left and 1 for right, over a span in seconds.
    // The samples follow a 44-byte header as 16-bit pairs, so frame f starts at byte 44 + 4 * f
    // and its right sample 2 bytes later.
    auto channelPower = [&](double from, double to, int ch) {
        size_t a = static_cast<size_t>(from * AudioSystem::kMixRate),
               b = static_cast<size_t>(to * AudioSystem::kMixRate);
        double sum = 0;
        for (size_t f = a; f < b; ++f) {
            int16_t v;
            std::memcpy(&v, &bytes[44 + f * 4 + static_cast<size_t>(ch) * 2], 2);
            sum += static_cast<double>(v) * v;
        }
        return sum;
    };
    // The spans keep clear of the start, of the turn at 0.5 s and of the end of the file. Four
    // times the power is twice the amplitude.
    EXPECT_GT(channelPower(0.1, 0.45, 0), 4 * channelPower(0.1, 0.45, 1));  // left louder
    EXPECT_GT(channelPower(0.6, 0.95, 1), 4 * channelPower(0.6, 0.95, 0));  // then right louder
    std::filesystem::remove(out);
}

TEST_F(AudioTest, OpenAlBackendKeepsTheSameTiming) {
    // OpenAL Soft's own null output stands in for a sound card, so the OpenAL path runs here; the
    // game-time model decides what plays, whatever renders it.
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    // The environment variable must be in place before this opens the device, or OpenAL Soft would
    // look for real sound hardware.
    Build(AudioBackendKind::OpenAL);
    EXPECT_EQ(system->backend(), AudioBackendKind::OpenAL);
    source->clip = Tone(0.5f);
    source->spatialBlend = 1;
    source->Play();
    source->PlayOneShot(Tone(0.2f));
    // The 0.2 s one-shot ends first, so the clip's 0.5 s decides the result.
    EXPECT_NEAR(PlayedFor(0.05f), 0.5, 1e-4);
    source->loop = true;
    source->Play();
    for (int i = 0; i < 20; ++i) engine->Frame(0.05f);
    EXPECT_TRUE(source->isPlaying());
    engine.reset();
}

TEST(WavTest, RoundTripsAndReportsBadFiles) {
    AudioClip clip;
    clip.sampleRate = 8000;
    for (int i = 0; i < 800; ++i) clip.samples.push_back(std::sin(static_cast<float>(i) * 0.1f) * 0.9f);
    std::string file =
        (std::filesystem::temp_directory_path() / ("dusk_rt_" + std::to_string(::getpid()) + ".wav"))
            .string();
    SaveWav(clip, file);
    auto back = LoadWav(file);
    ASSERT_EQ(back->samples.size(), clip.samples.size());
    EXPECT_EQ(back->sampleRate, 8000);
    EXPECT_NEAR(back->length(), 0.1f, 1e-6f);
    // Samples are stored in 16 bits, and 1/16000 is about two steps of that scale.
    for (size_t i = 0; i < clip.samples.size(); ++i)
        EXPECT_NEAR(back->samples[i], clip.samples[i], 1.0f / 16000);

    // The file has the outer RIFF and WAVE tags but no usable chunk after them, so the reader gets
    // past the first check and must still refuse it.
    std::ofstream(file, std::ios::binary) << "RIFF....WAVEjunk";
    try {
        LoadWav(file);
        ADD_FAILURE() << "accepted a file without sound data";
    } catch (const std::runtime_error& e) {
        // The message has to name the file, which is why this catches the error itself instead of
        // using EXPECT_THROW.
        EXPECT_NE(std::string(e.what()).find(file), std::string::npos);
    }
    std::filesystem::remove(file);
    EXPECT_THROW(LoadWav(file), std::runtime_error);
}
