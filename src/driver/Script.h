#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// One line of a driver script.
struct ScriptCommand {
    int line = 0;
    std::string name;               // tap, press, drag, key, wait, frames, ad, clock, pause, resume, quit, dump
    std::vector<std::string> args;  // as written
    double number = 0;              // seconds, frames or pixels where the command takes one
};

// What a script's header lines say about the run it needs, so that a replay needs nothing
// on the command line. Unset: the command line's value.
struct ScriptSetup {
    std::optional<std::uint64_t> seed;
    std::optional<std::string> ads;
    // The clock's start as written, and as parsed.
    std::optional<std::string> startText;
    std::optional<std::chrono::system_clock::time_point> start;
    std::optional<int> loadStagesPerFrame;
    // Set by any `save` line: the run starts from exactly these data files (none for `save none`)
    // in a folder of its own, never in a player's folder.
    bool ownData = false;
    std::vector<std::pair<std::string, std::string>> dataFiles;  // file name, bytes
};

struct ScriptParse {
    std::vector<ScriptCommand> commands;
    ScriptSetup setup;
    std::string error;  // "FILE:LINE: reason" for the first bad line, empty when all is well
    bool Ok() const { return error.empty(); }
};

// The ranges of the numbers a script may give. A day of waiting or of frames is far more than
// any test or replay needs and keeps every count and clock sum well inside what they can hold.
struct ScriptLimits {
    static constexpr double MostWaitSeconds = 86'400;
    static constexpr double MostFrames = 5'184'000;              // a day of frames of 1/60 s
    static constexpr double MostClockStepSeconds = 315'576'000;  // ten years of 365.25 days
    static constexpr double MostDragPixels = 100'000;
    // A script is a text of a few hundred lines; anything past this is not one.
    static constexpr std::size_t MostScriptBytes = 16 * 1024 * 1024;
};

// The data files a `save` line may carry.
bool IsRecordableDataFile(std::string_view name);
std::string EncodeBase64(std::string_view bytes);
// False for text that is not base64.
bool DecodeBase64(std::string_view text, std::string& bytes);

// Reads a whole script; `fileName` is used in messages.
ScriptParse ParseScript(std::string_view text, const std::string& fileName);

// Reads the script file into `text`, at most ScriptLimits::MostScriptBytes of it. False, with
// "FILE: reason" in `error`, for a file that cannot be read, a folder, or one that is too long.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error);

// "FILE:LINE: reason" for the first command the run cannot carry out with the given options
// (scripted advertisement outcomes without manual advertisements), or empty.
std::string CheckScriptAgainstOptions(const std::vector<ScriptCommand>& commands, const std::string& fileName,
                                      bool manualAds);

}  // namespace app
