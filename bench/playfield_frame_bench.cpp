// One frame of the busiest play scene: five targets with every obstacle slot filled, knives
// stuck in them, and the debris of broken targets flying; game logic and physics together.
// The field is played by a returning player (a save with the day's gift already taken), so no
// screen covers the play area and every tap throws; the counters say what the taps did.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "content/ContentLoader.h"
#include "economy/DataManager.h"
#include "game/AdManager.h"
#include "game/PersistentObject.h"
#include "host/GameHost.h"
#include "platform/BackgroundWriter.h"
#include "platform/Services.h"
#include "playfield/KnifeHandler.h"
#include "playfield/TargetHandler.h"
#include "scenes/GameScenes.h"
#include "scenes/MainScene.h"
#include "tools/Bot.h"

// Under callgrind, one profile of each break frame and of the frame after it:
// valgrind --tool=callgrind playfield_frame_bench --benchmark_filter=BM_BreakFrame
// writes callgrind.out.PID.N, "break" and "after" in turn. Elsewhere the requests do nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace {

// Mode 0, level 0, the first daily gift taken and its next one a day away.
constexpr const char* ReturningPlayerSave =
    R"({"ShopData":{"CurrentKnifeIndex":0,"OpenedKnives":[0]},"PlayerData":{"Money":0,"SlowMode":0,"LevelPass":0,)"
    R"("SecondLife":0,"Experience":0},"ProgressData":{"CurrentGamemod":0,"CurrentMarkLevel":0,"CurrentCubeLevel":0,)"
    R"("CurrentFlatLevel":0},"SettingsData":{"SoundVolume":1.0,"MusicVolume":1.0},"DailyGiftsData":{"Timer":)"
    R"({"Hours":23,"Minutes":59,"Seconds":59},"Date":"","UnlockedGifts":1,"PickedGifts":1}})";

// What the taps did, read from the sounds the game plays for them.
struct PlayCounts {
    long throws = 0, sticks = 0, bounces = 0, breaks = 0;
};

long ThreadPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The main thread's CPU time in the first frame of the process in which a target broke, or -1.
double processFirstBreak = -1;
long processFirstBreakFaults = 0;

class BusyField {
public:
    BusyField() {
        // One folder a process: a before and an after build are timed side by side.
        dataDir = std::filesystem::temp_directory_path() / ("knife-bench-field-" + std::to_string(getpid()));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        std::ofstream(dataDir / "GameData.json") << ReturningPlayerSave;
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
        app::HostOptions options;
        options.dataDir = dataDir;
        options.ads = "never";
        host = std::make_unique<app::GameHost>(options);
        scenes::SetContent(std::make_shared<const ContentData>(std::move(content)));
        host->Engine().SetLogSink([](const std::string&) {});
        // Only the sounds: a game that nobody traces builds no other record, so neither does the bench.
        host->Trace().SetObserver(
            [this](const std::string&, const platform::Trace::Fields& fields) {
                const std::string& name = fields["name"].get_ref<const std::string&>();
                if (name == "KnifeThrow") ++counts.throws;
                if (name == "TargetHit") ++counts.sticks;
                if (name == "ObstacleHit") ++counts.bounces;
                if (name == "TargetBreak") ++counts.breaks;
            },
            {"sound"});
        host->Start();
        while (host->Engine().ActiveScene().Name() != "Main") host->Step(1.0 / 60);
        bot.emplace(*host, app::BotSkill{}, 1);
        // Break two targets (their debris flies) and stick knives in the third.
        for (int i = 0; i < 8; ++i) TapWhenClear();
    }
    ~BusyField() {
        bot.reset();
        host.reset();
        std::filesystem::remove_all(dataDir);
    }
    void QueueTap() {
        host->Input().Queue([this] {
            auto* area = host->Engine().ActiveScene().Find(scenes::names::PlayArea);
            const platform::Vec2 point = area->GetComponent<platform::Widget>()->Bounds().Center();
            host->Input().PointerDown(point);
            host->Input().PointerUp(point);
        });
    }
    void Tap() {
        QueueTap();
        host->Step(1.0 / 60);
    }
    // A careful player's moment to throw: a knife in hand, throwing allowed, and its path clear of
    // every knife on the target by a margin.
    bool CanThrowSafely() {
        const auto* knives =
            host->Engine().ActiveScene().Find("Handlers")->GetComponent<Project::Scripts::Handlers::KnifeHandler>();
        return knives->CanThrowKnife() && knives->KnifeAmount() > 0 && bot->ThrowClearance(1) >= ClearanceMargin;
    }
    // Waits for that moment, taps, and lets the knife arrive.
    void TapWhenClear() {
        for (int f = 0; f < 240 && !CanThrowSafely(); ++f) host->Step(1.0 / 60);
        Tap();
        for (int f = 0; f < 24; ++f) {
            const long breaks = counts.breaks;
            const long faults = ThreadPageFaults();
            const double start = ThreadSeconds();
            host->Step(1.0 / 60);
            if (counts.breaks == breaks || processFirstBreak >= 0) continue;
            processFirstBreak = ThreadSeconds() - start;
            processFirstBreakFaults = ThreadPageFaults() - faults;
        }
    }
    int TargetsLeft() {
        return int(host->Engine()
                       .ActiveScene()
                       .Find("Handlers")
                       ->GetComponent<Project::Scripts::Handlers::TargetHandler>()
                       ->Targets()
                       .size());
    }
    std::filesystem::path dataDir;
    std::unique_ptr<app::GameHost> host;
    std::optional<app::Bot> bot;
    PlayCounts counts;
    // World units between the knife's path and the nearest knife on the target.
    static constexpr double ClearanceMargin = 0.15;
};

