#include "app/CommandLine.h"

#include <iostream>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/GameHost.h"
#include "app/HeadlessDriver.h"
#include "app/Script.h"
#include "app/Version.h"
#include "app/WindowedRunner.h"
#include "content/ContentLoader.h"
#include "platform/Clock.h"
#include "platform/Storage.h"
#include "platform/Trace.h"

namespace app {

namespace {

struct CommonOptions {
    std::string dataDir;
    std::string contentDir;
    std::uint64_t seed = 1;
    std::string ads = "auto";
};

void AddCommonOptions(CLI::App& command, CommonOptions& options) {
    command.add_option("--data-dir", options.dataDir, "Folder of the save file and the analytics log");
    command.add_option("--content", options.contentDir, "Folder of the designer content");
    command.add_option("--seed", options.seed, "Seed of the game's random numbers");
    command.add_option("--ads", options.ads, "Simulated advertising network: auto, never, flaky or manual")
        ->check(CLI::IsMember({"auto", "never", "flaky", "manual"}));
}

std::filesystem::path DefaultContentDir() {
    const std::filesystem::path installed = KNIFE_SOURCE_CONTENT_DIR;
    if (std::filesystem::exists(installed)) return installed;
    return std::filesystem::current_path() / "content";
}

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
    std::string trace;
};

void AddPlayOptions(CLI::App& command, PlayOptions& options) {
    command.add_option("--screenshot", options.screenshot, "Write a PNG of the window, then quit");
    command.add_option("--after", options.after, "Seconds of play before the screenshot is taken")
        ->check(CLI::Range(0.0, 3600.0));
    command.add_option("--script", options.script, "Play a driver script in the window, then quit");
    command.add_option("--frame-stats", options.frameStats, "Write each frame's time in milliseconds to this file");
    command.add_option("--trace", options.trace, "Write the trace of the game's events to this file");
}

// Reads, parses and checks a script against the run's options; false, with the reason on
// `errors` ("FILE:LINE: reason" or "FILE: reason"), when the run must not start.
bool LoadScript(const std::string& path, const CommonOptions& common, std::vector<ScriptCommand>& commands,
                std::ostream& errors) {
    std::string text, error;
    if (!ReadScriptFile(path, text, error)) {
        errors << error << '\n';
        return false;
    }
    ScriptParse parsed = ParseScript(text, path);
    if (!parsed.Ok()) {
        errors << parsed.error << '\n';
        return false;
    }
    if (const std::string refusal = CheckScriptAgainstOptions(parsed.commands, path, common.ads == "manual");
        !refusal.empty()) {
        errors << refusal << '\n';
        return false;
    }
    commands = std::move(parsed.commands);
    return true;
}

int RunWindowed(const CommonOptions& common, const PlayOptions& play) {
    WindowedOptions options;
    options.screenshot = play.screenshot;
    options.screenshotAfterSeconds = play.after;
    options.frameStats = play.frameStats;
    options.trace = play.trace;
    if (!play.script.empty()) {
        std::vector<ScriptCommand> commands;
        if (!LoadScript(play.script, common, commands, std::cerr)) return 2;
        options.script = std::move(commands);
        options.scriptName = play.script;
    }
    WindowedRunner runner(MakeHostOptions(common, RunMode::Windowed), std::move(options));
    return runner.Run(std::cerr);
}

// Accepts "2024-05-01T13:07:09Z" and "2024-05-01 13:07:09Z".
std::optional<platform::Clock::TimePoint> ParseClockOption(std::string text) {
    if (text.size() > 10 && text[10] == 'T') text[10] = ' ';
    return platform::ParseUniversalSortable(text);
}

int RunHeadless(const CommonOptions& common, const std::string& scriptPath, const std::string& tracePath,
                const std::string& clockText) {
    std::vector<ScriptCommand> commands;
    if (!LoadScript(scriptPath, common, commands, std::cerr)) return 2;
    HostOptions options = MakeHostOptions(common, RunMode::Headless);
    // Headless runs start at a fixed moment unless told otherwise, so traces repeat.
    options.clockStart = *platform::ParseUniversalSortable("2025-01-01 12:00:00Z");
    if (!clockText.empty()) {
        auto start = ParseClockOption(clockText);
        if (!start) {
            std::cerr << "knife-game: --clock wants a UTC time like 2025-01-01T12:00:00Z, got '"
                      << platform::PrintableText(clockText) << "'\n";
            return 2;
        }
        options.clockStart = *start;
    }
    GameHost host(options);
    auto traceFailed = [&] {
        std::cerr << "knife-game: cannot write the trace " << tracePath << ": " << host.Trace().Error() << '\n';
        return 1;
    };
    if (!host.Trace().Open(tracePath)) return traceFailed();
    if (!host.LoadContent(std::cerr)) return 1;
    host.Start();
    HeadlessDriver driver(host, scriptPath, std::cerr);
    const int status = driver.Run(commands);
    if (!host.Trace().Close()) return traceFailed();
    return status;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
    CLI::App cli{"A knife-throwing arcade game.", "knife-game"};
    cli.set_version_flag("--version", VersionText());
    cli.require_subcommand(0, 1);

    CommonOptions common;
    AddCommonOptions(cli, common);
    PlayOptions topPlay;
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

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return cli.exit(error);
    }
    auto merged = [&](const CommonOptions& own) {
        CommonOptions result = common;
        if (!own.dataDir.empty()) result.dataDir = own.dataDir;
        if (!own.contentDir.empty()) result.contentDir = own.contentDir;
        if (own.seed != 1) result.seed = own.seed;
        if (own.ads != "auto") result.ads = own.ads;
        return result;
    };
    if (run->parsed()) return RunHeadless(merged(runOptions), scriptPath, tracePath, clockText);
    if (validate->parsed()) {
        const CommonOptions options = merged(validateOptions);
        return RunValidate(options.contentDir.empty() ? DefaultContentDir() : std::filesystem::path(options.contentDir),
                           std::cout);
    }
    PlayOptions windowed = play->parsed() ? playOwn : topPlay;
    if (play->parsed()) {
        if (windowed.screenshot.empty()) windowed.screenshot = topPlay.screenshot;
        if (windowed.after == 0) windowed.after = topPlay.after;
        if (windowed.script.empty()) windowed.script = topPlay.script;
        if (windowed.frameStats.empty()) windowed.frameStats = topPlay.frameStats;
        if (windowed.trace.empty()) windowed.trace = topPlay.trace;
    }
    return RunWindowed(play->parsed() ? merged(playOptions) : common, windowed);
}

}  // namespace app
