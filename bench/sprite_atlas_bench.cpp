#include <benchmark/benchmark.h>

#include "platform/render/SpriteRasterizer.h"
#include "scenes/GameSprites.h"

// What the window pays before its first frame to paint the sprite atlas (every sprite in a cell of 128 pixels, as
// the renderer's), one core: with Fill skipping the tiles wholly outside or inside a shape (arg 0) and with every
// pixel evaluated (arg 1), the reference the tiles must match.
static void BM_PaintSpriteAtlas(benchmark::State& state) {
    scenes::RegisterGameSprites();
    const auto evaluation =
        state.range(0) == 0 ? platform::SpriteEvaluation::Tiles : platform::SpriteEvaluation::EveryPixel;
    constexpr int Cell = 128;
    for (auto _ : state) {
        for (int i = 0; i < platform::SpriteCount; ++i)
            benchmark::DoNotOptimize(
                platform::SpriteRasterizer::Rasterize(static_cast<platform::Sprite>(i), Cell, evaluation));
    }
}
BENCHMARK(BM_PaintSpriteAtlas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
