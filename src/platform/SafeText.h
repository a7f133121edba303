#pragma once

#include <string>
#include <string_view>

namespace platform {

// Text from outside the program (a damaged file, a parser's report on it) made fit for a log line.

// The text with every byte that is not part of a well-formed UTF-8 sequence written as "\xHH", so a message that
// quotes outside bytes (a damaged file, a parser's "last read") is always valid UTF-8. Valid text, a backslash
// included, comes back unchanged.
std::string EscapeInvalidUtf8(std::string_view text);

// The text on one line: control characters (line breaks, tabs, ...) written as "\n", "\r", "\t" or "\xHH".
std::string OneLine(std::string_view text);

// A JSON parser's exception text (nlohmann's what()) for a person: without the "[json.exception...] " tag, with
// the bytes quoted after "last read: '" cut to their last 40 (a string token may run to the end of the file), and
// valid UTF-8.
std::string ParserMessage(std::string_view what);

}  // namespace platform
