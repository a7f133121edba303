#pragma once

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

// Reads a whole script; `fileName` is used in messages.
ScriptParse ParseScript(std::string_view text, const std::string& fileName);

}  // namespace app
