// One frame of the busiest play scene: five targets with every obstacle slot filled, knives
// stuck in them, and the debris of broken targets flying; game logic and physics together.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/GameHost.h"
#include "content/ContentLoader.h"
#include "economy/DataManager.h"
#include "platform/Services.h"
#include "playfield/KnifeHandler.h"
#include "playfield/TargetHandler.h"
#include "scenes/GameScenes.h"
#include "scenes/MainScene.h"
#include "services/AdManager.h"
#include "services/PersistentObject.h"

namespace {

class BusyField {
public:
    BusyField() {
        dataDir = std::filesystem::temp_directory_path() / "knife-bench-field";
        std::filesystem::remove_all(dataDir);
        ContentLoadResult loaded = LoadContent(KNIFE_SOURCE_CONTENT_DIR);
        ContentData content = loaded.Content;
        // Five targets of the heaviest body, four obstacles each, turning steadily.
        TargetConfigData target;
        target.Body = "frostMark";
        target.ObstacleCount = 4;
        target.HitToBreak = 3;
        target.Experience = 5;
        RotateStepData step;
        step.Angle = 360;
        step.Duration = 1.5f;
        step.EaseCurve = platform::AnimationCurve::Linear();
        target.RotateDefinitions = {step};
        content.MarkLevels = {{10, 0, {target, target, target, target, target}}};
        DataManager::Unload();
        PersistentObject::Reset();
        AdManager::Reset();
        app::HostOptions options;
        options.dataDir = dataDir;
        options.ads = "never";
        host = std::make_unique<app::GameHost>(options);
        scenes::SetContent(std::make_shared<const ContentData>(std::move(content)));
        host->Engine().SetLogSink([](const std::string&) {});
        host->Start();
        while (host->Engine().ActiveScene().Name() != "Main") host->Step(1.0 / 60);
        // Break two targets (their debris flies) and stick knives in the third.
        for (int i = 0; i < 8; ++i) {
            Tap();
            for (int f = 0; f < 24; ++f) host->Step(1.0 / 60);
        }
    }
    ~BusyField() {
        host.reset();
        DataManager::Unload();
        std::filesystem::remove_all(dataDir);
    }
    void Tap() {
        host->Input().Queue([this] {
            auto* area = host->Engine().ActiveScene().Find(scenes::names::PlayArea);
            const platform::Vec2 point = area->GetComponent<platform::Widget>()->Bounds().Center();
            host->Input().PointerDown(point);
            host->Input().PointerUp(point);
        });
        host->Step(1.0 / 60);
    }
    std::filesystem::path dataDir;
    std::unique_ptr<app::GameHost> host;
};

void BM_BusiestPlayFrame(benchmark::State& state) {
    BusyField field;
    int objects = 0;
    field.host->Engine().ActiveScene().ForEachObject([&](platform::GameObject&) { ++objects; });
    for (auto _ : state) field.host->Step(1.0 / 60);
    state.counters["objects"] = objects;
    // Per cent of a 60 Hz frame: elapsed / iterations / (1/60 s) * 100.
    state.counters["frame_budget_%"] =
        benchmark::Counter(1.0 / 6000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BusiestPlayFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

// The second after a break, when its debris flies: each iteration times the 60 frames that
// follow the break of the current target by three well-spaced throws.
void BM_FramesWhileDebrisFlies(benchmark::State& state) {
    BusyField field;
    for (auto _ : state) {
        state.PauseTiming();
        if (field.host->Engine()
                .ActiveScene()
                .Find("Handlers")
                ->GetComponent<Project::Scripts::Handlers::TargetHandler>()
                ->Targets()
                .empty())
            break;
        state.ResumeTiming();
        for (int frame = 0; frame < 60; ++frame) field.host->Step(1.0 / 60);
        state.PauseTiming();
        for (int i = 0; i < 3; ++i) {
            field.Tap();
            for (int f = 0; f < 24; ++f) field.host->Step(1.0 / 60);
        }
        state.ResumeTiming();
    }
    // Per frame: the time shown divided by 60.
}
BENCHMARK(BM_FramesWhileDebrisFlies)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
