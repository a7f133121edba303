#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Storage.h"
#include "platform/Trace.h"
#include "platform/ui/InputRouter.h"
#include "scenes/MainScene.h"

namespace platform {
class DeferredAudioDevice;
class BackgroundWriter;
class PhysicsSystem;
}  // namespace platform

namespace app {

enum class RunMode { Windowed, Headless };

struct HostOptions {
    RunMode mode = RunMode::Headless;
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;
    std::uint64_t seed = 1;
    std::string ads = "auto";
    // Start of the game's UTC clock in headless runs; the system clock is used when windowed,
    // unless `virtualClock` (a recorded window session): then the frames move it, as headless.
    platform::Clock::TimePoint clockStart{};
    bool virtualClock = false;
};

// Everything one run of the game needs: its state (a platform::GameContext, active on the thread
// that made the host for the host's lifetime), the engine, the input router, storage, the clock
// and, headless, the trace. Installs the platform services for its lifetime. Ending the host
// forgets the whole game: the next host starts as a fresh start of the application would.
// Hosts on different threads are games that share nothing.
class GameHost {
public:
    explicit GameHost(HostOptions options);
    ~GameHost();

    platform::Engine& Engine() { return *_engine; }
    platform::InputRouter& Input() { return *_input; }
    platform::Trace& Trace() { return _trace; }
    const HostOptions& Options() const { return _options; }
    // Null when windowed.
    platform::VirtualClock* VirtualClock() { return _virtualClock; }

    // Reads and checks the designer content; false, with every problem written to `errors`,
    // when the game cannot start on it.
    bool LoadContent(std::ostream& errors);
    // Opens the first scene.
    void Start();
    // The main scene is active and no load is pending: the start-up is over.
    bool IsMainSceneUp();
    // One frame of `seconds` real time.
    void Step(double seconds);
    // The state record of the driver's dump command.
    nlohmann::ordered_json DumpState() const;
    // The name of the widget a tap presses.
    static constexpr const char* PlayAreaName = scenes::names::PlayArea;
    // The active widget of that scene name, in the surviving scene first, or null.
    platform::GameObject* FindWidget(std::string_view name) const;
    // A press and release at the centre of the play area, routed at once (for the input phase).
    void TapPlayArea();
    // Set by the default key handler on Escape when nothing else took it; the window then
    // sends the quit notification and closes.
    bool QuitRequested() const { return _quitRequested; }

private:
    // First, so that the game's state outlives everything below that may reach it.
    std::unique_ptr<platform::GameContext> _context = std::make_unique<platform::GameContext>();
    platform::GameContext::Scope _scope{*_context};
    HostOptions _options;
    std::unique_ptr<platform::Engine> _engine;
    std::unique_ptr<platform::PhysicsSystem> _physics;
    std::unique_ptr<platform::InputRouter> _input;
    std::unique_ptr<platform::Storage> _storage;
    // Writes the saves off the frame thread (at once in the browser build, which has no threads).
    std::unique_ptr<platform::BackgroundWriter> _writer;
    std::unique_ptr<platform::Clock> _clock;
    platform::VirtualClock* _virtualClock = nullptr;
    // The window's sound device until it is opened, after the first frame; owned by the services.
    platform::DeferredAudioDevice* _deferredAudio = nullptr;
    int _steps = 0;
    // Sound clips still to be made, a clip a step.
    std::size_t _soundsToMake = 0;
    platform::Trace _trace;
    bool _quitRequested = false;
};

}  // namespace app
