// Chapter 1 headless: what loading the chapter costs up to its first frame, and what a frame of the
// chapter costs while the player walks in it, with every module and the game's components running
// and nothing drawn.
//
//   bench_chapter1 [benchmark flags]
//
// BM_Chapter1Load         the chapter loaded (house plan, prefabs, navigation mesh, sounds) and its
//                         first frame, assets made afresh each time.
// BM_Chapter1Walk/place:N the player walks back and forth, two seconds each way, once the intro has
//                         handed over: 0 on the path up from the crash, 1 in the hall with the
//                         lights on, 2 down the cellar stair into the dark basement during the
//                         outage (the ghost's walk-by sets off on the first way down).
// Figures are per frame of 1/60 s, or per load; `metres` is how far from its start the walk went. bench/chapter1/run.sh runs them with the window
// figures of the chapter.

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
#include "game/player/PlayerManager.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;
const fs::path kChapter = fs::path(DUSK_SOURCE_ROOT) / "scenes" / "chapter1.yaml";

struct Place {
    const char* name;
    engine::Vector3 at;
    float yaw;  // degrees, 0 facing +z
    bool outage;
};
// Where the walks go: up the path towards the gate, across the hall from the door to the stair, from
// the top of the cellar stair down into the basement hall.
const Place kPlaces[] = {
    {"path", {12, 0.9f, -33}, -40, false},
    {"hall", {-16, 0.9f, 1.5f}, 0, false},
    {"basement", {-9.4f, 0.9f, 10}, -90, true},
};

// An engine with every module, headless, on the chapter's data, whose graphics test counts as done.
struct World {
    engine::PrefsStore prefs;  // in memory: nothing is written
    std::unique_ptr<engine::Engine> engine;

    World() {
        engine::EngineConfig config;
        config.dataRoot = DUSK_SOURCE_ROOT;
        engine = std::make_unique<engine::Engine>(config, &prefs);
        engine::PlayerPrefs::SetInt("skevan_QualityTested", 1);
        InstallModules(*engine, ModuleOptions{true, {}});
    }
    void Frame(const char* key = nullptr) {
        engine->input().BeginFrame();
        engine->input().keys.clear();
        if (key) engine->input().PressKey(key);
        engine->Frame(kFrame);
    }
};

void BM_Chapter1Load(benchmark::State& state) {
    World w;
    for (auto _ : state) {
        w.engine->types().ClearAssetCache();
        w.engine->LoadSceneFileNow(kChapter);
        w.Frame();
    }
}
BENCHMARK(BM_Chapter1Load)->Unit(benchmark::kMillisecond);

void BM_Chapter1Walk(benchmark::State& state) {
    const Place& place = kPlaces[state.range(0)];
    World w;
    w.engine->LoadSceneFileNow(kChapter);
    engine::Scene& scene = *w.engine->activeScene();
    // Through the intro until the player has the controls.
    for (int i = 0; i < 12 * 60; ++i) w.Frame();
    engine::GameObject* player = scene.FindWithTag("Player");
    if (!player) {
        state.SkipWithError("the chapter has no player");
        return;
    }
    player->transform().SetPosition(place.at);
    player->transform().SetRotation(engine::Quaternion::Euler(0, place.yaw, 0));
    engine::Physics::SyncTransforms();
    if (place.outage) {
        // As the first fuse and the flashlight in hand leave the house: dark, the cellar open.
        auto* manager = player->GetComponent<Pomby::PlayerManager>();
        if (!manager) {
            state.SkipWithError("the player has no PlayerManager");
            return;
        }
        manager->hasSaugiklis = true;
        manager->hasZibintuvelis = true;
        manager->CheckElektrosDingimas();
    }
    for (int i = 0; i < 10; ++i) w.Frame();
    const engine::Vector3 from = player->transform().position();
    float farthest = 0;
    long frame = 0;
    for (auto _ : state) {
        w.Frame((frame / 120) % 2 == 0 ? "W" : "S");
        ++frame;
        farthest = std::max(farthest, engine::Vector3::Distance(from, player->transform().position()));
    }
    state.SetLabel(place.name);
    state.counters["objects"] = static_cast<double>(scene.AllObjects().size());
    // How far the walk took the player: near 0 would mean a player held still, measuring less.
    state.counters["metres"] = farthest;
}
BENCHMARK(BM_Chapter1Walk)->DenseRange(0, 2)->ArgName("place")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
