// One frame of a scene with 1,000 objects and 1,000 running tweens.
#include <benchmark/benchmark.h>

#include "platform/Engine.h"

using namespace platform;

namespace {

class Spinner : public Cloneable<Spinner> {
public:
    float angle = 0;
    void Update() override { angle += Time::DeltaTime(); }
};

void BM_FrameWithThousandObjectsAndTweens(benchmark::State& state) {
    Engine engine;
    GameObject& root = engine.CreateObject("root");
    for (int i = 0; i < 1000; ++i) {
        GameObject& object = engine.CreateObject("object", i % 2 ? &root : nullptr);
        object.AddComponent<Spinner>();
        // Long tweens so they all keep running through the measurement.
        if (i % 2)
            Tween::Move(object, {float(i), 1, 10}, 1e6f);
        else
            Tween::Rotate(object, {0, 0, 720}, 1e6f, RotateMode::FullTurns).SetLink(object);
    }
    engine.Step(1.0 / 60);
    for (auto _ : state) engine.Step(1.0 / 60);
    state.counters["tweens"] = double(engine.Tweens().ActiveCount());
}
BENCHMARK(BM_FrameWithThousandObjectsAndTweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