// Per iteration: what the taps made of the timed frames. A bench whose taps did nothing times
// a screen, not play, and says so instead of a figure.
void ReportPlay(benchmark::State& state, const PlayCounts& before, const PlayCounts& after) {
    const auto perIteration = [&](long count) {
        return benchmark::Counter(double(count), benchmark::Counter::kAvgIterations);
    };
    state.counters["throws"] = perIteration(after.throws - before.throws);
    state.counters["sticks"] = perIteration(after.sticks - before.sticks);
    state.counters["bounces"] = perIteration(after.bounces - before.bounces);
    state.counters["breaks"] = perIteration(after.breaks - before.breaks);
    if (after.throws == before.throws || after.sticks == before.sticks || after.breaks == before.breaks)
        state.SkipWithError("the taps threw, stuck or broke nothing: something covers the play area");
}

// Frames of play on the busy field: about once a second a careful tap throws into the turning
// target, so the frames timed hold throws, sticks and two breaks as well as the debris of the
// first two targets. Choosing the moment is the player's work, not the frame's: it is not timed.
void BM_BusiestPlayFrame(benchmark::State& state) {
    constexpr int FramesPerTap = 60;
    BusyField field;
    int objects = 0;
    field.host->Engine().ActiveScene().ForEachObject([&](platform::GameObject&) { ++objects; });
    const PlayCounts before = field.counts;
    long frame = 0, nextTap = 0;
    for (auto _ : state) {
        if (frame++ >= nextTap) {
            state.PauseTiming();
            if (field.CanThrowSafely()) {
                field.QueueTap();
                nextTap = frame + FramesPerTap;
            }
            state.ResumeTiming();
        }
        field.host->Step(1.0 / 60);
    }
    state.counters["objects"] = objects;
    // Per cent of a 60 Hz frame: elapsed / iterations / (1/60 s) * 100.
    state.counters["frame_budget_%"] =
        benchmark::Counter(1.0 / 6000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    ReportPlay(state, before, field.counts);
}
BENCHMARK(BM_BusiestPlayFrame)->Unit(benchmark::kMicrosecond)->Iterations(450);

// The frame in which a target breaks (its pieces made solid and dynamic and blown apart, its
// experience saved on the writer's thread). Each repetition plays up to the last hit untimed and
// times that one frame; a field gives three breaks, so a new one is made, untimed, when its
// targets run out. The time is the main thread's CPU time in the frame: on one core the writer's
// thread runs beside the frame, and its write is not the frame's work (`wall_us` is the frame's
// wall time; `next_us` the main thread's CPU time in the frame after, when the pieces first
// meet as bodies of their own; `page_faults` the main thread's in the break frame;
// `process_first_us` and `process_first_faults` the first break of the process, untimed in the
// field's set-up: two to three times a later one, for code and data touched the first time and a
// few pages of fresh heap, so it is not among those timed).
std::unique_ptr<BusyField> breakField;

void BM_BreakFrame(benchmark::State& state) {
    if (breakField && breakField->TargetsLeft() == 0) breakField.reset();
    if (!breakField) breakField = std::make_unique<BusyField>();
    BusyField& field = *breakField;
    const PlayCounts before = field.counts;
    double wall = 0, next = 0;
    long faults = 0;
    for (auto _ : state) {
        const long breaks = field.counts.breaks;
        // Throw until the target breaks; each throw sticks within 24 frames. A bounce ends the level.
        while (field.counts.breaks == breaks && field.counts.bounces == 0) {
            for (int f = 0; f < 240 && !field.CanThrowSafely(); ++f) field.host->Step(1.0 / 60);
            field.QueueTap();
            double seconds = 0;
            for (int f = 0; f < 24 && field.counts.breaks == breaks; ++f) {
                CALLGRIND_ZERO_STATS;
                const long faultsBefore = ThreadPageFaults();
                const double cpuStart = ThreadSeconds();
                const auto start = std::chrono::steady_clock::now();
                field.host->Step(1.0 / 60);
                wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                seconds = ThreadSeconds() - cpuStart;
                faults = ThreadPageFaults() - faultsBefore;
            }
            if (field.counts.breaks != breaks) {
                CALLGRIND_DUMP_STATS_AT("break");
                state.SetIterationTime(seconds);
                // The frame after: the pieces' first step as bodies of their own.
                const double cpuStart = ThreadSeconds();
                field.host->Step(1.0 / 60);
                next = ThreadSeconds() - cpuStart;
                CALLGRIND_DUMP_STATS_AT("after");
            }
        }
        if (field.counts.bounces != 0) {
            state.SkipWithError("a throw bounced: the level is lost");
            break;
        }
        // The debris flies while the next target comes up, and the save is on the disk before the next break.
        for (int f = 0; f < 59; ++f) field.host->Step(1.0 / 60);
        if (platform::BackgroundWriter* writer = platform::Services::GetWriter()) writer->Finish();
    }
    // A lost level has nothing left to break: the next repetition plays a new field.
    if (field.counts.bounces != 0) {
        breakField.reset();
        return;
    }
    state.counters["wall_us"] = wall * 1e6;
    state.counters["next_us"] = next * 1e6;
    state.counters["page_faults"] = double(faults);
    state.counters["process_first_us"] = processFirstBreak * 1e6;
    state.counters["process_first_faults"] = double(processFirstBreakFaults);
    ReportPlay(state, before, field.counts);
}
BENCHMARK(BM_BreakFrame)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(24)
    ->DisplayAggregatesOnly(true);

// The second after a break, when its debris flies: each iteration times the 60 frames that
// follow the break of the current target by three well-spaced throws.
void BM_FramesWhileDebrisFlies(benchmark::State& state) {
    BusyField field;
    const PlayCounts before = field.counts;
    for (auto _ : state) {
        state.PauseTiming();
        if (field.TargetsLeft() == 0) {
            state.SkipWithError("no target left to break");
            break;
        }
        for (int i = 0; i < 3; ++i) field.TapWhenClear();
        state.ResumeTiming();
        for (int frame = 0; frame < 60; ++frame) field.host->Step(1.0 / 60);
    }
    ReportPlay(state, before, field.counts);
    // Per frame: the time shown divided by 60.
}
BENCHMARK(BM_FramesWhileDebrisFlies)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    // The break bench's field lives across its repetitions; it goes before the process's statics.
    breakField.reset();
    benchmark::Shutdown();
    return 0;
}
