/*
 * Turns the command line into one of four jobs: the windowed game (also when no subcommand is
 * given), a headless script run, a content check, or a bot simulation. Options that the top level
 * and a subcommand share are parsed into separate structs and merged after parsing, so the same
 * option works on either side of the subcommand's name. For a scripted run the script is loaded
 * first, since its header may replace options, then its data folder is prepared, and only then are
 * the host's options built from the result. Bad input found before a run starts is reported on
 * stderr and gives status 2, while errors in the options themselves exit through CLI11.
 */
#include "app/CommandLine.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>

#include "content/ContentLoader.h"
#include "driver/HeadlessDriver.h"
#include "driver/Script.h"
#include "economy/GameMode.h"
#include "host/GameHost.h"
#include "host/Version.h"
#include "platform/Clock.h"
#include "platform/Storage.h"
#include "platform/Trace.h"
#include "tools/Simulate.h"
#include "window/WindowedRunner.h"

namespace app {

namespace {

// Options the top level, play, run and validate each take into a copy of their own. An empty
// folder string means the option was not given, and the code that reads it then picks the default.
struct CommonOptions {
    // When empty, the windowed game uses the platform's default data folder, while a headless run
    // gets a temporary one from ScriptData.
    std::string dataDir;
    std::string contentDir;
    std::uint64_t seed = 1;
    std::string ads = "auto";
};

// CLI11 keeps references to the fields and writes to them while parsing, so the struct passed here
// must outlive the parse. A field whose option is absent keeps its initial value, which is why
// OptionMerge asks for the option's count and not for the value.
void AddCommonOptions(CLI::App& command, CommonOptions& options) {
    command.add_option("--data-dir", options.dataDir, "Folder of the save file and the analytics log");
    command.add_option("--content", options.contentDir, "Folder of the designer content");
    command.add_option("--seed", options.seed, "Seed of the game's random numbers");
    command.add_option("--ads", options.ads, "Simulated advertising network: auto, never, flaky or manual")
        ->check(CLI::IsMember({"auto", "never", "flaky", "manual"}));
}

// Taken from GameModeTable, so the names --mode accepts are the keys RunCommandLine later looks up
// in the same table.
std::vector<std::string> ModeKeys() {
    std::vector<std::string> keys;
    for (const GameModeInfo& info : GameModeTable) keys.emplace_back(info.Key);
    return keys;
}

std::filesystem::path DefaultContentDir() {
    // A path fixed when the program is built. Where it does not exist on the running machine, the
    // content folder under the current directory is returned unchecked, and loading reports what
    // is missing there.
    const std::filesystem::path installed = KNIFE_SOURCE_CONTENT_DIR;
    if (std::filesystem::exists(installed)) return installed;
    return std::filesystem::current_path() / "content";
}

// Reads common as it stands at the call, so it has to come after LoadScript and
// ScriptData::Prepare, which may both change the seed, the ads or the data folder in it.
HostOptions MakeHostOptions(const CommonOptions& common, RunMode mode) {
    HostOptions options;
    options.mode = mode;
    options.dataDir =
        common.dataDir.empty() ? platform::Storage::DefaultDataDir() : std::filesystem::path(common.dataDir);
    options.contentDir = common.contentDir.empty() ? DefaultContentDir() : std::filesystem::path(common.contentDir);
    options.seed = common.seed;
    options.ads = common.ads;
    return options;
}

// Options of the windowed game.
struct PlayOptions {
    std::string screenshot;
    double after = 0;
    std::string script;
    std::string frameStats;
    std::string record;
    std::string trace;
};

// Called for the top level and for play, because the game also starts without a subcommand. The
// names must be the same in both, as OptionMerge looks each one up by name on either side.
void AddPlayOptions(CLI::App& command, PlayOptions& options) {
    command.add_option("--screenshot", options.screenshot, "Write a PNG of the window, then quit");
    command.add_option("--after", options.after, "Seconds of play before the screenshot is taken")
        ->check(CLI::Range(0.0, 3600.0));
    command.add_option("--script", options.script, "Play a driver script in the window, then quit");
    command.add_option("--frame-stats", options.frameStats, "Write each frame's time in milliseconds to this file");
    command.add_option("--record", options.record, "Record the session as a driver script that replays it");
    command.add_option("--trace", options.trace, "Write the session's trace, as a headless run does");
}

// Reads, parses and checks a script against the run's options; false, with the reason on
// `errors` ("FILE:LINE: reason" or "FILE: reason"), when the run must not start.
bool LoadScript(const std::string& path, CommonOptions& common, std::vector<ScriptCommand>& commands,
                ScriptSetup& setup, std::ostream& errors) {
    std::string text, error;
    // A read failure already comes with its full message in error, so it is passed on as it is.
    if (!ReadScriptFile(path, text, error)) {
        errors << error << '\n';
        return false;
    }
    ScriptParse parsed = ParseScript(text, path);
    if (!parsed.Ok()) {
        errors << parsed.error << '\n';
        return false;
    }
    // A replay carries the options it was recorded with.
    if (parsed.setup.seed) common.seed = *parsed.setup.seed;
    if (parsed.setup.ads) common.ads = *parsed.setup.ads;
    // Checked only after the header's ads value has been taken over, so the commands are judged by
    // the advertising mode the run will really use.
    if (const std::string refusal = CheckScriptAgainstOptions(parsed.commands, path, common.ads == "manual");
        !refusal.empty()) {
        errors << refusal << '\n';
        return false;
    }
    // commands and setup are filled only once every check has passed. common may already carry the
    // header's values when the last check refuses, so callers must stop on false.
    commands = std::move(parsed.commands);
    setup = std::move(parsed.setup);
    return true;
}

// The data folder of a script that brings its own save files: a fresh one of its own, removed
// after the run, or the folder `--data-dir` names as long as it holds no save a run would
// overwrite.
class ScriptData {
public:
    ~ScriptData() {
        std::error_code ignored;
        // Only a folder Prepare created is removed, never one named by --data-dir. The error_code
        // overload keeps a failed removal from throwing out of the destructor.
        if (!_made.empty()) std::filesystem::remove_all(_made, ignored);
    }
    // False, with the reason on `errors`, when the run must not start.
    bool Prepare(const ScriptSetup& setup, const std::string& scriptPath, CommonOptions& common, std::ostream& errors) {
        // A script without save files of its own plays in whatever folder the options give, and
        // common is left alone.
        if (!setup.ownData) return true;
        std::error_code failed;
        std::filesystem::path folder;
        if (common.dataDir.empty()) {
            const std::filesystem::path base = std::filesystem::temp_directory_path(failed);
            // create_directory returns false without an error when the name is taken, so the loop
            // moves on to the next number: with process id 4711 it tries knife-game-replay-4711-0,
            // then -1, up to -99. A real error, such as a folder that cannot be written, sets
            // failed and ends the loop at once. Using only a directory that this call created
            // means an existing one is never played in or removed.
            for (int attempt = 0; !failed && attempt < 100 && folder.empty(); ++attempt) {
                const auto candidate =
                    base / ("knife-game-replay-" + std::to_string(::getpid()) + "-" + std::to_string(attempt));
                if (std::filesystem::create_directory(candidate, failed)) folder = _made = candidate;
            }
        } else {
            folder = common.dataDir;
            // The entry itself, not what it points to: a link, even one to nothing, would take the save elsewhere.
            for (const char* name : {"GameData.json", "GameData.json.bak"}) {
                // symlink_status does not follow a link, so a dangling one is still seen. The link
                // test comes before the exists test so that a link gets its own message.
                const auto status = std::filesystem::symlink_status(folder / name, failed);
                if (std::filesystem::is_symlink(status)) {
                    errors << scriptPath << ": the script brings its own save, and " << (folder / name).string()
                           << " is a symbolic link, which the save would be written through; give an empty "
                              "--data-dir, or none\n";
                    return false;
                }
                if (std::filesystem::exists(status)) {
                    errors << scriptPath << ": the script brings its own save, and " << folder.string()
                           << " already holds one; give an empty --data-dir, or none\n";
                    return false;
                }
            }
            // Looking up a save that is not there may leave a "no such file" error in failed. That
            // is the wanted case here, so it must not count as a failure below.
            failed.clear();
            std::filesystem::create_directories(folder, failed);
        }
        const platform::Storage storage(folder);
        for (const auto& [name, bytes] : setup.dataFiles) {
            // Stops after the first failure, so the error reported is the one that came first and
            // no later file is written.
            if (failed || folder.empty()) break;
            // An atomic replace puts a file in the folder, never through a link planted under its name.
            if (auto written = storage.Write(name, bytes); !written)
                failed = std::error_code(written.Error().code, std::generic_category());
        }
        // Both kinds of failure end here: failed holds a system error, while an empty folder
        // without an error means all hundred names were taken.
        if (failed || folder.empty()) {
            errors << scriptPath << ": cannot make a data folder for the script's save: "
                   << (failed ? failed.message() : "no free name") << '\n';
            return false;
        }
        // Hands the folder on through common, where MakeHostOptions picks it up. Without this the
        // run would play in the default data folder.
        common.dataDir = folder.string();
        return true;
    }

private:
    // Empty unless Prepare made a temporary folder, which this object then owns and removes.
    std::filesystem::path _made;
};

// Takes common by value, since the script may change the seed, the ads and the data folder for
// this run.
int RunWindowed(CommonOptions common, const PlayOptions& play) {
    WindowedOptions options;
    options.screenshot = play.screenshot;
    options.screenshotAfterSeconds = play.after;
    options.frameStats = play.frameStats;
    options.record = play.record;
    options.trace = play.trace;
    // True only when --content was given neither before nor after the subcommand, as the two are
    // merged by now.
    options.shippedContent = common.contentDir.empty();
    // Declared before the runner so that it is destroyed after it; a temporary data folder must
    // stay until the runner is gone.
    ScriptData data;
    if (!play.script.empty()) {
        std::vector<ScriptCommand> commands;
        ScriptSetup setup;
        if (!LoadScript(play.script, common, commands, setup, std::cerr)) return 2;
        // The window keeps to the system clock; a replay's save is played in a folder of its own.
        if (!data.Prepare(setup, play.script, common, std::cerr)) return 2;
        options.script = std::move(commands);
        options.scriptName = play.script;
    }
    // The host options are built here and not earlier, because LoadScript and Prepare may have
    // changed common.
    WindowedRunner runner(MakeHostOptions(common, RunMode::Windowed), std::move(options));
    return runner.Run(std::cerr);
}

// Accepts "2024-05-01T13:07:09Z" and "2024-05-01 13:07:09Z".
std::optional<platform::Clock::TimePoint> ParseClockOption(std::string text) {
    // The date takes ten characters, so the separator sits at index 10, and the size test keeps
    // that index in range. Only this one character is changed; the parser judges the rest.
    if (text.size() > 10 && text[10] == 'T') text[10] = ' ';
    return platform::ParseUniversalSortable(text);
}

int RunHeadless(CommonOptions common, const std::string& scriptPath, const std::string& tracePath,
                const std::string& clockText) {
    std::vector<ScriptCommand> commands;
    ScriptSetup setup;
    if (!LoadScript(scriptPath, common, commands, setup, std::cerr)) return 2;
    // Without --data-dir the run plays in a fresh folder of its own, removed after it, as a script with
    // `save none` does: a headless run never touches the player's save.
    if (common.dataDir.empty()) setup.ownData = true;
    // Declared before the host, so a temporary folder is removed only after the host that plays in
    // it has been destroyed.
    ScriptData data;
    if (!data.Prepare(setup, scriptPath, common, std::cerr)) return 2;
    HostOptions options = MakeHostOptions(common, RunMode::Headless);
    // Headless runs start at a fixed moment unless told otherwise, so traces repeat.
    options.clockStart = *platform::ParseUniversalSortable("2025-01-01 12:00:00Z");
    // The start time has three sources, each overriding the one before: the fixed moment above,
    // --clock, then the script's header. A malformed --clock is refused even when the header would
    // replace it.
    if (!clockText.empty()) {
        auto start = ParseClockOption(clockText);
        if (!start) {
            std::cerr << "knife-game: --clock wants a UTC time like 2025-01-01T12:00:00Z, got '"
                      << platform::PrintableText(clockText) << "'\n";
            return 2;
        }
        options.clockStart = *start;
    }
    // A replay's own header wins over the command line, so it plays as it was recorded.
    if (setup.start) options.clockStart = *setup.start;
    GameHost host(options);
    // Shared by the failure to open and the failure to close. It holds host by reference and reads
    // the trace's error at the moment of the call.
    auto traceFailed = [&] {
        std::cerr << "knife-game: cannot write the trace " << tracePath << ": " << host.Trace().Error() << '\n';
        return 1;
    };
    // Opened before the content loads and the game starts, so a path that cannot be written ends
    // the run before anything is played.
    if (!host.Trace().Open(tracePath)) return traceFailed();
    if (!host.LoadContent(std::cerr)) return 1;
    // Set before Start, so the recorded loading pace already applies to the first loads of the
    // run.
    if (setup.loadStagesPerFrame) host.Engine().SetLoadStagesPerFrame(*setup.loadStagesPerFrame);
    host.Start();
    HeadlessDriver driver(host, scriptPath, std::cerr);
    const int status = driver.Run(commands);
    // A trace that fails on closing turns the result into 1, even if the script itself succeeded,
    // because the caller would otherwise rely on an incomplete file.
    if (!host.Trace().Close()) return traceFailed();
    return status;
}

// "3-7", "3" or "3-" (to the last level); levels count from 1.
bool ParseLevelRange(const std::string& text, int& first, int& last) {
    const auto dash = text.find('-');
    // std::stoi throws both when there are no digits and when the number is too large for an int.
    // Either one makes the range invalid: "-3" has an empty head and ends in the catch.
    try {
        std::size_t used = 0;
        const std::string head = text.substr(0, dash);
        first = std::stoi(head, &used);
        // used is the number of characters read, so a head such as "3x" gives 1 against a size of
        // 2 and is refused.
        if (used != head.size() || first < 1) return false;
        if (dash == std::string::npos) {
            last = first;
            return true;
        }
        const std::string tail = text.substr(dash + 1);
        if (tail.empty()) {
            // 0 stands for "to the last level". It cannot clash with a typed range, since a
            // written end must be at least first, which is 1 or more.
            last = 0;
            return true;
        }
        last = std::stoi(tail, &used);
        return used == tail.size() && last >= first;
    } catch (const std::exception&) {
        return false;
    }
}

// Skills may come one an option or as lists: --skill 0 --skill 60,120.
bool ParseSkills(const std::vector<std::string>& texts, std::vector<double>& skills) {
    for (const std::string& text : texts) {
        std::size_t start = 0;
        // The test is <= and not <, so that an empty item after a trailing comma is still looked
        // at: for "60," start becomes 3, the text's size, and std::stod refuses the empty item. An
        // empty text is refused the same way.
        while (start <= text.size()) {
            // min turns "no further comma" into the end of the text. For "60,120" the items are 0
            // to 2 and 3 to 6; start then becomes 7, past the size of 6, and the loop ends.
            const std::size_t comma = std::min(text.find(',', start), text.size());
            const std::string item = text.substr(start, comma - start);
            try {
                std::size_t used = 0;
                const double value = std::stod(item, &used);
                // Written as a negated range so that NaN, which std::stod accepts and which fails
                // every comparison, is refused as well.
                if (used != item.size() || !(value >= 0 && value <= 2000)) return false;
                skills.push_back(value);
            } catch (const std::exception&) {
                return false;
            }
            start = comma + 1;
        }
    }
    return true;
}

// Makes one value of an option that the top level and a subcommand both take. Given in one place, that value
// holds, whatever it is; given in both with the same value, that value; with different values neither can be taken
// for the one meant, so the command line is refused, as an option given twice at one level is.
class OptionMerge {
public:
    // Keeps references to both commands and reads their option counts, so it is of use only after
    // the parse and while both still exist.
    OptionMerge(const CLI::App& top, const CLI::App& sub) : _top(top), _sub(sub) {}

