#include "platform/Services.h"

#include "platform/Trace.h"

namespace platform {

void Services::TraceRecord(const std::string& kind, const nlohmann::ordered_json& fields) {
    if (Trace* trace = GetTrace()) trace->Write(kind, fields);
}

}  // namespace platform
