// How costs grow with what a long session piles up: knives stuck in a turning target, the levels a bot plays, the
// size of the save and the length of the trace, each at three sizes. A cost that doubles with the size is linear;
// the per-item counter stays flat then. Flying debris is measured the same way by physics_bench's
// SystemStepScaling (75, 150 and 300 pieces).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ShippedContent.h"
#include "content/ContentLoader.h"
#include "economy/SaveFile.h"
#include "platform/Trace.h"
#include "platform/physics/PhysicsWorld.h"
#include "tools/Simulate.h"

namespace {

using namespace platform;

benchmark::Counter PerItem(double items) {
    return benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A target turning a full turn a second with range(0) knives stuck round its rim, turning with it, and a knife
// thrown at it every half second (taken back before it arrives, so the rim never fills).
void StepWithStuckKnives(benchmark::State& state) {
    const int knives = int(state.range(0));
    PhysicsWorld world;
    BodyDescription target;
    target.motion = BodyMotion::Kinematic;
    target.pose.position = {0, 0, 10};
    target.shapes = {ShapeDescription::Cylinder(1.5f, 0.4f)};
    const BodyId body = world.CreateBody(target);
    std::vector<BodyId> stuck;
    std::vector<glm::vec3> offsets;
    for (int i = 0; i < knives; ++i) {
        const float angle = 6.2831853f * float(i) / float(knives);
        offsets.push_back({1.9f * std::cos(angle), 1.9f * std::sin(angle), 0});
        BodyDescription knife = target;
        knife.pose.position = target.pose.position + offsets.back();
        knife.shapes = {ShapeDescription::Box({0.1f, 0.1f, 1.0f})};
        stuck.push_back(world.CreateBody(knife));
    }
    BodyDescription thrown;
    thrown.gravity = GravityMode::Off;
    thrown.shapes = {ShapeDescription::Box({0.1f, 0.1f, 1.0f})};
    BodyId flying = world.CreateBody(thrown);
    int step = 0;
    for (auto _ : state) {
        const glm::quat turn = glm::angleAxis(6.2831853f * float(step) / 60.0f, glm::vec3(0, 0, 1));
        world.SetPose(body, Pose{target.pose.position, turn});
        for (std::size_t i = 0; i < stuck.size(); ++i)
            world.SetPose(stuck[i], Pose{target.pose.position + turn * offsets[i], turn});
        if (step % 30 == 0) {
            world.SetPose(flying, Pose{{0, -1.9f, 0}});
            world.SetVelocity(flying, {0, 0, 20});
        }
        world.Step(PhysicsWorld::FixedStep);
        ++step;
    }
    state.counters["per_knife"] = PerItem(double(knives));
}
BENCHMARK(StepWithStuckKnives)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

// The first range(0) levels of the first mode played by the bot at skill 0, one fresh game each, as one simulate
// job does. Later levels are longer (more targets and knives), so the time a level grows a little with them.
void PlayLevels(benchmark::State& state) {
    const int levels = int(state.range(0));
    const auto content = Shipped();
    const auto scratch = std::filesystem::temp_directory_path() / "knife-scaling-bench";
    std::vector<app::PlannedRun> plan;
    for (int level = 0; level < levels; ++level) {
        app::PlannedRun run;
        run.mode = GameMode::Mark;
        run.level = level;
        run.skillMs = 0;
        run.run = 0;
        run.seed = app::RunSeed(1, run.mode, run.level, run.skillMs, run.run);
        plan.push_back(run);
    }
    for (auto _ : state)
        for (const app::PlannedRun& run : plan) benchmark::DoNotOptimize(app::PlayRun(content, run, scratch));
    state.counters["per_level"] = PerItem(double(levels));
}
BENCHMARK(PlayLevels)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// A save record owning range(0) knives (the collection's list is what grows with play), written to text.
void SerializeSave(benchmark::State& state) {
    using namespace std::chrono_literals;
    GameData record = FirstPlayRecord(std::chrono::system_clock::time_point(1714568829s));
    for (int i = 0; i < int(state.range(0)); ++i) record.ShopData.OpenedKnives.push_back(i);
    std::size_t bytes = 0;
    for (auto _ : state) {
        ++record.PlayerData.Money;
        const std::string text = SerializeGameData(record);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["per_byte"] = PerItem(double(bytes));
    state.SetLabel(std::to_string(bytes) + " bytes");
}
BENCHMARK(SerializeSave)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// range(0) records written to a fresh trace file, each flushed as a run writes them.
void WriteTrace(benchmark::State& state) {
    const int records = int(state.range(0));
    const auto path = std::filesystem::temp_directory_path() / "knife-scaling-bench.trace";
    std::uint64_t frame = 0;
    for (auto _ : state) {
        Trace trace;
        trace.SetTimeSource([&frame] { return frame; }, [&frame] { return double(frame) / 60; });
        if (!trace.Open(path.string())) {
            state.SkipWithError("the trace file cannot be made");
            break;
        }
        for (int i = 0; i < records; ++i) {
            ++frame;
            trace.Write("sound", Trace::Fields{{"name", "TargetHit"}});
        }
        trace.Close();
    }
    std::filesystem::remove(path);
    state.counters["per_record"] = PerItem(double(records));
}
BENCHMARK(WriteTrace)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
