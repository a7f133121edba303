/*
 * Writes a run's records to a file, one JSON object a line, after offering them to an optional
 * observer that may ask for certain kinds. Open clears the remembered error, while Write and Close
 * may set it; once it is set, Write skips the file but still serves the observer. The text helpers
 * at the end share no state with the trace and make outside text printable by escaping bytes.
 */
#include "platform/Trace.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace platform {

bool Trace::Open(const std::string& path) {
    _error.clear();
    // Cleared so that Fail cannot report a code left by an earlier, unrelated call.
    errno = 0;
    _out.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!_out.is_open()) Fail("cannot be made");
    return _out.is_open();
}

void Trace::Fail(const char* what) {
    const int code = errno;
    // Keeps the first failure, and falls back to `what` when errno is 0.
    if (_error.empty()) _error = code != 0 ? std::strerror(code) : what;
}

bool Trace::Wants(std::string_view kind) const { return (_out.is_open() && _error.empty()) || Observes(kind); }

bool Trace::Observes(std::string_view kind) const {
    if (!_observer) return false;
    if (_observedKinds.empty()) return true;
    return std::find(_observedKinds.begin(), _observedKinds.end(), kind) != _observedKinds.end();
}

void Trace::Write(const std::string& kind, const Fields& fields) noexcept {
    if (Observes(kind)) {
        // Write is noexcept, so an exception leaving the observer would end the program.
        try {
            _observer(kind, fields);
        } catch (...) {}
    }
    if (!_out.is_open() || !_error.empty()) return;
    try {
        Fields record = Fields::object();
        record["frame"] = _frame ? _frame() : 0;
        // Rounded to the microsecond so the text does not depend on summation noise.
        const double time = _time ? _time() : 0.0;
        // A summed time of 0.30000000000000004 rounds to 300000 microseconds and is written as
        // 0.3.
        record["time"] = double(std::llround(time * 1e6)) / 1e6;
        record["kind"] = kind;
        // A field named frame, time or kind replaces the value set above.
        for (auto it = fields.begin(); it != fields.end(); ++it) record[it.key()] = it.value();
        const std::string line = record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        errno = 0;
        _out << line << '\n';
        _out.flush();
        if (!_out) Fail("write failed");
    } catch (const std::exception& failure) {
        // Out of memory while building the line, most likely; the run goes on without its trace.
        if (_error.empty()) _error = failure.what();
    }
}

bool Trace::Close() {
    if (_out.is_open()) {
        errno = 0;
        _out.close();
        if (!_out) Fail("write failed");
    }
    return _error.empty();
}

namespace {

// The length of the well-formed UTF-8 sequence of a printable character at the start of
// `text`, or 0.
std::size_t Utf8SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        if (lead == 0xC2) low = 0xA0;  // U+0080 to U+009F are control characters too
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 90 80 80 is U+10000, the first character that needs four bytes; a lower second byte
        // would be overlong.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    // The length is tested first, so a sequence cut off at the end of the text is not read past.
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

}  // namespace

std::string PrintableText(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // On 0 control falls to the escape below, which takes one byte, so C3 41 gives \xc3
            // and then A.
            if (const std::size_t length = Utf8SequenceLength(text.substr(i))) {
                result.append(text.substr(i, length));
                i += length;
                continue;
            }
        } else if ((c >= 0x20 && c != 0x7F) || c == '\t') {
            result.push_back(char(c));
            ++i;
            continue;
        }
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
        result += escaped;
        ++i;
    }
    return result;
}

}  // namespace platform
