// Text as a driver script through app::ParseScript. Checks that the parser never crashes and that its answer is
// consistent: an error names the file and leaves no commands, commands keep their lines in order, and numbers
// are finite.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "driver/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const app::ScriptParse parse = app::ParseScript(text, "fuzz.script");
    if (!parse.Ok()) {
        fuzz::Check(parse.commands.empty(), "a failed parse kept commands", parse.error);
        fuzz::Check(parse.error.starts_with("fuzz.script:"), "the error does not name the file", parse.error);
        return 0;
    }
    int previousLine = 0;
    for (const app::ScriptCommand& command : parse.commands) {
        fuzz::Check(command.line > previousLine, "command lines are out of order");
        fuzz::Check(!command.name.empty(), "a command has no name");
        fuzz::Check(std::isfinite(command.number), "a command's number is not finite");
        previousLine = command.line;
    }
    return 0;
}
