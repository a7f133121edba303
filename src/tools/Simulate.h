#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "economy/GameMode.h"
#include "tools/Bot.h"

struct ContentData;

namespace app {

// One level played once by the bot at one skill.
struct PlannedRun {
    GameMode mode = GameMode::Mark;
    int level = 0;
    double skillMs = 0;
    int run = 0;
    std::uint64_t seed = 1;  // the run's own, from the simulation seed and the four above
};

struct RunOutcome {
    PlannedRun planned;
    BotResult result;
};

// The mode's word in levels.json, as the reports and the command line name it.
std::string ModeName(GameMode mode);
// The seed of one run: depends only on what is run, never on which worker runs it.
std::uint64_t RunSeed(std::uint64_t seed, GameMode mode, int level, double skillMs, int run);

// Plays one run in a fresh game: a save at that level of that mode, the loading scene, the level.
// `scratch` is a folder the run may use for its save and logs; it is emptied afterwards.
BotResult PlayRun(const std::shared_ptr<const ContentData>& content, const PlannedRun& planned,
                  const std::filesystem::path& scratch);

// Plays every run, on `workers` worker threads (0: one a core), each run a game of its own. The outcomes come back in
// the order of `plan` whatever the number of workers. `progress` is called as runs finish.
std::vector<RunOutcome> PlayRuns(const std::shared_ptr<const ContentData>& content, const std::vector<PlannedRun>& plan,
                                 int workers,
                                 const std::function<void(std::size_t done, std::size_t index)>& progress = {});

// What the runs of one level at one skill add up to.
struct LevelSummary {
    GameMode mode = GameMode::Mark;
    int level = 0;
    double skillMs = 0;
    int runs = 0;
    int wins = 0;
    double meanKnives = 0;
    double meanSeconds = 0;
    // Losses by where they happened, most frequent first: target (from 0), what stopped the knife, count.
    struct Failure {
        int target = 0;
        std::string by;
        int count = 0;
    };
    std::vector<Failure> failures;
    double WinRate() const { return runs > 0 ? double(wins) / runs : 0; }
};

std::vector<LevelSummary> Summarise(const std::vector<RunOutcome>& outcomes);

struct SimulateOptions {
    std::filesystem::path contentDir;
    std::vector<GameMode> modes;  // empty: all three
    int firstLevel = 1;           // counted from 1, as the table shows them
    int lastLevel = 0;            // 0: the last of the mode
    int runs = 20;
    std::vector<double> skills;  // empty: 0, 60, 120
    std::uint64_t seed = 1;
    std::filesystem::path out = "simulate-report";
    int workers = 0;
    int plotWidth = 960;
    int plotHeight = 0;  // 0: 300 a mode
};

// `knife-game simulate`: returns the exit status.
int RunSimulate(const SimulateOptions& options, std::ostream& out, std::ostream& errors);

// `knife-game validate --play`: the file checks, then every level of every mode played by the
// perfect bot; a level it cannot win is a problem. Progress goes to `errors` (a bar on a terminal, a line per mode
// elsewhere). Returns the exit status.
int RunValidateWithPlay(const std::filesystem::path& contentDir, int workers, std::ostream& out, std::ostream& errors);

// Writes report.csv and report.json.
bool WriteReports(const std::filesystem::path& out, const SimulateOptions& options,
                  const std::vector<LevelSummary>& summaries, std::string& error);

}  // namespace app
