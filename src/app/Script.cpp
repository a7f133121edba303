#include "app/Script.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace app {

namespace {

bool ParseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(value);
}

bool IsOneOf(const std::string& value, std::initializer_list<const char*> options) {
    for (const char* option : options)
        if (value == option) return true;
    return false;
}

}  // namespace

ScriptParse ParseScript(std::string_view text, const std::string& fileName) {
    ScriptParse result;
    std::istringstream stream{std::string(text)};
    std::string raw;
    int lineNumber = 0;
    while (std::getline(stream, raw)) {
        ++lineNumber;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        ScriptCommand command;
        command.line = lineNumber;
        if (!(words >> command.name)) continue;
        for (std::string word; words >> word;) command.args.push_back(word);
        auto fail = [&](const std::string& reason) {
            result.error = fileName + ":" + std::to_string(lineNumber) + ": " + reason;
            result.commands.clear();
            return result;
        };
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
            if (!ParseNumber(command.args[1], command.number))
                return fail("drag distance '" + command.args[1] + "' is not a number");
        } else if (name == "wait") {
            if (!wantArgs(1, "seconds: wait SECONDS")) return result;
            if (!ParseNumber(command.args[0], command.number) || command.number < 0)
                return fail("wait needs a number of seconds of at least 0, got '" + command.args[0] + "'");
        } else if (name == "frames") {
            if (!wantArgs(1, "a count: frames N")) return result;
            if (!ParseNumber(command.args[0], command.number) || command.number < 0 ||
                command.number != std::floor(command.number))
                return fail("frames needs a whole number of at least 0, got '" + command.args[0] + "'");
        } else if (name == "clock") {
            if (!wantArgs(1, "a step: clock +SECONDS")) return result;
            const std::string& step = command.args[0];
            if (step.empty() || step[0] != '+' || !ParseNumber(step.substr(1), command.number) || command.number < 0)
                return fail("clock needs +SECONDS, got '" + step + "'");
        } else if (name == "ad") {
            if (!wantArgs(2, "a kind and an outcome: ad interstitial|rewarded OUTCOME")) return result;
            if (!IsOneOf(command.args[0], {"interstitial", "rewarded"}))
                return fail("ad kind must be interstitial or rewarded, got '" + command.args[0] + "'");
            if (!IsOneOf(command.args[1], {"loaded", "failed-to-load", "failed-to-show", "earned", "closed"}))
                return fail("ad outcome must be loaded, failed-to-load, failed-to-show, earned or closed, got '" +
                            command.args[1] + "'");
        } else {
            return fail("unknown command '" + name + "'");
        }
        result.commands.push_back(std::move(command));
    }
    return result;
}

}  // namespace app
