// The game's sounds: making every one from its recipe (what the build's bake costs, once) against
// reading every one from the baked pack (what a start costs). Per whole bank.

#include <benchmark/benchmark.h>

#include "engine/audio/SoundBank.h"
#include "game/sounds/GameSounds.h"

namespace {

void BM_SoundsFromRecipes(benchmark::State& state) {
    engine::SoundBank bank;
    Pomby::RegisterSoundRecipes(bank);
    size_t samples = 0;
    for (auto _ : state)
        for (const std::string& name : bank.Names()) samples += bank.Synthesize(name)->samples.size();
    benchmark::DoNotOptimize(samples);
    state.counters["sounds"] = static_cast<double>(bank.Names().size());
}
BENCHMARK(BM_SoundsFromRecipes)->Unit(benchmark::kMillisecond);

void BM_SoundsFromThePack(benchmark::State& state) {
    const engine::SoundBank& bank = *Pomby::GameSoundBank();
    size_t samples = 0;
    for (auto _ : state)
        for (const std::string& name : bank.Names()) samples += bank.Get(name)->samples.size();
    benchmark::DoNotOptimize(samples);
    state.counters["sounds"] = static_cast<double>(bank.Names().size());
}
BENCHMARK(BM_SoundsFromThePack)->Unit(benchmark::kMillisecond);

}  // namespace
