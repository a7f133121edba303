#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

// The record of a run: one JSON object a line with "frame", "time" (real seconds since the
// start) and "kind", then the record's own fields in the order given. Writes are flushed at
// once, so a run that dies leaves a readable trace up to its last record.
//
// Writing never throws: text that is not UTF-8 is written with U+FFFD in place of the bad
// bytes, and a write that fails (a full disk, a file size limit) is remembered in Error() and
// ends the writing; the run decides what to make of it.
class Trace {
public:
    using Fields = nlohmann::ordered_json;

    // False, with the reason in Error(), when the file cannot be made.
    bool Open(const std::string& path);
    bool IsOpen() const { return _out.is_open(); }
    void SetTimeSource(std::function<std::uint64_t()> frame, std::function<double()> time) {
        _frame = std::move(frame);
        _time = std::move(time);
    }
    void Write(const std::string& kind, const Fields& fields = Fields::object()) noexcept;
    // Also told of the records of the given kinds (every kind when none is given), whether or not a file is
    // open: a session recorder notes some, a bench counts some.
    void SetObserver(std::function<void(const std::string& kind, const Fields& fields)> observer,
                     std::vector<std::string> kinds = {}) {
        _observer = std::move(observer);
        _observedKinds = std::move(kinds);
    }
    // Whether a record of this kind goes anywhere. Asked before building fields that are dear to make (the
    // whole save record), so that a game nobody traces does not make them.
    bool Wants(std::string_view kind) const;
    // Why the trace is incomplete, or empty while every record has been written.
    const std::string& Error() const { return _error; }
    // Closes the file; false when any record could not be written.
    bool Close();

private:
    bool Observes(std::string_view kind) const;
    void Fail(const char* what);

    std::ofstream _out;
    std::function<std::uint64_t()> _frame;
    std::function<double()> _time;
    std::function<void(const std::string&, const Fields&)> _observer;
    std::vector<std::string> _observedKinds;
    std::string _error;
};

// The text with control characters and bytes that are not UTF-8 written as \xHH (tabs and
// well-formed UTF-8 kept), so that a message quoting outside text cannot garble a terminal.
std::string PrintableText(std::string_view text);

}  // namespace platform
