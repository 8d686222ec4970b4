// Headless frame cost of the test house while the player walks: game logic and physics, no drawing.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/Modules.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PrefsStore.h"

namespace {

void BM_HouseFrameWalking(benchmark::State& state) {
    RegisterModuleTypes();
    engine::PrefsStore prefs;  // in memory: the benchmark leaves no file behind
    engine::EngineConfig config;
    config.dataRoot = DUSK_SOURCE_ROOT;
    engine::Engine engine(config, &prefs);
    InstallModules(engine, ModuleOptions{true, {}});
    engine.LoadSceneFileNow(std::filesystem::path(DUSK_SOURCE_ROOT) / "scenes/test/house.yaml");
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 10; ++i) engine.Frame(dt);
    long frame = 0;
    for (auto _ : state) {
        // Walk forward and back across the hall, two seconds each way.
        const char* key = (frame / 120) % 2 == 0 ? "W" : "S";
        engine.input().BeginFrame();
        engine.input().keys.clear();
        engine.input().PressKey(key);
        engine.Frame(dt);
        ++frame;
    }
    state.counters["frames"] = static_cast<double>(frame);
}
BENCHMARK(BM_HouseFrameWalking)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
