/*
 * Turns the text of a driver script into checked commands and run settings, or into one message
 * that names the first bad line. ReadScriptFile loads the text under a size cap, ParseScript
 * splits it into lines and words and checks each against its command's form and range, and
 * CheckScriptAgainstOptions then tests the commands against an option that parsing does not know.
 * Settings go to setup and must come before the first command, which goes to commands. The base64
 * pair carries data files through 'save' lines as single words.
 */
#include "driver/Script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Clock.h"
#include "platform/Trace.h"

namespace app {

namespace {

// The number must take up the whole word, so '12x' fails, and isfinite drops 'inf', 'nan' and
// overflowing values such as '1e999'. The output may be overwritten even when the result is false.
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

// For limits in messages: to_string on the double itself would print 86400.000000.
std::string Whole(double value) { return std::to_string(std::llround(value)); }

constexpr char Base64Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// strchr also finds the terminating zero of the table, so a zero character has to be ruled out
// separately. '=' gives -1 and is left to DecodeBase64.
int Base64Value(char letter) {
    const char* at = std::strchr(Base64Letters, letter);
    return letter != '\0' && at ? int(at - Base64Letters) : -1;
}

// A decimal whole number that fits 64 bits, no sign.
bool ParseSeed(const std::string& text, std::uint64_t& value) {
    // Twenty digits is the length of the largest 64-bit value; a twenty-digit number above it
    // passes here and is caught by ERANGE. The digit loop also keeps out a minus sign, which
    // strtoull would accept and wrap.
    if (text.empty() || text.size() > 20) return false;
    for (char digit : text)
        if (digit < '0' || digit > '9') return false;
    errno = 0;
    const unsigned long long parsed = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE) return false;
    value = std::uint64_t(parsed);
    return true;
}

// Accepts "2024-05-01T13:07:09Z" and "2024-05-01 13:07:09Z".
std::optional<platform::Clock::TimePoint> ParseStart(std::string text) {
    if (text.size() > 10 && text[10] == 'T') text[10] = ' ';
    return platform::ParseUniversalSortable(text);
}

// Lines that set up the run rather than play it.
bool IsHeaderLine(const std::string& name) { return IsOneOf(name, {"seed", "ads", "start", "load-stages", "save"}); }

}  // namespace

bool IsRecordableDataFile(std::string_view name) { return name == "GameData.json" || name == "GameData.json.bak"; }

std::string EncodeBase64(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    // Packs three bytes, first byte highest, into 24 bits and cuts them into four 6-bit letters.
    // 'Hi' gives count 2 and group 0x486900, so the values are 18, 6 and 36 (S, G, k) and the
    // fourth place is padding: 'SGk='. The unsigned char cast stops bytes from 0x80 up from
    // spilling into higher bits by sign extension.
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
        std::uint32_t group = 0;
        for (std::size_t i = 0; i < 3; ++i)
            group = (group << 8) | (i < count ? std::uint32_t(static_cast<unsigned char>(bytes[at + i])) : 0u);
        for (std::size_t i = 0; i < 4; ++i)
            text.push_back(i <= count ? Base64Letters[(group >> (18 - 6 * i)) & 63] : '=');
    }
    return text;
}

// On false, bytes may hold the groups decoded so far. Empty text is accepted and gives no bytes.
bool DecodeBase64(std::string_view text, std::string& bytes) {
    bytes.clear();
    if (text.size() % 4 != 0) return false;
    for (std::size_t at = 0; at < text.size(); at += 4) {
        std::uint32_t group = 0;
        int padding = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const char letter = text[at + i];
            const bool last = at + 4 == text.size();
            // Padding is accepted only in the last two places of the last group. It adds six zero
            // bits, so the shifts that take the bytes out stay the same.
            if (letter == '=' && last && i >= 2) {
                ++padding;
                group <<= 6;
                continue;
            }
            const int value = Base64Value(letter);
            // A letter after padding is refused, as in 'SG=k'.
            if (value < 0 || padding > 0) return false;
            group = (group << 6) | std::uint32_t(value);
        }
        // Each '=' takes one byte off the group: 'SGk=' has one, so only 0x48 and 0x69 come out.
        for (int i = 0; i < 3 - padding; ++i) bytes.push_back(char((group >> (16 - 8 * i)) & 0xFF));
    }
    return true;
}

