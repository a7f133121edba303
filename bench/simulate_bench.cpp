// Levels the bot plays a second on one core: a fresh game each run (the save, the loading
// scene, the level), as `knife-game simulate` plays them in each worker process.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "ShippedContent.h"
#include "content/ContentLoader.h"
#include "tools/Simulate.h"

namespace {

// range(0): the mode; range(1): the skill in milliseconds. Levels 1 to 6 in turn.
void BM_PlayLevel(benchmark::State& state) {
    const auto content = Shipped();
    const auto scratch = std::filesystem::temp_directory_path() / "knife-simulate-bench";
    int level = 0, run = 0;
    for (auto _ : state) {
        app::PlannedRun planned;
        planned.mode = static_cast<GameMode>(state.range(0));
        planned.level = level;
        planned.skillMs = double(state.range(1));
        planned.run = run++;
        planned.seed = app::RunSeed(1, planned.mode, planned.level, planned.skillMs, planned.run);
        benchmark::DoNotOptimize(app::PlayRun(content, planned, scratch));
        level = (level + 1) % 6;
    }
    state.counters["levels_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_PlayLevel)->ArgsProduct({{0, 1, 2}, {0, 120}})->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
