// Headless frame cost of whole scenes: game logic, physics, animation, audio and UI, nothing drawn.
//
//   bench_game [--scene=FILE] [--chase-scene=FILE] [benchmark flags]
//
// BM_SceneFrameWalking/N/D  the player walks back and forth across the scene (default the test
//                         house) with N extra static boxes (mesh and collider) set around it: the
//                         figure should not grow with N. D=1 adds a box with a rigid body that falls
//                         onto the scenery and comes to rest there.
// BM_ChaseFrame           the ghost chases the player in the last chapter (default the ghost's test
//                         level loaded as that chapter; --chase-scene=scenes/chapter3.yaml for the
//                         real one, where the hunt starts as the safe starts it: the ghost at its
//                         start mark, the player ten units before it); the player keeps out of
//                         reach within --chase-area=X0,Z0,X1,Z1 (default -8,-8,8,8; the hospital's
//                         corridor is -38,85,-8,87).
// BM_SceneLoad            loading the scene and its first frame, assets made afresh each time.
// Figures are per frame of 1/60 s (so most frames run one fixed step), or per load.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/MeshRenderer.h"
#include "game/ghost/EnemyManager.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;

fs::path g_scene = fs::path(DUSK_SOURCE_ROOT) / "scenes/test/house.yaml";
fs::path g_chaseScene;  // empty: the ghost's test level as the last chapter
float g_area[4] = {-8, -8, 8, 8};  // x0, z0, x1, z1 of where the player is kept

// An engine with every module, headless, over a data root.
struct World {
    engine::PrefsStore prefs;  // in memory: the benchmark leaves no file behind
    std::unique_ptr<engine::Engine> engine;

    explicit World(const fs::path& dataRoot) {
        engine::EngineConfig config;
        config.dataRoot = dataRoot;
        engine = std::make_unique<engine::Engine>(config, &prefs);
        InstallModules(*engine, ModuleOptions{true, {}});
    }
    void Frame(const char* key = nullptr) {
        engine->input().BeginFrame();
        engine->input().keys.clear();
        if (key) engine->input().PressKey(key);
        engine->Frame(kFrame);
    }
};

// Static scenery far from the play area: it is loaded, collides and would be drawn, but nothing the
// game does ever touches it.
void AddStaticBoxes(engine::Scene& scene, int count) {
    engine::GameObject* holder = scene.CreateGameObject("BenchScenery");
    holder->isStatic = true;
    const int perRow = 100;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* box = scene.CreateGameObject("Box" + std::to_string(i), &holder->transform());
        box->isStatic = true;
        box->transform().SetLocalPosition(
            {200.0f + 2.0f * static_cast<float>(i % perRow), 0.5f, 2.0f * static_cast<float>(i / perRow)});
        box->AddComponent<engine::MeshRenderer>();
        box->AddComponent<engine::BoxCollider>();
    }
}

void BM_SceneFrameWalking(benchmark::State& state) {
    World w(DUSK_SOURCE_ROOT);
    w.engine->LoadSceneFileNow(g_scene);
    engine::Scene& scene = *w.engine->activeScene();
    AddStaticBoxes(scene, static_cast<int>(state.range(0)));
    if (state.range(1)) {
        engine::GameObject* stand = scene.CreateGameObject("BenchStand");
        stand->isStatic = true;
        stand->transform().SetPosition({200, -1, 0});
        stand->AddComponent<engine::BoxCollider>()->size = {4, 1, 4};
        engine::GameObject* crate = scene.CreateGameObject("BenchCrate");
        crate->transform().SetPosition({200, 1.5f, 0});
        crate->AddComponent<engine::MeshRenderer>();
        crate->AddComponent<engine::BoxCollider>();
        crate->AddComponent<engine::Rigidbody>();
    }
    for (int i = 0; i < 10; ++i) w.Frame();
    long frame = 0;
    for (auto _ : state) {
        // Walk forward and back, two seconds each way.
        w.Frame((frame / 120) % 2 == 0 ? "W" : "S");
        ++frame;
    }
    state.counters["objects"] = static_cast<double>(w.engine->activeScene()->AllObjects().size());
}
BENCHMARK(BM_SceneFrameWalking)
    ->ArgsProduct({{0, 2000, 5000}, {0, 1}})
    ->ArgNames({"static", "dynamic"})
    ->Unit(benchmark::kMicrosecond);

