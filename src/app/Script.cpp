/*
 * Turns the text of a driver script into a list of checked commands, and reads that text from
 * disk. Parsing goes line by line: the words of a line fill one command, a chain of branches
 * checks its arguments against the limits, and the first bad line ends the parse with an error and
 * no commands. The file reader yields raw text and knows nothing of the syntax, while the options
 * check works on commands already parsed. No state is kept between calls, and failures come back
 * as strings.
 */
#include "app/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Trace.h"

namespace app {

namespace {

// The whole text must be the number: strtod leaves `end` at the first character it can't use, so
// "12px" fails. An overflow such as "1e999" comes back infinite and fails the finite test, as do
// "inf" and "nan". `value` may be written even when the result is false.
bool ParseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(value);
}

// A number within [lowest, highest]; NaN never is.
bool ParseNumberIn(const std::string& text, double lowest, double highest, double& value) {
    return ParseNumber(text, value) && value >= lowest && value <= highest;
}

bool IsOneOf(const std::string& value, std::initializer_list<const char*> options) {
    for (const char* option : options)
        if (value == option) return true;
    return false;
}

std::string Quoted(const std::string& text) {
    return std::string("'").append(platform::PrintableText(text)).append("'");
}

// The limits are doubles, which to_string alone would print as "86400.000000".
std::string Whole(double value) { return std::to_string(std::llround(value)); }

}  // namespace

ScriptParse ParseScript(std::string_view text, const std::string& fileName) {
    using Limits = ScriptLimits;
    ScriptParse result;
    std::istringstream stream{std::string(text)};
    std::string raw;
    int lineNumber = 0;
    while (std::getline(stream, raw)) {
        // Counted before blank and comment lines are skipped, so messages give the line as an
        // editor shows it.
        ++lineNumber;
        // A '#' starts a comment even inside a word: "press a#b" is read as "press a".
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        ScriptCommand command;
        command.line = lineNumber;
        if (!(words >> command.name)) continue;
        // Extraction splits on whitespace, so the '\r' left by CRLF line ends never becomes part
        // of an argument.
        for (std::string word; words >> word;) command.args.push_back(word);
        // Drops the commands gathered so far, so a caller can't run the first half of a bad
        // script.
        auto fail = [&](const std::string& reason) {
            result.error = fileName + ":" + std::to_string(lineNumber) + ": " + reason;
            result.commands.clear();
            return result;
        };
        // On a wrong count `fail` has already filled `result`, so callers just return it.
        auto wantArgs = [&](std::size_t count, const char* usage) -> bool {
            if (command.args.size() == count) return true;
            fail(std::string("'") + command.name + "' takes " + usage);
            return false;
        };
        const std::string& name = command.name;
        if (IsOneOf(name, {"tap", "pause", "resume", "quit", "dump"})) {
            if (!wantArgs(0, "no arguments")) return result;
        } else if (name == "press") {
            if (!wantArgs(1, "a widget name: press NAME")) return result;
        } else if (name == "drag") {
            if (!wantArgs(2, "a widget name and a distance: drag NAME DX")) return result;
            if (!ParseNumberIn(command.args[1], -Limits::MostDragPixels, Limits::MostDragPixels, command.number))
                return fail("drag needs a distance in pixels from -" + Whole(Limits::MostDragPixels) + " to " +
                            Whole(Limits::MostDragPixels) + ", got " + Quoted(command.args[1]));
        } else if (name == "wait") {
            if (!wantArgs(1, "seconds: wait SECONDS")) return result;
            if (!ParseNumberIn(command.args[0], 0, Limits::MostWaitSeconds, command.number))
                return fail("wait needs a number of seconds from 0 to " + Whole(Limits::MostWaitSeconds) + ", got " +
                            Quoted(command.args[0]));
        } else if (name == "frames") {
            if (!wantArgs(1, "a count: frames N")) return result;
            // The floor test needs the number parsed first: "1e3" passes as 1000, "2.5" does not.
            if (!ParseNumberIn(command.args[0], 0, Limits::MostFrames, command.number) ||
                command.number != std::floor(command.number))
                return fail("frames needs a whole number from 0 to " + Whole(Limits::MostFrames) + ", got " +
                            Quoted(command.args[0]));
        } else if (name == "clock") {
            if (!wantArgs(1, "a step: clock +SECONDS")) return result;
            const std::string& step = command.args[0];
            // The plus sign is required and cut off before parsing, so "5" fails, and "+-5" yields
            // -5, which is below the range.
            if (step.empty() || step[0] != '+' ||
                !ParseNumberIn(step.substr(1), 0, Limits::MostClockStepSeconds, command.number))
                return fail("clock needs +SECONDS from +0 to +" + Whole(Limits::MostClockStepSeconds) +
                            " (ten years), got " + Quoted(step));
        } else if (name == "ad") {
            if (!wantArgs(2, "a kind and an outcome: ad interstitial|rewarded OUTCOME")) return result;
            if (!IsOneOf(command.args[0], {"interstitial", "rewarded"}))
                return fail("ad kind must be interstitial or rewarded, got " + Quoted(command.args[0]));
            if (!IsOneOf(command.args[1], {"loaded", "failed-to-load", "failed-to-show", "earned", "closed"}))
                return fail("ad outcome must be loaded, failed-to-load, failed-to-show, earned or closed, got " +
                            Quoted(command.args[1]));
        } else {
            return fail("unknown command " + Quoted(name));
        }
        // `name` refers into `command`, so it must not be used after this move.
        result.commands.push_back(std::move(command));
    }
    return result;
}

bool ReadScriptFile(const std::string& path, std::string& text, std::string& error) {
    text.clear();
    // With an error code the folder test doesn't throw; a missing path gives false and is reported
    // by the open below.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        error = path + ": cannot read the script: it is a folder";
        return false;
    }
    // Cleared so that a stale value from an earlier call isn't reported as the cause.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot read the script: " + (errno != 0 ? std::strerror(errno) : "cannot open it");
        return false;
    }
    // One byte past the cap tells a script that is too long without reading the rest of it
    // (a device such as /dev/zero has no end).
    char buffer[64 * 1024];
    while (text.size() <= ScriptLimits::MostScriptBytes && file) {
        // Never zero, as the loop runs only up to the cap. After 256 full reads of 64 KiB the text
        // is exactly 16 MiB and one more byte is asked for: if it comes the script is too long, if
        // not it is accepted.
        const std::size_t want = std::min(sizeof buffer, ScriptLimits::MostScriptBytes + 1 - text.size());
        file.read(buffer, std::streamsize(want));
        text.append(buffer, std::size_t(file.gcount()));
    }
    // Only `bad` means a read error; reaching the end of the file sets the fail bit as well.
    if (file.bad()) {
        error = path + ": cannot read the script: " + (errno != 0 ? std::strerror(errno) : "read failed");
        text.clear();
        return false;
    }
    if (text.size() > ScriptLimits::MostScriptBytes) {
        error = path + ": the script is larger than " + std::to_string(ScriptLimits::MostScriptBytes >> 20) + " MiB";
        text.clear();
        return false;
    }
    return true;
}

std::string CheckScriptAgainstOptions(const std::vector<ScriptCommand>& commands, const std::string& fileName,
                                      bool manualAds) {
    // The line comes from the command, since its place in the list leaves out blank and comment
    // lines.
    for (const ScriptCommand& command : commands)
        if (command.name == "ad" && !manualAds)
            return fileName + ":" + std::to_string(command.line) +
                   ": scripted advertisement outcomes need --ads manual";
    return "";
}

}  // namespace app