ScriptParse ParseScript(std::string_view text, const std::string& fileName) {
    using Limits = ScriptLimits;
    ScriptParse result;
    std::istringstream stream{std::string(text)};
    std::string raw;
    int lineNumber = 0;
    while (std::getline(stream, raw)) {
        ++lineNumber;
        // A '#' starts a comment anywhere in the line, even inside a word, so no argument can hold
        // one.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        ScriptCommand command;
        command.line = lineNumber;
        // Blank and comment-only lines are skipped after being counted, so line numbers in
        // messages match the file.
        if (!(words >> command.name)) continue;
        for (std::string word; words >> word;) command.args.push_back(word);
        // Clears the commands so a script with one bad line plays nothing. setup keeps what was
        // read before the error, so check Ok() before using it.
        auto fail = [&](const std::string& reason) {
            result.error = fileName + ":" + std::to_string(lineNumber) + ": " + reason;
            result.commands.clear();
            return result;
        };
        // Fills in the error itself on a wrong count, which is why its callers return result
        // directly.
        auto wantArgs = [&](std::size_t count, const char* usage) -> bool {
            if (command.args.size() == count) return true;
            fail(std::string("'") + command.name + "' takes " + usage);
            return false;
        };
        const std::string& name = command.name;
        if (IsHeaderLine(name)) {
            // Header lines are not added to commands, so an empty list means no playable line has
            // come yet.
            if (!result.commands.empty())
                return fail("'" + name + "' sets up the run and must come before the first command");
            ScriptSetup& setup = result.setup;
            // A second line of the same setting is a mistake of its own, whatever its value.
            const bool repeated = (name == "seed" && setup.seed) || (name == "ads" && setup.ads) ||
                                  (name == "start" && setup.start) ||
                                  (name == "load-stages" && setup.loadStagesPerFrame);
            // 'save' is not part of this test, since two save lines with different file names are
            // allowed; its own branch checks for repeats.
            if (repeated) return fail(name + " is given twice");
            if (name == "seed") {
                if (!wantArgs(1, "a number: seed N")) return result;
                std::uint64_t seed = 0;
                if (!ParseSeed(command.args[0], seed))
                    return fail("seed needs one whole number from 0 to 18446744073709551615, got " +
                                Quoted(command.args[0]));
                setup.seed = seed;
            } else if (name == "ads") {
                if (!wantArgs(1, "a mode: ads auto|never|flaky|manual")) return result;
                if (!IsOneOf(command.args[0], {"auto", "never", "flaky", "manual"}))
                    return fail("ads needs one of auto, never, flaky or manual, got " + Quoted(command.args[0]));
                setup.ads = command.args[0];
            } else if (name == "start") {
                if (!wantArgs(1, "a UTC time: start 2025-01-01T12:00:00Z")) return result;
                const auto start = ParseStart(command.args[0]);
                if (!start)
                    return fail("start needs one UTC time like 2025-01-01T12:00:00Z, got " + Quoted(command.args[0]));
                setup.start = start;
                setup.startText = command.args[0];
            } else if (name == "load-stages") {
                if (!wantArgs(1, "a count: load-stages N")) return result;
                double stages = 0;
                // The range is checked before the cast to int, and floor refuses 2.5, while '1e2'
                // passes as 100.
                if (!ParseNumberIn(command.args[0], 0, 1000, stages) || stages != std::floor(stages))
                    return fail("load-stages needs one whole number from 0 to 1000, got " + Quoted(command.args[0]));
                setup.loadStagesPerFrame = int(stages);
            } else {
                const bool none = command.args.size() == 1 && command.args[0] == "none";
                if (!none && command.args.size() != 2)
                    return fail(
                        "'save' takes 'none' or a file name and its bytes in base64: save GameData.json "
                        "BASE64");
                // ownData with no dataFiles can only mean an earlier 'save none'. That state
                // refuses a second 'none' here and a named file in the next test, which also
                // refuses 'none' after a named file.
                if (none && setup.ownData && setup.dataFiles.empty()) return fail("'save none' is given twice");
                if (setup.ownData && (none || setup.dataFiles.empty()))
                    return fail("'save none' cannot go with other save lines");
                setup.ownData = true;
                if (!none) {
                    if (!IsRecordableDataFile(command.args[0]))
                        return fail("save carries GameData.json or GameData.json.bak, got " + Quoted(command.args[0]));
                    for (const auto& file : setup.dataFiles)
                        if (file.first == command.args[0])
                            return fail("save names " + Quoted(command.args[0]) + " twice");
                    std::string bytes;
                    if (!DecodeBase64(command.args[1], bytes)) return fail("save: the bytes are not base64");
                    setup.dataFiles.emplace_back(command.args[0], std::move(bytes));
                }
            }
            continue;
        }
        if (IsOneOf(name, {"tap", "pause", "resume", "quit", "dump"})) {
            if (!wantArgs(0, "no arguments")) return result;
        } else if (name == "press") {
            if (!wantArgs(1, "a widget name: press NAME")) return result;
        } else if (name == "key") {
            if (!wantArgs(1, "a key: key escape|space|enter")) return result;
            if (!IsOneOf(command.args[0], {"escape", "space", "enter"}))
                return fail("key must be escape, space or enter, got " + Quoted(command.args[0]));
        } else if (name == "drag") {
            if (!wantArgs(2, "a widget name and a distance: drag NAME DX")) return result;
            // The sign is kept and fractions are allowed: 'drag NAME -12' stores -12 in
            // command.number.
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
            if (!ParseNumberIn(command.args[0], 0, Limits::MostFrames, command.number) ||
                command.number != std::floor(command.number))
                return fail("frames needs a whole number from 0 to " + Whole(Limits::MostFrames) + ", got " +
                            Quoted(command.args[0]));
        } else if (name == "clock") {
            if (!wantArgs(1, "a step: clock +SECONDS")) return result;
            const std::string& step = command.args[0];
            // The plus sign is required and cut off before parsing. '+-5' then reads as -5 and
            // falls below 0, so a script cannot step the clock back.
            if (step.empty() || step[0] != '+' ||
                !ParseNumberIn(step.substr(1), 0, Limits::MostClockStepSeconds, command.number))
                return fail("clock needs +SECONDS from +0 to +" + Whole(Limits::MostClockStepSeconds) +
                            " (ten years), got " + Quoted(step));
        } else if (name == "ad") {
            // Only the words are checked here; whether the run takes scripted outcomes is decided
            // in CheckScriptAgainstOptions.
            if (!wantArgs(2, "a kind and an outcome: ad interstitial|rewarded OUTCOME")) return result;
            if (!IsOneOf(command.args[0], {"interstitial", "rewarded"}))
                return fail("ad kind must be interstitial or rewarded, got " + Quoted(command.args[0]));
            if (!IsOneOf(command.args[1], {"loaded", "failed-to-load", "failed-to-show", "earned", "closed"}))
                return fail("ad outcome must be loaded, failed-to-load, failed-to-show, earned or closed, got " +
                            Quoted(command.args[1]));
        } else {
            return fail("unknown command " + Quoted(name));
        }
        // Commands are kept in file order, each with its line number for later messages. name
        // refers into command, so it must not be read after this move.
        result.commands.push_back(std::move(command));
    }
    return result;
}

