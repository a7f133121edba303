/*
 * Makes outside text fit to log. SequenceLength decides which bytes form valid UTF-8, and
 * EscapeInvalidUtf8 walks the text with it, copying good sequences and escaping the other bytes.
 * ParserMessage shortens a parser's report and passes it through that escape last, while OneLine
 * works separately on control characters.
 */
#include "platform/SafeText.h"

namespace platform {
namespace {

// Length of the well-formed sequence starting at text[at], or 0 (RFC 3629: no overlong forms, no surrogates,
// nothing above U+10FFFF).
std::size_t SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only start overlong forms, and 80 to BF are continuation bytes, so none of
    // them may lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Narrowing the second byte is enough to rule out the bad ranges: E0 80 80 would be an
        // overlong zero, and ED A0 80 the surrogate U+D800.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

}  // namespace

std::string EscapeInvalidUtf8(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (std::size_t length = SequenceLength(text, at); length > 0) {
            result.append(text.substr(at, length));
            at += length;
            continue;
        }
        const auto bad = static_cast<unsigned char>(text[at]);
        result += "\\x";
        result += Hex[bad >> 4];
        result += Hex[bad & 0xF];
        // Only one byte is skipped, so a valid character right after a broken lead survives: E2 41
        // becomes "\xE2A".
        ++at;
    }
    return result;
}

std::string OneLine(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged, which keeps UTF-8 characters whole; compared as a
        // signed char they would count as below 0x20.
        if (byte >= 0x20 && byte != 0x7F) {
            result += c;
        } else if (c == '\n') {
            result += "\\n";
        } else if (c == '\r') {
            result += "\\r";
        } else if (c == '\t') {
            result += "\\t";
        } else {
            result += "\\x";
            result += Hex[byte >> 4];
            result += Hex[byte & 0xF];
        }
    }
    return result;
}

std::string ParserMessage(std::string_view what) {
    std::string message(what);
    if (auto end = message.find("] "); message.starts_with("[json.exception") && end != std::string::npos) {
        message.erase(0, end + 2);
    }
    constexpr std::string_view Quote = "last read: '";
    constexpr std::size_t Kept = 40;
    if (auto start = message.find(Quote); start != std::string::npos) {
        start += Quote.size();
        // The quote ends the message, or is followed by what the parser expected instead.
        std::size_t end = message.rfind("'; expected");
        // Searching from the back skips the same words inside the quoted bytes; a match before the
        // quote does not close it.
        if (end == std::string::npos || end < start) {
            end = message.ends_with('\'') ? message.size() - 1 : message.size();
        }
        // A quote of 100 bytes loses its first 60 to "..." and keeps the last 40, those nearest
        // the error.
        if (end - start > Kept) message.replace(start, end - start - Kept, "...");
    }
    // Whatever the quote held, the message stays a line.
    constexpr std::size_t Longest = 300;
    // The limit counts bytes before escaping. Either cut can split a character, so the escape has
    // to come after both.
    if (message.size() > Longest) message = message.substr(0, Longest - 3) + "...";
    return EscapeInvalidUtf8(message);
}

}  // namespace platform
