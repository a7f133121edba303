#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// One line of a driver script.
struct ScriptCommand {
    int line = 0;
    std::string name;               // tap, press, drag, wait, frames, ad, clock, pause, resume, quit, dump
    std::vector<std::string> args;  // as written
    double number = 0;              // seconds, frames or pixels where the command takes one
};

struct ScriptParse {
    std::vector<ScriptCommand> commands;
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
