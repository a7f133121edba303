/*
 * Plays levels with the bot and turns the results into reports, or into a verdict on whether each
 * level can be won. RunSimulate and RunValidateWithPlay both load the content, list the runs with
 * a seed for each and hand the list to PlayRuns, whose workers call PlayRun in scratch folders of
 * their own. The outcomes come back in the order of the plan. RunSimulate then groups them with
 * Summarise and writes table, CSV, JSON and chart, while RunValidateWithPlay replays the lost
 * levels and tells which stay unwon.
 */
#include "tools/Simulate.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <tuple>

#include <nlohmann/json.hpp>

#include "content/ContentLoader.h"
#include "economy/DataManager.h"
#include "economy/GameData.h"
#include "economy/SaveFile.h"
#include "game/AdManager.h"
#include "game/PersistentObject.h"
#include "platform/Clock.h"
#include "scenes/GameScenes.h"
#include "tools/Plot.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// Scatters the bits of x, so that neighbouring inputs give unrelated numbers. Each step can be
// undone, so two different inputs never give the same result; the unsigned arithmetic wraps by
// design.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// A fixed moment, used both for the save and for the game's clock, so that a run does not depend
// on the day it is played. The text must parse, as the result is dereferenced unchecked.
platform::Clock::TimePoint StartOfRuns() { return *platform::ParseUniversalSortable("2025-01-01 12:00:00Z"); }

std::size_t LevelCount(const ContentData& content, GameMode mode) {
    switch (mode) {
        case GameMode::Cube: return content.CubeLevels.size();
        case GameMode::Flat: return content.FlatLevels.size();
        case GameMode::Mark: break;
    }
    return content.MarkLevels.size();
}

// Sorts the bot's failedBy texts: "obstacle knife 2" and "knife 3" count as knives, "no free gap"
// does not. rfind from position 0 matches only at the start of the text.
bool HitAKnife(const std::string& by) {
    return by.rfind("obstacle knife", 0) == 0 || by.rfind("knife ", 0) == 0 || by == "a knife";
}

std::string TargetWord(GameMode mode) { return std::string(ModeInfo(mode).TargetWord); }

// Targets count from 0 in the results and from 1 here, so target 2 stopped by "knife 3" reads as
// the mode's target word followed by "3: knife 3".
std::string FailureText(GameMode mode, int target, const std::string& by) {
    return TargetWord(mode) + " " + std::to_string(target + 1) + ": " + by;
}

