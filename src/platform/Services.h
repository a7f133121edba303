#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

class Storage;
class Clock;
class Trace;
class InputRouter;
class AdNetwork;

// The platform services the game reaches from anywhere, installed by the application (or a
// test) for the lifetime of a run. Each answers null until installed.
class Services {
public:
    static Storage* GetStorage() { return _storage; }
    static void SetStorage(Storage* storage) { _storage = storage; }
    static Clock* GetClock() { return _clock; }
    static void SetClock(Clock* clock) { _clock = clock; }
    static Trace* GetTrace() { return _trace; }
    static void SetTrace(Trace* trace) { _trace = trace; }
    static InputRouter* GetInput() { return _input; }
    static void SetInput(InputRouter* input) { _input = input; }
    static AdNetwork* GetAds() { return _ads; }
    static void SetAds(AdNetwork* ads) { _ads = ads; }

    // Writes a trace record if a trace is open.
    static void TraceRecord(const std::string& kind, const nlohmann::ordered_json& fields);

private:
    static inline Storage* _storage = nullptr;
    static inline Clock* _clock = nullptr;
    static inline Trace* _trace = nullptr;
    static inline InputRouter* _input = nullptr;
    static inline AdNetwork* _ads = nullptr;
};

}  // namespace platform
