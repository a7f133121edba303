// One save of a typical record against the disk's own cost for the same bytes: open, write, fsync, close of a file
// in the same folder. The difference is what the atomic replace and the kept backup add.
// The folder is a fresh one under $TMPDIR (or /tmp); point TMPDIR at the disk you care about.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "economy/SaveFile.h"

namespace {

using namespace std::chrono_literals;

GameData TypicalRecord() {
    GameData data = FirstPlayRecord(std::chrono::system_clock::time_point(1714568829s));
    data.ShopData.CurrentKnifeIndex = 31;
    data.ShopData.OpenedKnives = {0, 3, 7, 12, 29, 30, 31, 45, 45, 50};
    data.PlayerData = {1250, 2, 1, 3, 420};
    data.ProgressData = {1, 37, 12, 5};
    data.SettingsData = {1.0f, 0.0f};
    data.DailyGiftsData = {{17, 42, 5}, "2024-05-01 13:07:09Z", 4, 3};
    return data;
}

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "knife-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        _path = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

void SaveFileSave(benchmark::State& state) {
    BenchFolder folder;
    SaveFile file{platform::Storage(folder.Path())};
    (void)file.Load(std::chrono::system_clock::now());
    GameData record = TypicalRecord();
    // The first save has no previous one to keep; measure the steady state with a backup to rotate.
    if (!file.Save(record)) state.SkipWithError("first save failed");
    for (auto _ : state) {
        ++record.PlayerData.Money;
        auto saved = file.Save(record);
        if (!saved) {
            state.SkipWithError(saved.Error().message.c_str());
            break;
        }
    }
    state.SetLabel(std::to_string(SerializeGameData(record).size()) + " bytes");
}

void PlainWriteAndFlush(benchmark::State& state) {
    BenchFolder folder;
    std::filesystem::path path = folder.Path() / "GameData.json";
    GameData record = TypicalRecord();
    for (auto _ : state) {
        ++record.PlayerData.Money;
        std::string text = SerializeGameData(record);  // the save pays for this too
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || ::fsync(fd) != 0 ||
            ::close(fd) != 0) {
            state.SkipWithError("plain write failed");
            break;
        }
    }
    state.SetLabel(std::to_string(SerializeGameData(record).size()) + " bytes");
}

// The atomic replace alone, without keeping the backup: shows what the backup's hard link costs on top.
void StorageWriteOnly(benchmark::State& state) {
    BenchFolder folder;
    platform::Storage storage(folder.Path());
    GameData record = TypicalRecord();
    for (auto _ : state) {
        ++record.PlayerData.Money;
        if (!storage.Write("GameData.json", SerializeGameData(record))) {
            state.SkipWithError("write failed");
            break;
        }
    }
}

void SerializeOnly(benchmark::State& state) {
    GameData record = TypicalRecord();
    for (auto _ : state) {
        ++record.PlayerData.Money;
        benchmark::DoNotOptimize(SerializeGameData(record));
    }
}

}  // namespace

// Wall time: the cost is waiting for the disk, which CPU time does not see.
BENCHMARK(SaveFileSave)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(PlainWriteAndFlush)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(StorageWriteOnly)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(SerializeOnly)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
