#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

// The record of a run: one JSON object a line with "frame", "time" (real seconds since the
// start) and "kind", then the record's own fields in the order given. Writes are flushed at
// once, so a run that dies leaves a readable trace up to its last record.
class Trace {
public:
    using Fields = nlohmann::ordered_json;

    bool Open(const std::string& path);
    bool IsOpen() const { return _out.is_open(); }
    void SetTimeSource(std::function<std::uint64_t()> frame, std::function<double()> time) {
        _frame = std::move(frame);
        _time = std::move(time);
    }
    void Write(const std::string& kind, const Fields& fields = Fields::object());

private:
    std::ofstream _out;
    std::function<std::uint64_t()> _frame;
    std::function<double()> _time;
};

}  // namespace platform
