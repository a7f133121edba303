#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <vector>

#include "driver/HeadlessDriver.h"
#include "driver/Script.h"
#include "host/GameHost.h"
#include "platform/render/AdaptiveDensity.h"
#include "platform/render/CrossFade.h"
#include "platform/render/DrawList.h"
#include "platform/render/InputEvent.h"
#include "platform/render/SceneDrawer.h"
#include "window/WindowedRunner.h"

namespace platform {
class Renderer;
class Window;
}  // namespace platform

namespace app {

class Recorder;

// What the desktop and the browser loops share: SDL's shutdown, the window and renderer opened, and one session of
// frames in them.

// SDL is shut down last, after everything that used it.
struct SdlShutdown {
    bool handedOver = false;  // to a loop that outlives the call
    ~SdlShutdown();
};

// The game's window and its renderer, or, when either cannot be made, null after saying why on `errors`.
struct OpenedWindow {
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::Renderer> renderer;
};
std::optional<OpenedWindow> OpenGameWindow(std::ostream& errors);

// Opens the trace the options ask for; false, said on `errors`, when it cannot be written.
bool OpenTrace(GameHost& host, const WindowedOptions& options, std::ostream& errors);

// The game played in a window, one frame at a time: the window's events to the input router (or a script through
// the driver), the engine stepped, the scenes drawn, the buffers swapped.
class WindowSession {
public:
    WindowSession(platform::Window& window, platform::Renderer& renderer, GameHost& host,
                  const WindowedOptions& options, std::ostream& errors, std::chrono::steady_clock::time_point started,
                  Recorder* recorder = nullptr);
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    int RunInteractive();
    int RunScript(const std::vector<ScriptCommand>& commands);
    // The loops above, one frame a call, for hosts that own the loop (a browser). Call the
    // matching Start first; a frame returns the exit status once the run is over.
    void StartInteractive();
    std::optional<int> InteractiveFrame();
    void StartScript();
    std::optional<int> ScriptFrame(HeadlessDriver& driver, const std::vector<ScriptCommand>& commands);
    // The page or the app went out of sight (or came back): the pause notification, as on
    // losing focus; and the page is going away: the quit notification.
    void SetPaused(bool paused);
    void NotifyQuit();
    void DrawFrame();
    void WriteFrameStats() const;
    const std::vector<double>& FrameMilliseconds() const { return _frameMilliseconds; }
    // The drawing density's state (a browser's; empty elsewhere) and the graphics context's.
    platform::AdaptiveDensity* Density() { return _density ? &*_density : nullptr; }
    bool IsContextLost() const { return _contextLost; }
    bool IsPaused() const { return _paused; }

private:
    enum class Outcome { Running, Quit, Failed };
    using Clock = std::chrono::steady_clock;

    // Handles the window's events; the player's pointer and keys only when `playerInput`.
    void HandleEvents(bool playerInput);
    void Route(const platform::InputEvent& event);
    // The frames due after `seconds` of real time while recording, played through the driver.
    void StepRecorded(double seconds);
    Outcome Check() const;
    int Finish();
    void TakeScreenshotIfDue();
    // Keeps the last frame drawn when the picture changes at a stroke (a scene came, a game mode
    // changed), for the cross-fade into the new one.
    void StartCrossFadeIfDue(const platform::ReferenceLayout& layout);
    // Follows the graphics context: on a loss the renderer forgets its GL objects, and once the context is
    // back it makes them anew. False while there is no context to draw with.
    bool KeepContext();
    // After a frame shown: the density may step with the frame times, or follow a new screen ratio.
    void AdaptDensity(double frameMilliseconds);

    // When the game began to start (the window not yet open), and when its first frame and the main scene's first
    // frame were shown.
    Clock::time_point _started;
    std::optional<Clock::time_point> _firstFrameShown;
    std::optional<Clock::time_point> _mainSceneShown;
    platform::Window& _window;
    platform::Renderer& _renderer;
    GameHost& _host;
    platform::SceneDrawer _drawer;
    const WindowedOptions& _options;
    std::ostream& _errors;
    Recorder* _recorder;
    std::optional<HeadlessDriver> _recordedDriver;
    double _recordedBehind = 0;
    platform::DrawList _list;

    bool _closed = false;
    bool _paused = false;
    bool _quitNotified = false;
    bool _screenshotTaken = false;
    bool _screenshotFailed = false;
    // The pointer whose press is being routed; other fingers are ignored until it lifts.
    std::optional<std::int64_t> _activePointer;
    Clock::time_point _lastSwap;
    Clock::time_point _lastStep;
    // Where a script is: past its loading wait, at which command, frames left of that command.
    bool _scriptStarted = false;
    std::size_t _scriptNext = 0;
    std::optional<long> _scriptFramesLeft;
    std::vector<double> _frameMilliseconds;
    platform::CrossFade _fade;
    bool _drewAFrame = false;
    // Frames drawn so far, and whether the renderer has the window's samples yet (from the second frame on, or
    // the first when it has edges to smooth).
    std::uint64_t _framesDrawn = 0;
    bool _samplesOn = false;
    std::uint64_t _seenActivations = 0;
    std::uint64_t _seenFadeRequests = 0;
    bool _contextLost = false;
    int _seenContextLosses = 0;
    bool _graphicsFailed = false;
    std::optional<platform::AdaptiveDensity> _density;
};

}  // namespace app