    template <class T>
    void Take(const std::string& name, T& value, const T& own) const {
        // The count tells a typed value from a default: with "--seed 5 run" the subcommand's own
        // seed is still 1, and copying it would lose the 5.
        if (_sub.get_option(name)->count() == 0) return;
        // Compares parsed values, not the text typed, so two spellings of the same number agree.
        // "--seed 1 run --seed 2" throws although 1 is also the default, because the count shows
        // it was typed.
        if (_top.get_option(name)->count() > 0 && !(value == own)) {
            throw CLI::ArgumentMismatch(name + ": given before " + _sub.get_name() + " as '" + Given(_top, name) +
                                        "' and after it as '" + Given(_sub, name) + "'; give it once");
        }
        value = own;
    }

private:
    static std::string Given(const CLI::App& app, const std::string& name) {
        // Gives the text as typed for the message, made printable because it comes straight from
        // the command line.
        const std::vector<std::string>& results = app.get_option(name)->results();
        return results.empty() ? std::string() : platform::PrintableText(results.back());
    }
    const CLI::App& _top;
    const CLI::App& _sub;
};

}  // namespace

int RunCommandLine(int argc, char** argv) {
    CLI::App cli{"A knife-throwing arcade game.", "./knife-game"};
    cli.set_version_flag("--version", VersionText());
    // No subcommand is allowed and means the windowed game; two at once are refused.
    cli.require_subcommand(0, 1);

    CommonOptions common;
    AddCommonOptions(cli, common);
    PlayOptions topPlay;
    // The top level and play write to separate structs. With a shared one the later value would
    // silently overwrite the earlier, and OptionMerge could not see the conflict.
    AddPlayOptions(cli, topPlay);

    CLI::App* play = cli.add_subcommand("play", "Play in a window (the default)");
    CommonOptions playOptions;
    AddCommonOptions(*play, playOptions);
    PlayOptions playOwn;
    AddPlayOptions(*play, playOwn);

    CLI::App* run = cli.add_subcommand("run", "Run headless from a script and write a trace");
    CommonOptions runOptions;
    AddCommonOptions(*run, runOptions);
    bool headless = false;
    std::string scriptPath, tracePath, clockText;
    run->add_flag("--headless", headless, "Run without a window")->required();
    run->add_option("--script", scriptPath, "Driver script")->required();
    run->add_option("--trace", tracePath, "Trace file to write")->required();
    run->add_option("--clock", clockText, "Start of the game's UTC clock, e.g. 2025-01-01T12:00:00Z");

    CLI::App* validate = cli.add_subcommand("validate", "Check the designer content and list every problem");
    CommonOptions validateOptions;
    AddCommonOptions(*validate, validateOptions);
    bool validatePlay = false;
    int validateJobs = 0;
    validate->add_flag("--play", validatePlay,
                       "Also have the perfect bot play every level; a level it cannot win is a problem");
    validate->add_option("--jobs", validateJobs, "Worker threads for --play (default: one a core)")
        ->check(CLI::Range(0, 256));

    CLI::App* simulate = cli.add_subcommand("simulate", "Have the bot play levels and report win rates");
    // plotSize stays text until after the parse, where its two numbers are read and checked
    // together.
    std::string simulateContent, simulateLevels, simulateOut = "simulate-report", plotSize = "960x0";
    std::vector<std::string> simulateModes, simulateSkills;
    SimulateOptions simulateOptions;
    simulate->add_option("--content", simulateContent, "Folder of the designer content");
    simulate->add_option("--mode", simulateModes, "Mode to play: mark, cube or flat (default: all three)")
        ->check(CLI::IsMember(ModeKeys()));
    simulate->add_option("--levels", simulateLevels, "Levels to play, counted from 1: A-B, A, or A- (default: all)");
    simulate->add_option("--runs", simulateOptions.runs, "Runs of each level at each skill")
        ->check(CLI::Range(1, 100000));
    simulate->add_option("--skill", simulateSkills,
                         "Timing error in milliseconds (0 = perfect); repeat or list them (default: 0,60,120)");
    simulate->add_option("--seed", simulateOptions.seed, "Seed of the runs");
    simulate->add_option("--out", simulateOut, "Folder for report.csv, report.json and difficulty.png");
    simulate->add_option("--jobs", simulateOptions.workers, "Worker threads (default: one a core)")
        ->check(CLI::Range(0, 256));
    simulate->add_option("--plot-size", plotSize, "Size of difficulty.png, WIDTHxHEIGHT (height 0: 300 a mode)");

    // The merged options that the run, validate and windowed jobs read. They are declared outside
    // the try block because they are used after it.
    CommonOptions chosen;
    PlayOptions windowed;
    // The merging and the checks across options sit inside the try as well, so the errors they
    // throw are printed and turned into an exit status by CLI11, just like a parse error.
    try {
        cli.parse(argc, argv);
        chosen = common;
        windowed = topPlay;
        // The top level's options stand for those of the subcommand given; simulate reads only --content of them.
        CLI::App* sub = run->parsed() ? run : validate->parsed() ? validate : play->parsed() ? play : nullptr;
        // sub is null for simulate and when no subcommand was given. The top level's values then
        // stand unmerged, and simulate's --content is dealt with further down.
        if (sub != nullptr) {
            const OptionMerge merge(cli, *sub);
            const CommonOptions& own = sub == run ? runOptions : sub == validate ? validateOptions : playOptions;
            merge.Take("--data-dir", chosen.dataDir, own.dataDir);
            merge.Take("--content", chosen.contentDir, own.contentDir);
            merge.Take("--seed", chosen.seed, own.seed);
            merge.Take("--ads", chosen.ads, own.ads);
        }
        // Only play repeats the window's options; run has a --script and a --trace of its own,
        // kept in separate variables.
        if (sub == play) {
            const OptionMerge merge(cli, *play);
            merge.Take("--screenshot", windowed.screenshot, playOwn.screenshot);
            merge.Take("--after", windowed.after, playOwn.after);
            merge.Take("--script", windowed.script, playOwn.script);
            merge.Take("--frame-stats", windowed.frameStats, playOwn.frameStats);
            merge.Take("--record", windowed.record, playOwn.record);
            merge.Take("--trace", windowed.trace, playOwn.trace);
        }
        // A script already replays its session; the record is for input played by hand. Said in one place or
        // across the two.
        if (!windowed.script.empty() && !windowed.record.empty())
            throw CLI::ExcludesError(
                "--script excludes --record: a scripted session is its own record, replayed with './knife-game run "
                "--headless --script FILE --trace T'; --record writes what a player plays by hand (docs/driver.md, "
                "\"Recording without a display\")",
                static_cast<int>(CLI::ExitCodes::ExcludesError));
        // Run only for its exception when --content is given twice with different values. The
        // merged string is dropped, and the folder is picked again below by the same order of
        // preference.
        if (simulate->parsed()) {
            std::string content = common.contentDir;
            OptionMerge(cli, *simulate).Take("--content", content, simulateContent);
        }
    } catch (const CLI::ParseError& error) {
        // --help and --version also arrive here, as CLI11 raises them as parse errors; exit prints
        // their text and returns 0 for them.
        return cli.exit(error);
    }
    if (run->parsed()) return RunHeadless(chosen, scriptPath, tracePath, clockText);
    if (validate->parsed()) {
        const std::filesystem::path dir =
            chosen.contentDir.empty() ? DefaultContentDir() : std::filesystem::path(chosen.contentDir);
        return validatePlay ? RunValidateWithPlay(dir, validateJobs, std::cout, std::cerr)
                            : RunValidate(dir, std::cout);
    }
    if (simulate->parsed()) {
        // The subcommand's folder comes first, then the top level's, then the default.
        simulateOptions.contentDir = !simulateContent.empty()     ? std::filesystem::path(simulateContent)
                                     : !common.contentDir.empty() ? std::filesystem::path(common.contentDir)
                                                                  : DefaultContentDir();
        for (const std::string& key : simulateModes) {
            const auto row = std::find_if(GameModeTable.begin(), GameModeTable.end(),
                                          [&](const GameModeInfo& info) { return info.Key == key; });
            if (row == GameModeTable.end()) continue;  // the option's check has refused it already
            // A mode named twice is added once, so "--mode mark --mode mark" does not play its
            // levels twice. The order typed is kept.
            if (std::find(simulateOptions.modes.begin(), simulateOptions.modes.end(), row->Mode) ==
                simulateOptions.modes.end())
                simulateOptions.modes.push_back(row->Mode);
        }
        // Without --levels the range keeps the defaults of SimulateOptions; "3-" sets the first
        // level to 3 and the last to 0.
        if (!simulateLevels.empty() &&
            !ParseLevelRange(simulateLevels, simulateOptions.firstLevel, simulateOptions.lastLevel)) {
            std::cerr << "knife-game: --levels wants A-B, A or A- with levels counted from 1, got '"
                      << platform::PrintableText(simulateLevels) << "'\n";
            return 2;
        }
        if (!ParseSkills(simulateSkills, simulateOptions.skills)) {
            std::cerr << "knife-game: --skill wants milliseconds from 0 to 2000, one or a list like 0,60,120\n";
            return 2;
        }
        int plotWidth = 0, plotHeight = 0;
        char by = 0;
        std::istringstream size(plotSize);
        // by takes the single character between the numbers, so "960x0" reads as 960, 'x' and 0. A
        // height is either 0 or from 120 to 8000: "960x100" is refused, "960x120" is accepted.
        if (!(size >> plotWidth >> by >> plotHeight) || by != 'x' || plotWidth < 200 || plotWidth > 8000 ||
            plotHeight < 0 || plotHeight > 8000 || (plotHeight > 0 && plotHeight < 120)) {
            std::cerr << "knife-game: --plot-size wants WIDTHxHEIGHT, 200 to 8000 by 120 to 8000 (or 0), got '"
                      << platform::PrintableText(plotSize) << "'\n";
            return 2;
        }
        simulateOptions.plotWidth = plotWidth;
        simulateOptions.plotHeight = plotHeight;
        simulateOptions.out = simulateOut;
        return RunSimulate(simulateOptions, std::cout, std::cerr);
    }
    return RunWindowed(chosen, windowed);
}

}  // namespace app
