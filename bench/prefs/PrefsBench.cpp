// Preference store save and load, at the game's size (about 60 keys) and far beyond it.
// Save includes the fsync of the file and of its folder, which dominates small saves.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/prefs/PrefsStore.h"

namespace {

namespace fs = std::filesystem;
using engine::PrefsStore;

// Keys and values shaped like the game's: mostly small ints, some floats and short strings.
void Fill(PrefsStore& store, int keys) {
    for (int i = 0; i < keys; ++i) {
        const std::string key = "skevan_setting_" + std::to_string(i);
        switch (i % 4) {
            case 0:
            case 1:
                store.SetInt(key, i % 6);
                break;
            case 2:
                store.SetFloat(key, 0.01f * static_cast<float>(i));
                break;
            default:
                store.SetString(key, "LeftShift " + std::to_string(i));
                break;
        }
    }
}

class BenchDir {
public:
    BenchDir() {
        std::string tmpl = (fs::temp_directory_path() / "duskhouse-prefs-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path File() const { return path_ / "prefs.txt"; }

private:
    fs::path path_;
};

void BM_Save(benchmark::State& state) {
    BenchDir dir;
    PrefsStore store(dir.File());
    Fill(store, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!store.Save()) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(dir.File()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Load(benchmark::State& state) {
    BenchDir dir;
    {
        PrefsStore store(dir.File());
        Fill(store, static_cast<int>(state.range(0)));
        store.Save();
    }
    PrefsStore loaded;
    for (auto _ : state) {
        loaded.Open(dir.File());
        benchmark::DoNotOptimize(loaded.size());
    }
    if (loaded.size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("load lost keys");
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(dir.File()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The text alone, without touching the disk: what a save costs before the fsyncs.
void BM_ToText(benchmark::State& state) {
    PrefsStore store;
    Fill(store, static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(store.ToText());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_Save)->Arg(60)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load)->Arg(60)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ToText)->Arg(60)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
