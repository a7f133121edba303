#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

class Storage;
class Clock;
class Trace;
class InputRouter;
class AdNetwork;
class Analytics;
class AudioDevice;
class BackgroundWriter;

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
    // Shared so that a holder of the reporting instance finds it gone, rather than dangling, once the host that
    // installed it has ended.
    static std::shared_ptr<Analytics> GetAnalytics() { return _analytics; }
    static void SetAnalytics(std::shared_ptr<Analytics> analytics) { _analytics = std::move(analytics); }
    // Ask for it at each use: the device lives only as long as the host that installed it.
    static AudioDevice* GetAudio() { return _audio.get(); }
    static void SetAudio(std::shared_ptr<AudioDevice> audio) { _audio = std::move(audio); }

    // Where saves are written off the frame thread; null means every save is written where it is asked for.
    static BackgroundWriter* GetWriter() { return _writer; }
    static void SetWriter(BackgroundWriter* writer) { _writer = writer; }

    // Writes a trace record if a trace is open.
    static void TraceRecord(const std::string& kind, const nlohmann::ordered_json& fields);

private:
    static inline Storage* _storage = nullptr;
    static inline Clock* _clock = nullptr;
    static inline Trace* _trace = nullptr;
    static inline InputRouter* _input = nullptr;
    static inline AdNetwork* _ads = nullptr;
    static inline BackgroundWriter* _writer = nullptr;
    static inline std::shared_ptr<Analytics> _analytics;
    static inline std::shared_ptr<AudioDevice> _audio;
};

}  // namespace platform