// A folder of our own for the runs' saves: in memory when the system has one, as saves are flushed.
fs::path MakeScratchRoot() {
    std::error_code error;
    fs::path base = "/dev/shm";
    // The access test matters because the folder can exist and still refuse writes; the system's
    // temporary folder is used then.
    if (!fs::is_directory(base, error) || ::access(base.c_str(), W_OK) != 0) base = fs::temp_directory_path(error);
    std::string pattern = (base / "knife-simulate-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so pattern holds the real folder
    // afterwards. An empty path tells the caller that none was made.
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

}  // namespace

std::string ModeName(GameMode mode) { return std::string(ModeInfo(mode).Key); }

// Derives a run's seed from everything that identifies it, so a run can be repeated alone and
// keeps its seed when other levels or skills join the plan. Mixing after each part makes the order
// count: level 1 run 2 differs from level 2 run 1.
std::uint64_t RunSeed(std::uint64_t seed, GameMode mode, int level, double skillMs, int run) {
    std::uint64_t h = Mix(seed);
    h = Mix(h ^ std::uint64_t(ModeIndex(mode)));
    h = Mix(h ^ std::uint64_t(level));
    // Skill goes in as whole thousandths of a millisecond, 62.5 as 62500; Summarise groups by the
    // same rounding.
    h = Mix(h ^ std::uint64_t(std::llround(skillMs * 1000)));
    h = Mix(h ^ std::uint64_t(run));
    // The engine takes any seed but 0 as it is.
    return h == 0 ? 1 : h;
}

// Plays one level in a fresh game and reports trouble as a lost level: a game that does not start
// or throws a standard exception gives a result with its reason in failedBy. The scratch folder is
// emptied before and removed after, so no two runs may use the same one at once.
BotResult PlayRun(const std::shared_ptr<const ContentData>& content, const PlannedRun& planned,
                  const fs::path& scratch) {
    BotResult result;
    std::error_code error;
    fs::remove_all(scratch, error);
    fs::create_directories(scratch, error);
    {
        // A returning player at that level of that mode, the day's gift already taken.
        GameData save = FirstPlayRecord(StartOfRuns());
        // Marks every unlocked gift as picked.
        save.DailyGiftsData.PickedGifts = save.DailyGiftsData.UnlockedGifts;
        save.ProgressData.CurrentGamemod = int(planned.mode);
        for (const GameMode mode : GameModes)
            SavedLevel(save.ProgressData, mode) = mode == planned.mode ? planned.level : 0;
        // The temporary stream closes at the end of this statement, so the save is complete on
        // disk before the host starts.
        std::ofstream(scratch / std::string(SaveFile::FileName)) << SerializeGameData(save);
    }
    try {
        HostOptions options;
        options.mode = RunMode::Headless;
        options.dataDir = scratch;
        options.seed = planned.seed;
        options.ads = "never";
        options.clockStart = StartOfRuns();
        // Each run is a game of its own, started afresh as the application would be.
        GameHost host(options);
        scenes::SetContent(content);
        host.Start();
        // Nothing is played on the loading scene: long frames get through it quickly.
        for (int i = 0; i < 600 && !host.IsMainSceneUp(); ++i) host.Step(0.1);
        // The bot draws its timing errors from the same seed as the game, so the planned seed
        // fixes both.
        Bot bot(host, BotSkill{planned.skillMs}, planned.seed);
        if (!bot.WaitForMainScene(10)) {
            // Target 0 rather than the default -1, so that reports, which add 1, name the first
            // target.
            result.failedTarget = 0;
            result.failedBy = "the game did not start";
        } else {
            result = bot.PlayLevel();
        }
    } catch (const std::exception& exception) {
        result = BotResult{};
        result.failedTarget = 0;
        result.failedBy = std::string("the game stopped: ") + exception.what();
    }
    // The host went out of scope with the try block, so the game is gone before its folder is.
    fs::remove_all(scratch, error);
    return result;
}

// Returns one outcome for each planned run, at the same index as in the plan, however the workers
// share them out. A worker count of 0 or less means one for each hardware thread.
std::vector<RunOutcome> PlayRuns(const std::shared_ptr<const ContentData>& content, const std::vector<PlannedRun>& plan,
                                 int workers,
                                 const std::function<void(std::size_t done, std::size_t index)>& progress) {
    std::vector<RunOutcome> outcomes(plan.size());
    for (std::size_t i = 0; i < plan.size(); ++i) outcomes[i].planned = plan[i];
    if (plan.empty()) return outcomes;
    // hardware_concurrency may return 0 when the number is not known.
    if (workers <= 0) workers = int(std::max(1u, std::thread::hardware_concurrency()));
    // More workers than runs would find nothing to do: 3 runs on 8 threads start 3 workers.
    workers = int(std::min<std::size_t>(std::size_t(workers), plan.size()));
    const fs::path root = MakeScratchRoot();
    std::size_t done = 0;

    // Each worker thread runs games of its own (a game's state lives in its host), taking the next run not yet
    // taken; a run's result depends on its plan alone, so how they are shared out changes nothing in the report.
    std::atomic<std::size_t> next{0};
    // Guards the outcomes, the count and the progress callback. The callback therefore needs no
    // lock of its own, but a slow one holds up the other workers.
    std::mutex reporting;
    auto work = [&](int worker) {
        const fs::path scratch = root / std::to_string(worker);
        // fetch_add hands each index to one worker only. The counter ends above the plan's size,
        // as each worker takes one number too many before it stops.
        for (std::size_t i; (i = next.fetch_add(1)) < plan.size();) {
            BotResult result = PlayRun(content, plan[i], scratch);
            const std::lock_guard<std::mutex> lock(reporting);
            outcomes[i].result = std::move(result);
            // The count rises by one from call to call, while the indices come in the order the
            // runs finish.
            if (progress) progress(++done, i);
        }
    };
    if (workers == 1) {
        work(0);
    } else {
        std::vector<std::thread> pool;
        pool.reserve(std::size_t(workers));
        for (int w = 0; w < workers; ++w) pool.emplace_back(work, w);
        // The workers refer to this function's locals, so all must have ended before it goes on to
        // remove the root and return.
        for (std::thread& thread : pool) thread.join();
    }
    std::error_code error;
    if (!root.empty()) fs::remove_all(root, error);
    return outcomes;
}

// Groups the outcomes by mode, level and skill. The two mean fields hold plain sums while outcomes
// are added and are divided once at the end: 4 runs with 40 knives in all end as 10.
std::vector<LevelSummary> Summarise(const std::vector<RunOutcome>& outcomes) {
    std::vector<LevelSummary> summaries;
    // Holds positions rather than pointers, because the vector of summaries moves its elements as
    // it grows.
    std::map<std::tuple<GameMode, int, long long>, std::size_t> where;
    for (const RunOutcome& outcome : outcomes) {
        const auto key =
            std::tuple{outcome.planned.mode, outcome.planned.level, std::llround(outcome.planned.skillMs * 1000)};
        auto found = where.find(key);
        if (found == where.end()) {
            found = where.emplace(key, summaries.size()).first;
            LevelSummary summary;
            summary.mode = outcome.planned.mode;
            summary.level = outcome.planned.level;
            summary.skillMs = outcome.planned.skillMs;
            summaries.push_back(summary);
        }
        LevelSummary& summary = summaries[found->second];
        summary.runs += 1;
        summary.meanKnives += outcome.result.knivesThrown;
        summary.meanSeconds += outcome.result.seconds;
        if (outcome.result.won) {
            summary.wins += 1;
            continue;
        }
        // Losses at the same target for the same reason share one entry with a count; wins have
        // left the loop above.
        auto failure = std::find_if(summary.failures.begin(), summary.failures.end(), [&](const auto& f) {
            return f.target == outcome.result.failedTarget && f.by == outcome.result.failedBy;
        });
        if (failure == summary.failures.end())
            summary.failures.push_back({outcome.result.failedTarget, outcome.result.failedBy, 1});
        else
            failure->count += 1;
    }
    for (LevelSummary& summary : summaries) {
        if (summary.runs > 0) {
            summary.meanKnives /= summary.runs;
            summary.meanSeconds /= summary.runs;
        }
        // The most frequent failure comes first, so a cell cut to a few entries keeps those that
        // matter most. Ties go by target, then by text, which keeps the report the same from one
        // run to the next.
        std::stable_sort(summary.failures.begin(), summary.failures.end(), [](const auto& a, const auto& b) {
            if (a.count != b.count) return a.count > b.count;
            if (a.target != b.target) return a.target < b.target;
            return a.by < b.by;
        });
    }
    // Keeps each mode's rows together, which PrintTable needs to print one heading for a mode.
    std::stable_sort(summaries.begin(), summaries.end(), [](const LevelSummary& a, const LevelSummary& b) {
        return std::tuple{a.mode, a.level, a.skillMs} < std::tuple{b.mode, b.level, b.skillMs};
    });
    return summaries;
}

namespace {

// Joins the first `limit` failures with semicolons and ends with an ellipsis when more are left
// out. The table passes 2; the CSV passes the full number, so nothing is cut there.
std::string FailuresCell(const LevelSummary& summary, std::size_t limit) {
    std::string text;
    for (std::size_t i = 0; i < summary.failures.size() && i < limit; ++i) {
        const auto& failure = summary.failures[i];
        if (!text.empty()) text += "; ";
        text += FailureText(summary.mode, failure.target, failure.by) + " (" + std::to_string(failure.count) + ")";
    }
    if (summary.failures.size() > limit) text += "; …";
    return text;
}

// Quotes a text only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a "b" becomes "a ""b""".
std::string CsvQuoted(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string Fixed(double value, int digits) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(digits) << value;
    return text.str();
}

void PrintTable(std::ostream& out, const std::vector<LevelSummary>& summaries) {
    // Empty at first, so it differs from the first summary's mode and the first heading is
    // printed.
    std::optional<GameMode> mode;
    for (const LevelSummary& summary : summaries) {
        if (summary.mode != mode) {
            mode = summary.mode;
            out << '\n'
                << ModeName(summary.mode) << "\n"
                << "level  skill    runs   win   knives  seconds  where it failed\n";
        }
        out << std::setw(5) << summary.level + 1 << "  " << std::setw(3) << Fixed(summary.skillMs, 0) << " ms  "
            << std::setw(5) << summary.runs << "  " << std::setw(4) << Fixed(summary.WinRate() * 100, 0) << "%  "
            << std::setw(7) << Fixed(summary.meanKnives, 1) << "  " << std::setw(7) << Fixed(summary.meanSeconds, 1)
            << "  " << (summary.failures.empty() ? "-" : FailuresCell(summary, 2)) << '\n';
    }
}

}  // namespace

// Makes the folder when it is missing, then writes report.csv and report.json. It stops at the
// first failure, so the CSV may be there without the JSON.
bool WriteReports(const fs::path& out, const SimulateOptions& options, const std::vector<LevelSummary>& summaries,
                  std::string& error) {
    std::error_code code;
    fs::create_directories(out, code);
    if (code) {
        error = "cannot make the folder " + out.string() + ": " + code.message();
        return false;
    }
    {
        std::ofstream csv(out / "report.csv");
        csv << "mode,level,skill_ms,runs,wins,win_rate,mean_knives,mean_seconds,failures\n";
        for (const LevelSummary& s : summaries)
            csv << ModeName(s.mode) << ',' << s.level + 1 << ',' << Fixed(s.skillMs, 0) << ',' << s.runs << ','
                << s.wins << ',' << Fixed(s.WinRate(), 4) << ',' << Fixed(s.meanKnives, 2) << ','
                << Fixed(s.meanSeconds, 2) << ',' << CsvQuoted(FailuresCell(s, s.failures.size())) << '\n';
        if (!csv) {
            error = "cannot write " + (out / "report.csv").string();
            return false;
        }
    }
    // The ordered kind keeps the keys as they are added here; the plain json type would sort them
    // by name.
    nlohmann::ordered_json json;
    json["seed"] = options.seed;
    json["runs"] = options.runs;
    json["skills"] = options.skills;
    json["levels"] = nlohmann::ordered_json::array();
    for (const LevelSummary& s : summaries) {
        nlohmann::ordered_json level;
        level["mode"] = ModeName(s.mode);
        level["level"] = s.level + 1;
        level["skillMs"] = s.skillMs;
        level["runs"] = s.runs;
        level["wins"] = s.wins;
        level["winRate"] = s.WinRate();
        level["meanKnives"] = s.meanKnives;
        level["meanSeconds"] = s.meanSeconds;
        level["failures"] = nlohmann::ordered_json::array();
        // The first key is the mode's own target word, so it can differ between modes, and its
        // number counts from 1.
        for (const auto& f : s.failures)
            level["failures"].push_back({{TargetWord(s.mode), f.target + 1}, {"by", f.by}, {"count", f.count}});
        json["levels"].push_back(level);
    }
    std::ofstream file(out / "report.json");
    file << json.dump(2) << '\n';
    if (!file) {
        error = "cannot write " + (out / "report.json").string();
        return false;
    }
    return true;
}

namespace {

// Returns null once the faults are printed, so a caller has only to stop.
std::shared_ptr<const ContentData> LoadForPlay(const fs::path& dir, std::ostream& errors) {
    ContentLoadResult loaded = LoadContent(dir);
    if (!loaded.IsValid()) {
        errors << "knife-game: the content in " << dir.string() << " is not valid:\n";
        for (const std::string& line : FormatErrors(loaded)) errors << "  " << line << '\n';
        return nullptr;
    }
    return std::make_shared<const ContentData>(std::move(loaded.Content));
}

// A bar on a terminal; a plain line per finished mode elsewhere, so logs stay readable. `command` and `unit` name
// what plays ("simulate", "runs"; "validate", "levels").
class Progress {
public:
    // Keeps references to the stream and the plan, so both must outlive this object.
    Progress(std::ostream& errors, const std::vector<PlannedRun>& plan, std::string command, std::string unit)
        : _errors(errors), _plan(plan), _command(std::move(command)), _unit(std::move(unit)) {
        // The terminal test looks at the standard error descriptor, which says nothing about
        // another stream; the bar is therefore drawn only when std::cerr itself was passed.
        _terminal = ::isatty(STDERR_FILENO) == 1 && &errors == &std::cerr;
        for (const PlannedRun& planned : plan) _leftInMode[planned.mode] += 1;
    }
    // Expects one call for each run of the plan, as the count left in a mode reaches 0 with its
    // last run. PlayRuns calls it under its lock.
    void operator()(std::size_t done, std::size_t index) {
        const GameMode mode = _plan[index].mode;
        const bool modeDone = --_leftInMode[mode] == 0;
        if (_terminal) {
            const int width = 40;
            // 5 runs of 20 fill 10 of the 40 places.
            const int filled = int(double(done) / double(_plan.size()) * width);
            _errors << "\r[" << std::string(std::size_t(filled), '#') << std::string(std::size_t(width - filled), '.')
                    << "] " << done << '/' << _plan.size() << ' ' << _unit << std::flush;
            if (done == _plan.size()) _errors << '\n';
        } else if (modeDone) {
            _errors << _command << ": " << ModeName(mode) << " done (" << done << " of " << _plan.size() << ' ' << _unit
                    << ")\n";
        }
    }

private:
    std::ostream& _errors;
    const std::vector<PlannedRun>& _plan;
    std::string _command;
    std::string _unit;
    bool _terminal = false;
    std::map<GameMode, std::size_t> _leftInMode;
};

}  // namespace

// Returns 0 when everything is written, 1 when the content is not valid or a file cannot be
// written, and 2 when the level range names no level of a chosen mode. The ranges are checked
// while the plan is built, so a bad one stops the command before a run is played.
int RunSimulate(const SimulateOptions& options, std::ostream& out, std::ostream& errors) {
    const auto content = LoadForPlay(options.contentDir, errors);
    if (!content) return 1;
    const std::vector<GameMode> modes =
        options.modes.empty() ? std::vector<GameMode>(GameModes.begin(), GameModes.end()) : options.modes;
    const std::vector<double> skills = options.skills.empty() ? std::vector<double>{0, 60, 120} : options.skills;
    std::vector<PlannedRun> plan;
    for (const GameMode mode : modes) {
        const int count = int(LevelCount(*content, mode));
        const int first = std::max(1, options.firstLevel);
        // A last level of 0 or less means up to the end, and a larger one is cut to the mode's
        // count. Levels 3 to 5 of the options become indices 2 to 4 in the plan.
        const int last = options.lastLevel <= 0 ? count : std::min(count, options.lastLevel);
        if (first > last) {
            errors << "knife-game: " << ModeName(mode) << " has " << count << " levels; --levels " << options.firstLevel
                   << '-' << options.lastLevel << " names none of them\n";
            return 2;
        }
        for (int level = first - 1; level < last; ++level)
            for (double skill : skills)
                for (int run = 0; run < options.runs; ++run)
                    plan.push_back({mode, level, skill, run, RunSeed(options.seed, mode, level, skill, run)});
    }
    Progress progress(errors, plan, "simulate", "runs");
    const auto outcomes = PlayRuns(content, plan, options.workers, std::ref(progress));
    const auto summaries = Summarise(outcomes);
    PrintTable(out, summaries);

    // The report is to name the skills that were played, also when they are the defaults and the
    // options list none.
    SimulateOptions written = options;
    written.skills = skills;
    std::string error;
    // The order matters: WriteReports makes the folder that the chart is written into, and the
    // chart is not tried when the reports fail.
    if (!WriteReports(options.out, written, summaries, error) ||
        !DrawDifficultyCurve(summaries, modes, skills, options.plotWidth,
                             options.plotHeight > 0 ? options.plotHeight : 300 * int(modes.size()),
                             options.out / "difficulty.png", error)) {
        errors << "knife-game: " << error << '\n';
        return 1;
    }
    out << "\nwrote " << (options.out / "report.csv").string() << ", " << (options.out / "report.json").string()
        << " and " << (options.out / "difficulty.png").string() << '\n';
    return 0;
}

// Runs the plain checks first and plays only content that passes them. A level that the exact bot
// loses in all its tries makes the result 1; one that only the less exact bot fails to win gives a
// warning and leaves it 0.
int RunValidateWithPlay(const fs::path& contentDir, int workers, std::ostream& out, std::ostream& errors) {
    // Kept back because a success joins this text and the bot's verdict into one line at the end.
    std::ostringstream checks;
    if (RunValidate(contentDir, checks) != 0) {
        out << checks.str();
        return 1;
    }
    const auto content = LoadForPlay(contentDir, out);
    if (!content) return 1;
    // A level the perfect bot loses once may still be winnable: it gets three tries, each with
    // the game's randomness seeded anew.
    constexpr int Tries = 3;
    constexpr double OffBeatSkillMs = 60;
    constexpr int OffBeatTries = 10;
    std::vector<PlannedRun> plan;
    for (const GameMode mode : GameModes)
        for (int level = 0; level < int(LevelCount(*content, mode)); ++level)
            plan.push_back({mode, level, 0, 0, RunSeed(1, mode, level, 0, 0)});
    // The first round is the long one (a second or more a level under the sanitizers); the retries are few.
    Progress progress(errors, plan, "validate", "levels");
    std::vector<RunOutcome> outcomes = PlayRuns(content, plan, workers, std::ref(progress));
    // The first round was attempt 0, so Tries = 3 leaves two more. Each replays only the levels
    // still lost, with a seed that differs by the attempt number.
    for (int attempt = 1; attempt < Tries; ++attempt) {
        std::vector<PlannedRun> again;
        for (const RunOutcome& outcome : outcomes)
            if (!outcome.result.won) {
                PlannedRun planned = outcome.planned;
                planned.run = attempt;
                planned.seed = RunSeed(1, planned.mode, planned.level, 0, attempt);
                again.push_back(planned);
            }
        if (again.empty()) break;
        // Only the won flag is carried over, so the knives, target and reason of a lost level stay
        // those of its first attempt.
        for (const RunOutcome& retried : PlayRuns(content, again, workers))
            if (retried.result.won)
                for (RunOutcome& outcome : outcomes)
                    if (outcome.planned.mode == retried.planned.mode && outcome.planned.level == retried.planned.level)
                        outcome.result.won = true;
    }
    // A level a player a little off the beat never wins is a wall for most players: said, never refused. Each
    // level is played at OffBeatSkillMs until its first win, at most OffBeatTries times.
    std::vector<const PlannedRun*> unbeaten;
    // Starts from the levels the exact bot won, as the others are reported as problems anyway. The
    // pointers lead into outcomes, which must not grow or be reassigned from here on.
    for (const RunOutcome& outcome : outcomes)
        if (outcome.result.won) unbeaten.push_back(&outcome.planned);
    for (int attempt = 0; attempt < OffBeatTries && !unbeaten.empty(); ++attempt) {
        std::vector<PlannedRun> offBeat;
        for (const PlannedRun* planned : unbeaten)
            offBeat.push_back({planned->mode, planned->level, OffBeatSkillMs, attempt,
                               RunSeed(1, planned->mode, planned->level, OffBeatSkillMs, attempt)});
        Progress offBeatProgress(errors, offBeat, "validate", "levels at " + Fixed(OffBeatSkillMs, 0) + " ms");
        // Only the first round shows progress; the later ones replay fewer levels and stay silent.
        const std::vector<RunOutcome> played = attempt == 0
                                                   ? PlayRuns(content, offBeat, workers, std::ref(offBeatProgress))
                                                   : PlayRuns(content, offBeat, workers);
        std::vector<const PlannedRun*> still;
        for (const PlannedRun* planned : unbeaten) {
            const bool won = std::any_of(played.begin(), played.end(), [&](const RunOutcome& run) {
                return run.result.won && run.planned.mode == planned->mode && run.planned.level == planned->level;
            });
            if (!won) still.push_back(planned);
        }
        unbeaten = std::move(still);
    }
    std::sort(unbeaten.begin(), unbeaten.end(), [](const PlannedRun* a, const PlannedRun* b) {
        return std::tie(a->mode, a->level) < std::tie(b->mode, b->level);
    });
    std::size_t problems = 0;
    for (const RunOutcome& outcome : outcomes) {
        if (outcome.result.won) continue;
        ++problems;
        const BotResult& r = outcome.result;
        // The level keeps its index from 0, to match the path into levels.json, while the target
        // is counted from 1.
        out << "levels.json: $." << ModeName(outcome.planned.mode) << '[' << outcome.planned.level
            << "]: the bot could not win this level: " << TargetWord(outcome.planned.mode) << ' ' << r.failedTarget + 1
            << " was never beaten ("
            << (r.failedBy == "no free gap" ? "no free gap came round in " + Fixed(Bot::GiveUpSeconds, 0) + " s"
                : HitAKnife(r.failedBy)     ? "the knife hit " + r.failedBy
                                            : r.failedBy)
            << ")\n";
    }
    if (problems > 0) {
        out << problems << (problems == 1 ? " problem" : " problems") << " found in " << contentDir.string() << '\n';
        return 1;
    }
    for (const PlannedRun* planned : unbeaten)
        out << "warning: levels.json: $." << ModeName(planned->mode) << '[' << planned->level << "]: a player "
            << Fixed(OffBeatSkillMs, 0) << " ms off the beat won it in none of " << OffBeatTries
            << " tries (a level should give such a player at least 1 in " << OffBeatTries
            << "), though the exact bot wins it\n";
    // The checks' text loses its final line break so that the bot's verdict can follow on the same
    // line.
    std::string summary = checks.str();
    if (!summary.empty() && summary.back() == '\n') summary.pop_back();
    out << summary << "; the bot won all " << plan.size() << " levels\n";
    return 0;
}

}  // namespace app
