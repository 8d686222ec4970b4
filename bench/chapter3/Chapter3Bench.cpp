// Chapter 3 headless: loading the hospital up to its first frame, and a frame of it while the player
// walks there, with every module and the game's components running and nothing drawn. The chase
// itself is bench_game's BM_ChaseFrame (--chase-scene=scenes/chapter3.yaml); bench/chapter3/run.sh
// runs it beside these and the window figures.
//
//   bench_chapter3 [benchmark flags]
//
// BM_Chapter3Load          the chapter loaded (hospital plan, furniture, navigation mesh, the house's
//                          outside for the last shot, sounds) and its first frame, assets made afresh
//                          each time.
// BM_Chapter3Walk/place:N  the player walks forward and back, two seconds each way: 0 up the tunnel
//                          into the basement (the first scare places its figure on the way), 1 along
//                          the first-floor corridor past the wards, 2 across the lobby by the way out.
// Figures are per frame of 1/60 s, or per load; `metres` is how far the walk took the player from its
// start at most.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;

fs::path Chapter() {
    return fs::path(DUSK_SOURCE_ROOT) / "scenes" / "chapter3.yaml";
}

struct Walk {
    engine::Vector3 at;  // the player's place (its capsule's middle)
    float yaw;           // degrees, 0 facing +z
};
const Walk kWalks[] = {
    {{-14.5f, -2.4f, 66}, 0},   // the tunnel, facing the basement
    {{-12, 0.9f, 86}, -90},     // the corridor by the stair, facing west down it
    {{-3, 0.9f, 82}, 0},        // the lobby's south end, facing the switch wall
};

// An engine with every module, headless, with the quality counted as measured: a chapter would
// otherwise run its first-start graphics test.
struct World {
    engine::PrefsStore prefs;  // in memory: the benchmark leaves no file behind
    std::unique_ptr<engine::Engine> engine;

    World() {
        engine::EngineConfig config;
        config.dataRoot = DUSK_SOURCE_ROOT;
        engine = std::make_unique<engine::Engine>(config, &prefs);
        InstallModules(*engine, ModuleOptions{true, {}});
        engine::PlayerPrefs::SetInt("skevan_QualityTested", 1);
    }
    void Frame(const char* key = nullptr) {
        engine->input().BeginFrame();
        engine->input().keys.clear();
        if (key) engine->input().PressKey(key);
        engine->Frame(kFrame);
    }
};

void BM_Chapter3Load(benchmark::State& state) {
    World w;
    for (auto _ : state) {
        w.engine->types().ClearAssetCache();
        w.engine->LoadSceneFileNow(Chapter());
        w.Frame();
    }
}
BENCHMARK(BM_Chapter3Load)->Unit(benchmark::kMillisecond);

void BM_Chapter3Walk(benchmark::State& state) {
    const Walk& walk = kWalks[state.range(0)];
    World w;
    w.engine->LoadSceneFileNow(Chapter());
    engine::GameObject* player = w.engine->activeScene()->FindWithTag("Player");
    if (!player) {
        state.SkipWithError("the chapter has no player");
        return;
    }
    w.Frame();
    player->transform().SetPosition(walk.at);
    player->transform().SetRotation(engine::Quaternion::Euler(0, walk.yaw, 0));
    player->SendMessage("OnPlaced");  // the view's own idea of its heading follows
    engine::Physics::SyncTransforms();
    for (int i = 0; i < 10; ++i) w.Frame();
    const engine::Vector3 start = player->transform().position();
    float farthest = 0;
    long frame = 0;
    for (auto _ : state) {
        w.Frame((frame / 120) % 2 == 0 ? "W" : "S");
        ++frame;
        farthest = std::max(farthest, engine::Vector3::Distance(player->transform().position(), start));
    }
    // Far below two seconds' walk (six metres), the player stood against something: a wrong place.
    state.counters["metres"] = farthest;
}
BENCHMARK(BM_Chapter3Walk)->DenseRange(0, 2)->ArgName("place")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
