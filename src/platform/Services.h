#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/GameContext.h"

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
    static Storage* GetStorage() { return Find(&Installed::storage); }
    static void SetStorage(Storage* storage) { Own().storage = storage; }
    static Clock* GetClock() { return Find(&Installed::clock); }
    static void SetClock(Clock* clock) { Own().clock = clock; }
    static Trace* GetTrace() { return Find(&Installed::trace); }
    static void SetTrace(Trace* trace) { Own().trace = trace; }
    static InputRouter* GetInput() { return Find(&Installed::input); }
    static void SetInput(InputRouter* input) { Own().input = input; }
    static AdNetwork* GetAds() { return Find(&Installed::ads); }
    static void SetAds(AdNetwork* ads) { Own().ads = ads; }
    // Shared so that a holder of the reporting instance finds it gone, rather than dangling, once the host that
    // installed it has ended.
    static std::shared_ptr<Analytics> GetAnalytics() { return Find(&Installed::analytics); }
    static void SetAnalytics(std::shared_ptr<Analytics> analytics) { Own().analytics = std::move(analytics); }
    // Ask for it at each use: the device lives only as long as the host that installed it.
    static AudioDevice* GetAudio() { return Find(&Installed::audio).get(); }
    static void SetAudio(std::shared_ptr<AudioDevice> audio) { Own().audio = std::move(audio); }

    // Where saves are written off the frame thread; null means every save is written where it is asked for.
    static BackgroundWriter* GetWriter() { return Find(&Installed::writer); }
    static void SetWriter(BackgroundWriter* writer) { Own().writer = writer; }

    // Writes a trace record if a trace is open.
    static void TraceRecord(const std::string& kind, const nlohmann::ordered_json& fields);
    // Whether a record of this kind would go anywhere (see Trace::Wants).
    static bool TraceWants(std::string_view kind);

private:
    // What the running game has installed; kept in its context.
    struct Installed {
        Storage* storage = nullptr;
        Clock* clock = nullptr;
        Trace* trace = nullptr;
        InputRouter* input = nullptr;
        AdNetwork* ads = nullptr;
        BackgroundWriter* writer = nullptr;
        std::shared_ptr<Analytics> analytics;
        std::shared_ptr<AudioDevice> audio;
    };
    static Installed& Own() { return GameContext::Current().Get<Installed>(); }
    // Null (empty) where no game runs on this thread.
    template <class T>
    static T Find(T Installed::*field) {
        GameContext* context = GameContext::Active();
        return context ? context->Get<Installed>().*field : T{};
    }
};

}  // namespace platform