bool ReadScriptFile(const std::string& path, std::string& text, std::string& error) {
    text.clear();
    std::error_code ignored;
    // A folder is caught first, since on some systems it opens like a file and fails only when
    // read.
    if (std::filesystem::is_directory(path, ignored)) {
        error = path + ": cannot read the script: it is a folder";
        return false;
    }
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot read the script: " + (errno != 0 ? std::strerror(errno) : "cannot open it");
        return false;
    }
    // One byte past the cap tells a script that is too long without reading the rest of it
    // (a device such as /dev/zero has no end).
    char buffer[64 * 1024];
    // The loop condition keeps the subtraction below at 1 or more, so it cannot wrap. After
    // exactly 16 MiB one more byte is asked for; a file of that size has none, so it is still
    // accepted.
    while (text.size() <= ScriptLimits::MostScriptBytes && file) {
        const std::size_t want = std::min(sizeof buffer, ScriptLimits::MostScriptBytes + 1 - text.size());
        file.read(buffer, std::streamsize(want));
        text.append(buffer, std::size_t(file.gcount()));
    }
    // Reaching the end sets the eof and fail flags, not bad, so only a real read error lands here.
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

// Without manual advertisements the first 'ad' command is reported by its stored line number; with
// them no command is refused.
std::string CheckScriptAgainstOptions(const std::vector<ScriptCommand>& commands, const std::string& fileName,
                                      bool manualAds) {
    for (const ScriptCommand& command : commands)
        if (command.name == "ad" && !manualAds)
            return fileName + ":" + std::to_string(command.line) +
                   ": scripted advertisement outcomes need --ads manual";
    return "";
}

}  // namespace app