// A data root whose build list has the given scene as its last chapter, beside the real data.
struct HuntRoot {
    fs::path root;
    explicit HuntRoot(const fs::path& scene) {
        const fs::path source = DUSK_SOURCE_ROOT;
        root = fs::temp_directory_path() / ("duskhouse_bench_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "scenes");
        fs::create_directory_symlink(source / "data", root / "data");
        // Prefabs, plans and whatever else scenes refer to by folder.
        for (const auto& entry : fs::directory_iterator(source / "scenes"))
            if (entry.is_directory())
                fs::create_directory_symlink(entry.path(), root / "scenes" / entry.path().filename());
        fs::copy_file(scene, root / "scenes" / "hunt.yaml");
        std::ofstream(root / "scenes" / "empty.yaml") << "objects: []\n";
        std::ofstream(root / "scenes" / "build.yaml")
            << "scenes: [empty.yaml, empty.yaml, empty.yaml, empty.yaml, hunt.yaml]\n";
    }
    ~HuntRoot() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

void BM_ChaseFrame(benchmark::State& state) {
    std::unique_ptr<HuntRoot> hunt;
    fs::path dataRoot = DUSK_SOURCE_ROOT;
    if (g_chaseScene.empty()) {
        hunt = std::make_unique<HuntRoot>(fs::path(DUSK_SOURCE_ROOT) / "scenes/test/ghost.yaml");
        dataRoot = hunt->root;
    }
    World w(dataRoot);
    // The quality counts as measured: a chapter would otherwise run its first-start graphics test
    // and leave for the menu when it ends.
    engine::PlayerPrefs::SetInt("skevan_QualityTested", 1);
    if (g_chaseScene.empty())
        w.engine->LoadSceneNow(w.engine->sceneCount() - 1);
    else
        w.engine->LoadSceneFileNow(g_chaseScene);
    engine::Scene& scene = *w.engine->activeScene();
    engine::GameObject* ghost = scene.FindWithTag("enemy");
    engine::GameObject* player = scene.FindWithTag("Player");
    if (!ghost || !player) {
        state.SkipWithError("the scene has no ghost (tag enemy) or no player (tag Player)");
        return;
    }
    w.Frame();
    if (!g_chaseScene.empty()) {
        // As the open safe leaves it: the ghost at its start mark, the player in its sight.
        ghost->SendMessage("SetEnemyPosition");
        engine::Transform& g = ghost->transform();
        player->transform().SetPosition(g.position() + g.forward() * 10.0f + engine::Vector3{0, 0.9f, 0});
        engine::Physics::SyncTransforms();
    }
    ghost->SendMessage("ActivateEnemyChasing");
    // The player starts in plain sight and walks back and forth; whenever the ghost comes within
    // four units the player is put on the far side of it, so the chase goes on and never ends in an
    // attack.
    auto keepAway = [&] {
        engine::Vector3 g = ghost->transform().position(), p = player->transform().position();
        engine::Vector3 d{p.x - g.x, 0, p.z - g.z};
        if (d.Magnitude() >= 4) return;
        engine::Vector3 away = d.Magnitude() > 1e-3f ? d.Normalized() : engine::Vector3{0, 0, 1};
        engine::Vector3 spot{g.x + away.x * 8, p.y, g.z + away.z * 8};
        spot.x = std::clamp(spot.x, g_area[0], g_area[2]);
        spot.z = std::clamp(spot.z, g_area[1], g_area[3]);
        player->transform().SetPosition(spot);
        engine::Physics::SyncTransforms();
    };
    for (int i = 0; i < 30; ++i) w.Frame();
    auto* hunter = ghost->GetComponent<Pomby::EnemyManager>();
    long frame = 0, chasing = 0;
    for (auto _ : state) {
        keepAway();
        w.Frame((frame / 90) % 2 == 0 ? "W" : "S");
        ++frame;
        if (hunter && hunter->isChasing) ++chasing;
    }
    // The share of frames the ghost spent chasing: a figure far below 1 measures something else.
    state.counters["chasing"] = frame ? static_cast<double>(chasing) / static_cast<double>(frame) : 0.0;
}
BENCHMARK(BM_ChaseFrame)->Unit(benchmark::kMicrosecond);

void BM_SceneLoad(benchmark::State& state) {
    World w(DUSK_SOURCE_ROOT);
    for (auto _ : state) {
        // What a fresh start would make: nothing kept from the previous load.
        w.engine->types().ClearAssetCache();
        w.engine->LoadSceneFileNow(g_scene);
        w.Frame();
    }
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--scene=", 0) == 0)
            g_scene = a.substr(8);
        else if (a.rfind("--chase-scene=", 0) == 0)
            g_chaseScene = a.substr(14);
        else if (a.rfind("--chase-area=", 0) == 0)
            std::sscanf(a.c_str() + 13, "%f,%f,%f,%f", &g_area[0], &g_area[1], &g_area[2], &g_area[3]);
        else
            rest.push_back(argv[i]);
    }
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    if (benchmark::ReportUnrecognizedArguments(n, rest.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
