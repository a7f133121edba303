#include "assets/SoundSynth.h"

#include <benchmark/benchmark.h>

// What start-up pays to make the game's sounds, measured on one core.

static void BM_SynthesizeEffects(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(SynthesizeEffects(44100));
    }
}
BENCHMARK(BM_SynthesizeEffects)->Unit(benchmark::kMillisecond);

static void BM_SynthesizeMusic(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(SynthesizeMusic(44100));
    }
}
BENCHMARK(BM_SynthesizeMusic)->Unit(benchmark::kMillisecond);

// Everything the game makes at start-up: the 11 effects and the music.
static void BM_SynthesizeAllClips(benchmark::State& state) {
    const int sampleRate = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto effects = SynthesizeEffects(sampleRate);
        auto music = SynthesizeMusic(sampleRate);
        benchmark::DoNotOptimize(effects);
        benchmark::DoNotOptimize(music);
    }
}
BENCHMARK(BM_SynthesizeAllClips)->Arg(44100)->Arg(48000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
