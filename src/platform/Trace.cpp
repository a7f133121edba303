#include "platform/Trace.h"

#include <cmath>

namespace platform {

bool Trace::Open(const std::string& path) {
    _out.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
    return _out.is_open();
}

void Trace::Write(const std::string& kind, const Fields& fields) {
    if (!_out.is_open()) return;
    Fields record = Fields::object();
    record["frame"] = _frame ? _frame() : 0;
    // Rounded to the microsecond so the text does not depend on summation noise.
    const double time = _time ? _time() : 0.0;
    record["time"] = double(std::llround(time * 1e6)) / 1e6;
    record["kind"] = kind;
    for (auto it = fields.begin(); it != fields.end(); ++it) record[it.key()] = it.value();
    _out << record.dump() << '\n';
    _out.flush();
}

}  // namespace platform
