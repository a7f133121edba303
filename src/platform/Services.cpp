/*
 * Passes trace records to the installed trace; with none installed, records are dropped and no
 * kind is wanted.
 */
#include "platform/Services.h"

#include "platform/Trace.h"

namespace platform {

void Services::TraceRecord(const std::string& kind, const nlohmann::ordered_json& fields) {
    if (Trace* trace = GetTrace()) trace->Write(kind, fields);
}

bool Services::TraceWants(std::string_view kind) {
    const Trace* trace = GetTrace();
    return trace && trace->Wants(kind);
}

}  // namespace platform
