// What building a level from its floor plan costs when a scene loads, headless.
//
//   bench_level [benchmark flags]
//
// BM_BuildPlan/NAME        scenes/plans/NAME.yaml read and built into a fresh scene: the shell's
//                          boxes, the room colliders, doors and furniture from their prefabs.
// BM_BuildPlan/NAME:outside  the same plan as the outside only (what the menu's backdrop builds).
// BM_BuildScene/FILE       a whole scene file on a plan loaded, started and run for one frame, the
//                          navigation mesh included.
// Counters: objects made, boxes drawn (mesh renderers), per build.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneLoader.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/MeshRenderer.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = DUSK_SOURCE_ROOT;

void BM_BuildPlan(benchmark::State& state, std::string plan, bool outside) {
    engine::TypeRegistry types;
    RegisterModuleTypes(types);
    const std::string text = "objects:\n  - name: Site\n    plan: {file: " + plan +
                             ", exterior: " + (outside ? "true" : "false") + "}\n";
    size_t objects = 0, boxes = 0;
    for (auto _ : state) {
        engine::Scene scene("plan-bench", -1, &types);
        engine::LoadSceneText(scene, text, "plan-bench", kRoot, types);
        state.PauseTiming();
        objects = scene.AllObjects().size();
        boxes = scene.FindObjectsOfType<engine::MeshRenderer>().size();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["boxes"] = static_cast<double>(boxes);
}

void BM_BuildScene(benchmark::State& state, fs::path file) {
    engine::PrefsStore prefs;  // in memory: nothing is written
    engine::EngineConfig config;
    config.dataRoot = kRoot;
    engine::Engine engine(config, &prefs);
    InstallModules(engine, ModuleOptions{true, {}});
    for (auto _ : state) {
        engine.LoadSceneFileNow(kRoot / file);
        engine.Frame(1.0f / 60.0f);
    }
    state.counters["objects"] = static_cast<double>(engine.activeScene()->AllObjects().size());
}

}  // namespace

int main(int argc, char** argv) {
    for (const char* plan : {"house", "test_house"}) {
        benchmark::RegisterBenchmark((std::string("BM_BuildPlan/") + plan).c_str(), BM_BuildPlan, plan, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_BuildPlan/") + plan + ":outside").c_str(), BM_BuildPlan,
                                     plan, true)
            ->Unit(benchmark::kMillisecond);
    }
    for (const char* scene : {"scenes/test/site.yaml", "scenes/test/house.yaml"})
        benchmark::RegisterBenchmark((std::string("BM_BuildScene/") + scene).c_str(), BM_BuildScene, fs::path(scene))
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
