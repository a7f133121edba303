#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text with every byte that is not part of a well-formed UTF-8 sequence written as "\xHH", so a message that
// quotes outside bytes (a damaged file, a parser's "last read") is always valid UTF-8. Valid text, a backslash
// included, comes back unchanged.
std::string EscapeInvalidUtf8(std::string_view text);

}  // namespace platform
