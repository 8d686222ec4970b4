// Per-frame cost of the animation step and of mixing sound into the file backend.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SoundSynth.h"

using namespace engine;

namespace {
const std::string kRoot = DUSK_SOURCE_ROOT;
}

// 200 animated objects, as a busy chapter could have: doors swinging, ghosts and props looping.
static void BM_AnimationStep200Animators(benchmark::State& state) {
    Engine engine(EngineConfig{kRoot});
    RegisterAnimationTypes(engine.types());
    auto* system = InstallAnimation(engine);
    Scene& scene = engine.NewEmptyScene();
    auto door = AnimatorController::LoadFile(kRoot + "/data/animation/door.yaml");
    auto ghost = AnimatorController::LoadFile(kRoot + "/data/animation/ghost.yaml");
    std::vector<Animator*> doors;
    for (int i = 0; i < 200; ++i) {
        GameObject* o = scene.CreateGameObject(std::string("A").append(std::to_string(i)));
        scene.CreateGameObject("Model", &o->transform());
        auto* a = o->AddComponent<Animator>();
        a->runtimeAnimatorController = i % 2 ? door : ghost;
        if (i % 2) doors.push_back(a);
    }
    engine.StartScene();
    int frame = 0;
    for (auto _ : state) {
        // Keep the doors moving: a door that reaches its end is sent round again.
        if (++frame % 60 == 0)
            for (Animator* a : doors) a->SetTrigger("OpenDoor");
        system->AnimationStep(scene, 1 / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_AnimationStep200Animators);

// One 60 Hz frame of 32 spatial voices mixed to stereo at 44.1 kHz.
static void BM_Mix32Voices(benchmark::State& state) {
    Engine engine(EngineConfig{kRoot});
    RegisterAudioTypes(engine.types());
    auto* system = InstallAudio(engine, AudioBackendKind::File, "/dev/null");
    Scene& scene = engine.NewEmptyScene();
    scene.CreateGameObject("Camera")->AddComponent<AudioListener>();
    // A 12-second drone, as long as the game's tense bed.
    synth::Synth drone("drone", 12.0f);
    synth::Tone(
        drone, 0, 12, [](float) { return 55.0f; }, [](float) { return 1.0f; }, 0.4f, 4);
    auto clip = synth::Finish(drone, 0.5f);
    for (int i = 0; i < 32; ++i) {
        GameObject* o = scene.CreateGameObject(std::string("S").append(std::to_string(i)));
        o->transform().SetPosition(
            {std::sin(static_cast<float>(i)) * 5, 0, std::cos(static_cast<float>(i)) * 5});
        auto* s = o->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = true;
        s->spatialBlend = 1;
        s->pitch = 0.8f + 0.01f * static_cast<float>(i);
    }
    engine.StartScene();
    for (auto* s : scene.FindObjectsOfType<AudioSource>()) s->Play();
    for (auto _ : state) system->LateStep(scene, 1 / 60.0f);
    state.SetItemsProcessed(state.iterations() * 32);
}
BENCHMARK(BM_Mix32Voices);

BENCHMARK_MAIN();
