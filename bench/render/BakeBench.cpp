// Time to bake a scene's light, from scratch (no cache), on every core the process may use:
//
//     bench_bake [--scenes lights,house,boxes,terrain,forest,grove,FILE...] [--min-time SECONDS]
//
// Run pinned (taskset -c 0,1 bench_bake) for the two-core figure; bench/render/bake_memory.sh runs
// it under /usr/bin/time for the peak memory of each scene. --cell, --levels, --tolerance,
// --bounce-rays, --shadow-rays and --budget try other bake settings.

#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>
#include <sstream>
#include <thread>

#include "bench/render/BenchScenes.h"
#include "engine/render/LightBaker.h"

using namespace engine;

namespace {

void BM_Bake(benchmark::State& state, const BakeInput* input) {
    BakeStats stats;
    for (auto _ : state) {
        BakeResult out = BakeLight(*input, 0, nullptr, &stats);
        benchmark::DoNotOptimize(out.fine.data());
    }
    state.counters["sources"] = static_cast<double>(input->sources.size());
    state.counters["lamps"] = static_cast<double>(input->lamps.size());
    state.counters["vertices"] = stats.vertices;
    state.counters["triangles"] = stats.triangles;
    state.counters["coarse_tris"] = stats.coarseTriangles;
    state.counters["Mrays"] = static_cast<double>(stats.rays) * 1e-6;
    state.counters["threads"] = AvailableCores();
    state.counters["coarsened"] = stats.coarsened;
    state.counters["refused"] = stats.refused.empty() ? 0 : 1;
    if (!stats.refused.empty()) state.SetLabel(stats.refused);
}

}  // namespace

int main(int argc, char** argv) {
    std::string scenes = "lights,house,boxes";
    BakeSettings settings;
    double minTime = 2.0;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        bool more = i + 1 < argc;
        if (!std::strcmp(argv[i], "--scenes") && more)
            scenes = argv[++i];
        else if (!std::strcmp(argv[i], "--cell") && more)
            settings.cellSize = std::stof(argv[++i]);
        else if (!std::strcmp(argv[i], "--levels") && more)
            settings.refineLevels = std::stoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--tolerance") && more)
            settings.tolerance = std::stof(argv[++i]);
        else if (!std::strcmp(argv[i], "--bounce-rays") && more)
            settings.bounceRays = std::stoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--shadow-rays") && more)
            settings.shadowRays = std::stoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--budget") && more)
            settings.vertexBudget = std::stoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--min-time") && more)
            minTime = std::stod(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    std::vector<std::unique_ptr<bench::BenchScene>> opened;
    std::vector<std::unique_ptr<BakeInput>> inputs;
    std::stringstream list(scenes);
    std::string name;
    while (std::getline(list, name, ',')) {
        if (name.empty()) continue;
        auto scene = bench::OpenBenchScene(name);
        Scene& s = *scene->engine->activeScene();
        LightRoles roles;
        roles.Assign(s);
        StaticWorld world;
        world.Gather(s, roles);
        inputs.push_back(std::make_unique<BakeInput>(MakeBakeInput(s, world, roles)));
        inputs.back()->settings = settings;
        benchmark::RegisterBenchmark(("BM_Bake/" + name).c_str(), BM_Bake, inputs.back().get())
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(minTime);
        opened.push_back(std::move(scene));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Engines go in the reverse order of their making (each hands the current engine back).
    while (!opened.empty()) opened.pop_back();
    return 0;
}
