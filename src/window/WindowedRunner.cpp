#include "window/WindowedRunner.h"

#include <SDL.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "driver/HeadlessDriver.h"
#include "driver/Recorder.h"
#include "platform/Services.h"
#include "platform/audio/AudioDevice.h"
#include "platform/render/AdaptiveDensity.h"
#include "platform/render/CrossFade.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneDrawer.h"
#include "platform/render/WidgetPainter.h"
#include "platform/render/Window.h"
#include "scenes/GameSprites.h"

namespace app {

using platform::InputEvent;
using platform::InputEventKind;
using Clock = std::chrono::steady_clock;

namespace {

// SDL is shut down last, after everything that used it.
struct SdlShutdown {
    bool handedOver = false;  // to a loop that outlives the call
    ~SdlShutdown() {
        if (!handedOver) SDL_Quit();
    }
};

enum class Outcome { Running, Quit, Failed };

class Session {
public:
    Session(platform::Window& window, platform::Renderer& renderer, GameHost& host, const WindowedOptions& options,
            std::ostream& errors, Recorder* recorder = nullptr)
        : _window(window),
          _renderer(renderer),
          _host(host),
          _drawer(renderer),
          _options(options),
          _errors(errors),
          _recorder(recorder) {
        _host.Engine().SetRenderPhase([this] { DrawFrame(); });
        _lastSwap = Clock::now();
#if defined(__EMSCRIPTEN__)
        _density.emplace(_window.ScreenRatio());
        _window.SetDensity(_density->Density());
#endif
    }
    ~Session() { _host.Engine().SetRenderPhase(nullptr); }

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
    // Handles the window's events; the player's pointer and keys only when `playerInput`.
    void HandleEvents(bool playerInput);
    void Route(const InputEvent& event);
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
    std::uint64_t _seenActivations = 0;
    std::uint64_t _seenFadeRequests = 0;
    bool _contextLost = false;
    int _seenContextLosses = 0;
    bool _graphicsFailed = false;
    std::optional<platform::AdaptiveDensity> _density;
};

void Session::Route(const InputEvent& event) {
    platform::InputRouter& input = _host.Input();
    const platform::Vec2 point = event.position;
    // While recording, input reaches the game only as the commands the record holds.
    Recorder* recorder = _recorder;
    switch (event.kind) {
        case InputEventKind::PointerDown:
            // Presses on the bars beside the canvas are not on any widget.
            if (_activePointer || !platform::ReferenceLayout::IsInside(point)) return;
            _activePointer = event.pointerId;
            if (recorder) return recorder->OnInput(_host, event);
            input.Queue([&input, point] { input.PointerDown(point); });
            return;
        case InputEventKind::PointerMove:
            if (_activePointer != event.pointerId) return;
            if (recorder) return recorder->OnInput(_host, event);
            input.Queue([&input, point] { input.PointerMove(point); });
            return;
        case InputEventKind::PointerUp:
            if (_activePointer != event.pointerId) return;
            _activePointer.reset();
            if (recorder) return recorder->OnInput(_host, event);
            input.Queue([&input, point] { input.PointerUp(point); });
            return;
        case InputEventKind::KeyDown:
            if (event.keyCode == platform::Key::F11 || event.keyCode == platform::Key::None) return;
            if (recorder) return recorder->OnInput(_host, event);
            input.Queue([&input, key = event.keyCode] { input.KeyDown(key); });
            return;
        default: return;
    }
}

void Session::HandleEvents(bool playerInput) {
    for (const InputEvent& event : _window.PollEvents()) {
        switch (event.kind) {
            case InputEventKind::Close: _closed = true; break;
            case InputEventKind::FocusLost:
                if (playerInput) SetPaused(true);
                break;
            case InputEventKind::FocusGained:
                if (playerInput) SetPaused(false);
                break;
            default:
                // A press already under way still ends, so that the next one is taken.
                if (playerInput || (event.kind == InputEventKind::PointerUp && _activePointer == event.pointerId))
                    Route(event);
                break;
        }
    }
}

void Session::SetPaused(bool paused) {
    if (_paused == paused) return;
    _paused = paused;
    if (_recorder) _recorder->Pause(_host, paused);
    _host.Engine().NotifyPause(paused);
    // Nothing of a paused game sounds: the music and effects under way wait for it.
    if (platform::AudioDevice* audio = platform::Services::GetAudio()) audio->SetPaused(paused);
}

bool Session::KeepContext() {
    const bool lost = _window.IsContextLost();
    // A context lost and given back while no frame ran is as empty as one still lost.
    const bool lostSinceSeen = _window.ContextLosses() != _seenContextLosses;
    _seenContextLosses = _window.ContextLosses();
    if ((lost || lostSinceSeen) && !_contextLost) {
        _contextLost = true;
        _renderer.OnContextLost();
        // The cross-fade's last frame went with the context.
        _drewAFrame = false;
    }
    if (!lost && _contextLost && !_graphicsFailed) {
        try {
            _renderer.OnContextRestored();
        } catch (const std::exception& failure) {
            _graphicsFailed = true;
            _errors << "knife-game: the graphics could not be made again after a lost context: " << failure.what()
                    << '\n';
            return false;
        }
        _contextLost = false;
        _lastSwap = Clock::now();
    }
    return !_contextLost;
}

void Session::AdaptDensity(double frameMilliseconds) {
    if (!_density) return;
    // The screen's ratio first (the page zoomed, another screen), then the frame.
    _density->SetScreenRatio(_window.ScreenRatio());
    _density->OnFrame(frameMilliseconds);
    // Every frame, not only on a change: SDL sizes the buffer to one pixel a point on each of the browser's
    // resize events, also one that leaves the canvas's size as it was and so reaches the game as no event.
    _window.SetDensity(_density->Density());
}

void Session::NotifyQuit() {
    // Each time: a page kept in the browser's history can come back and be left again.
    if (_recorder && !_quitNotified) _recorder->End();
    _quitNotified = true;
    _host.Engine().NotifyQuit();
}

Outcome Session::Check() const {
    if (_screenshotFailed || _graphicsFailed) return Outcome::Failed;
#if defined(__EMSCRIPTEN__)
    // A page is left by the browser's own means; Escape there would only end the game in an open tab.
    const bool quitAsked = false;
#else
    const bool quitAsked = _host.QuitRequested();
#endif
    if (_closed || _screenshotTaken || quitAsked) return Outcome::Quit;
    return Outcome::Running;
}

int Session::Finish() {
    if (!_quitNotified) NotifyQuit();
    WriteFrameStats();
    return _screenshotFailed || _graphicsFailed ? 1 : 0;
}

void Session::TakeScreenshotIfDue() {
    if (_options.screenshot.empty() || _screenshotTaken || _screenshotFailed) return;
    if (_host.Engine().GetTime().unscaledTime + 1e-9 < _options.screenshotAfterSeconds) return;
    // The picture is of the game (the loading scene included), not of the loading screen that
    // covers a reload, nor a frame cut off by a resize.
    const bool loadingScene = _host.Engine().ActiveScene().BuildIndex() == 0;
    if (!_window.IsFrameSizeSettled() || (_host.Engine().PendingSceneLoad() && !loadingScene)) return;
    std::string error;
    if (platform::Png::Write(_options.screenshot, _renderer.ReadPixels(_window.Layout()), error)) {
        _screenshotTaken = true;
    } else {
        _screenshotFailed = true;
        _errors << "knife-game: cannot write the screenshot " << _options.screenshot.string() << ": " << error << '\n';
    }
}

void Session::StartCrossFadeIfDue(const platform::ReferenceLayout& layout) {
    const std::uint64_t activations = _host.Engine().SceneActivations();
    const std::uint64_t requests = platform::CrossFade::Requests();
    const bool sceneCame = activations != _seenActivations, changed = requests != _seenFadeRequests;
    _seenActivations = activations;
    _seenFadeRequests = requests;
    if (!_drewAFrame || !(sceneCame || changed)) return;
    // The list still holds the last frame drawn, and its meshes are still uploaded.
    // A new scene replaces everything; a change within the scene (a game mode) only the world.
    _renderer.CaptureCrossFade(
        _list, layout, sceneCame ? platform::CrossFadeLayer::WholePicture : platform::CrossFadeLayer::UnderScreens);
    _fade.Begin(_host.Engine().GetTime().unscaledTime,
                sceneCame ? platform::CrossFade::SceneSeconds : platform::CrossFade::ChangeSeconds);
}

void Session::DrawFrame() {
    if (!KeepContext()) return;
    const platform::ReferenceLayout layout = _window.Layout();
    StartCrossFadeIfDue(layout);
    _drawer.Fill(_host.Engine(), _host.Input(), _list);
    if (_paused) {
        _list.AddRect(
            {{{0, 0}, {platform::ReferenceLayout::ReferenceWidth, platform::ReferenceLayout::ReferenceHeight}},
             {0.0f, 0.0f, 0.0f, 0.55f},
             0.0f,
             0.0f});
        platform::WidgetPainter::Label(_list, "PAUSED", {270, 480}, 48, glm::vec4(1.0f), 1.0f,
                                       platform::TextAlign::Center, platform::FontWeight::Bold);
    }
    _renderer.SetCrossFade(_fade.Opacity(_host.Engine().GetTime().unscaledTime));
    _renderer.Render(_list, layout);
    _renderer.DrawCrossFade(layout);
    _drewAFrame = true;
    TakeScreenshotIfDue();
    _window.SwapBuffers();
    const Clock::time_point now = Clock::now();
    const double milliseconds = std::chrono::duration<double, std::milli>(now - _lastSwap).count();
    _frameMilliseconds.push_back(milliseconds);
    _lastSwap = now;
    AdaptDensity(milliseconds);
}

void Session::StartInteractive() {
    _lastStep = Clock::now();
    DrawFrame();
}

std::optional<int> Session::InteractiveFrame() {
    if (Check() != Outcome::Running) return Finish();
    // Presses on a picture that is not there (the graphics lost) are not the player's.
    HandleEvents(!_contextLost);
    if (Check() != Outcome::Running) return Finish();
    const Clock::time_point now = Clock::now();
    if (_paused || !KeepContext()) {
        // No frames run while paused, nor unseen while the graphics are lost; the window still repaints.
        DrawFrame();
        _lastStep = Clock::now();
        return std::nullopt;
    }
    const double seconds = std::chrono::duration<double>(now - _lastStep).count();
    _lastStep = now;
    if (_recorder)
        StepRecorded(seconds);
    else
        _host.Step(std::clamp(seconds, 0.0, WindowedRunner::LongestFrameSeconds));
    return std::nullopt;
}

void Session::StepRecorded(double seconds) {
    constexpr double Frame = WindowedRunner::RecordedFrameSeconds;
    // A frame due within this much runs now: a swap that waits for the display's refresh comes
    // back a little early or late, and that must not skip or double a frame.
    constexpr double Slack = 0.002;
    if (!_recordedDriver) _recordedDriver.emplace(_host, _options.record.string(), _errors);
    _recordedBehind += std::clamp(seconds, 0.0, WindowedRunner::LongestFrameSeconds);
    bool ran = false;
    while (_recordedBehind + Slack >= Frame && Check() == Outcome::Running) {
        _recorder->CatchUpClock(_host);
        const std::uint64_t before = _host.Engine().GetTime().frameCount;
        _recordedDriver->Run({_recorder->Next()});
        // A drag plays all its frames at once.
        _recordedBehind -= Frame * double(_host.Engine().GetTime().frameCount - before);
        ran = true;
    }
    // Nothing was drawn: wait for the next frame rather than spin.
    if (!ran && Check() == Outcome::Running)
        std::this_thread::sleep_for(std::chrono::duration<double>(Frame - _recordedBehind - Slack));
}

int Session::RunInteractive() {
    StartInteractive();
    for (;;) {
        if (const std::optional<int> status = InteractiveFrame()) return *status;
        if (_paused) {
            // Without spinning while paused.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            _lastStep = Clock::now();
        }
    }
}

void Session::StartScript() { DrawFrame(); }

// Engine frames a command takes.
long FramesOf(const ScriptCommand& command) {
    if (command.name == "wait") return std::lround(command.number / HeadlessDriver::FrameSeconds);
    if (command.name == "frames") return std::lround(command.number);
    return 1;
}
bool StepsFrames(const ScriptCommand& command) {
    return command.name == "tap" || command.name == "press" || command.name == "drag" || command.name == "wait" ||
           command.name == "frames";
}

std::optional<int> Session::ScriptFrame(HeadlessDriver& driver, const std::vector<ScriptCommand>& commands) {
    ScriptCommand oneFrame;
    oneFrame.name = "frames";
    oneFrame.number = 1;
    for (;;) {
        HandleEvents(false);
        if (Check() != Outcome::Running) return Finish();
        // The script starts once the main scene is up, after the loading scene and any start-up
        // advertisement, which run at the same pace as the script.
        if (!_scriptStarted) {
            if (!_host.IsMainSceneUp()) {
                _host.Step(HeadlessDriver::FrameSeconds);
                return std::nullopt;
            }
            _scriptStarted = true;
        }
        if (_scriptNext >= commands.size()) {
            // A screenshot still to come is taken from the game running on after the script.
            if (_options.screenshot.empty()) return Finish();
            _host.Step(HeadlessDriver::FrameSeconds);
            return std::nullopt;
        }
        const ScriptCommand& command = commands[_scriptNext];
        if (!_scriptFramesLeft) _scriptFramesLeft = FramesOf(command);
        // Long waits run frame by frame so that closing the window stops them.
        const bool stepwise = command.name == "wait" || command.name == "frames";
        if (*_scriptFramesLeft > 0) {
            --*_scriptFramesLeft;
            const int status = driver.Run({stepwise ? oneFrame : command});
            if (status != 0) {
                WriteFrameStats();
                return status;
            }
        }
        if (*_scriptFramesLeft > 0) return std::nullopt;
        ++_scriptNext;
        _scriptFramesLeft.reset();
        if (command.name == "quit") {
            _quitNotified = true;
            return Finish();
        }
        if (StepsFrames(command) && FramesOf(command) > 0) return std::nullopt;
    }
}

int Session::RunScript(const std::vector<ScriptCommand>& commands) {
    HeadlessDriver driver(_host, _options.scriptName, _errors);
    StartScript();
    for (;;) {
        if (const std::optional<int> status = ScriptFrame(driver, commands)) return *status;
    }
}

void Session::WriteFrameStats() const {
    if (_frameMilliseconds.empty()) return;
    std::vector<double> sorted = _frameMilliseconds;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&sorted](double fraction) {
        return sorted[std::min(sorted.size() - 1, std::size_t(fraction * double(sorted.size() - 1) + 0.5))];
    };
    if (!_options.frameStats.empty()) {
        std::ofstream file(_options.frameStats);
        for (double milliseconds : _frameMilliseconds) file << milliseconds << '\n';
        if (!file) _errors << "knife-game: cannot write the frame times to " << _options.frameStats.string() << '\n';
        char line[160];
        std::snprintf(line, sizeof line, "frames: %zu, median %.2f ms, 99th percentile %.2f ms, longest %.2f ms\n",
                      sorted.size(), at(0.5), at(0.99), sorted.back());
        std::cout << line;
    }
}

// The window as the game opens it. KNIFE_SAMPLES=N asks for N samples a pixel (0: none), to
// weigh smooth edges against frame time on a slow (software) GL driver.
platform::WindowSettings Settings(std::ostream& errors) {
    platform::WindowSettings settings;
#if defined(__EMSCRIPTEN__)
    // WebGL 2 is OpenGL ES 3.0.
    settings.api = platform::GraphicsApi::Es30;
#endif
    if (const char* samples = std::getenv("KNIFE_SAMPLES"); samples != nullptr && *samples != '\0') {
        char* end = nullptr;
        const long count = std::strtol(samples, &end, 10);
        if (*end == '\0' && count >= 0 && count <= 32)
            settings.samples = int(count);
        else
            errors << "knife-game: KNIFE_SAMPLES is not a sample count from 0 to 32: " << samples << '\n';
    }
    return settings;
}

bool OpenTrace(GameHost& host, const WindowedOptions& options, std::ostream& errors) {
    if (options.trace.empty() || host.Trace().Open(options.trace)) return true;
    errors << "knife-game: cannot write the trace " << options.trace << ": " << host.Trace().Error() << '\n';
    return false;
}

#if defined(__EMSCRIPTEN__)
// In a browser the page owns the loop: the game lives on the heap past Run, and the browser
// calls one frame per animation frame. The page reaches it through the knife_web_* functions.
struct BrowserGame {
    WindowedOptions options;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::Renderer> renderer;
    std::unique_ptr<GameHost> host;
    std::unique_ptr<Session> session;
    std::unique_ptr<HeadlessDriver> driver;

    // The game's objects go before the GL context that held their meshes, SDL last.
    ~BrowserGame() {
        driver.reset();
        session.reset();
        host.reset();
        renderer.reset();
        window.reset();
        SDL_Quit();
    }
};

BrowserGame* s_browserGame = nullptr;
// The frame times of a game that has ended, still there for the page to read.
std::vector<double> s_endedFrameMilliseconds;

const std::vector<double>& BrowserFrameMilliseconds() {
    return s_browserGame ? s_browserGame->session->FrameMilliseconds() : s_endedFrameMilliseconds;
}

void BrowserFrame(void* data) {
    auto& game = *static_cast<BrowserGame*>(data);
    const std::optional<int> status =
        game.driver ? game.session->ScriptFrame(*game.driver, *game.options.script) : game.session->InteractiveFrame();
    if (!status) return;
    emscripten_cancel_main_loop();
    s_endedFrameMilliseconds = game.session->FrameMilliseconds();
    s_browserGame = nullptr;
    delete &game;
    EM_ASM(
        {
            if (Module["onGameEnded"]) Module["onGameEnded"]($0);
        },
        *status);
}
#endif

}  // namespace

WindowedRunner::WindowedRunner(HostOptions hostOptions, WindowedOptions options)
    : _hostOptions(std::move(hostOptions)), _options(std::move(options)) {
    _hostOptions.mode = RunMode::Windowed;
}

int WindowedRunner::Run(std::ostream& errors) {
    SdlShutdown sdl;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::Renderer> renderer;
    try {
        window = std::make_unique<platform::Window>(Settings(errors));
        // The renderer paints its sprite atlas once, so the game's pictures are added first.
        scenes::RegisterGameSprites();
        renderer = std::make_unique<platform::Renderer>();
    } catch (const platform::NoDisplayError& failure) {
        const bool named = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
        errors << "knife-game: there is no display to open the game window on ("
               << (named ? failure.what() : "DISPLAY and WAYLAND_DISPLAY are not set")
               << "); play headless with './knife-game run --headless --script FILE --trace FILE', or in a "
                  "virtual display with 'xvfb-run -a ./knife-game play'\n";
        return 1;
    } catch (const std::exception& failure) {
        errors << "knife-game: cannot open the game window: " << failure.what() << '\n';
        return 1;
    }
    if (!window->Note().empty()) errors << "knife-game: " << window->Note() << '\n';
    if (!renderer->Text().HasFonts()) errors << "knife-game: texts are not shown: " << renderer->Text().Error() << '\n';
#if defined(__EMSCRIPTEN__)
    auto game = std::make_unique<BrowserGame>();
    game->options = _options;
    game->window = std::move(window);
    game->renderer = std::move(renderer);
    sdl.handedOver = true;
    game->host = std::make_unique<GameHost>(_hostOptions);
    if (!OpenTrace(*game->host, _options, errors) || !game->host->LoadContent(errors)) return 1;
    game->host->Engine().SetLoadStagesPerFrame(1);
    game->host->Start();
    game->session = std::make_unique<Session>(*game->window, *game->renderer, *game->host, game->options, errors);
    if (game->options.script) {
        game->driver = std::make_unique<HeadlessDriver>(*game->host, game->options.scriptName, errors);
        game->session->StartScript();
    } else {
        game->session->StartInteractive();
    }
    s_browserGame = game.release();
    // The page reads the drawing buffer's state as an object (knife.display()).
    EM_ASM({
        Module["knifeDisplay"] = function() { return JSON.parse(UTF8ToString(Module["_knife_web_display"]())); };
    });
    // Returns at once; the browser calls a frame on each animation frame from now on.
    emscripten_set_main_loop_arg(BrowserFrame, s_browserGame, 0, false);
    return 0;
#else
    int status = 0;
    // The window spreads a scene load over frames, so its loading bar follows the work.
    constexpr int LoadStagesPerFrame = 1;
    std::optional<Recorder> recorder;
    if (!_options.record.empty() && !_options.script) {
        RecordSetup setup;
        setup.seed = _hostOptions.seed;
        setup.ads = _hostOptions.ads;
        // The replay's clock starts on a whole second, as a script can give it.
        setup.start = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
        setup.loadStagesPerFrame = LoadStagesPerFrame;
        if (!_options.shippedContent) setup.contentDir = _hostOptions.contentDir;
        setup.dataDir = _hostOptions.dataDir;
        recorder.emplace(errors);
        std::string error;
        if (recorder->Open(_options.record, setup, error)) {
            _hostOptions.virtualClock = true;
            _hostOptions.clockStart = setup.start;
        } else {
            errors << "knife-game: cannot write the replay " << _options.record.string() << ": " << error
                   << "; the game plays without recording\n";
            recorder.reset();
        }
    }
    {
        GameHost host(_hostOptions);
        if (!OpenTrace(host, _options, errors)) return 1;
        if (recorder) recorder->Attach(host);
        if (!host.LoadContent(errors)) return 1;
        host.Engine().SetLoadStagesPerFrame(LoadStagesPerFrame);
        host.Start();
        Session session(*window, *renderer, host, _options, errors, recorder ? &*recorder : nullptr);
        status = _options.script ? session.RunScript(*_options.script) : session.RunInteractive();
        if (host.Trace().IsOpen() && !host.Trace().Close()) {
            errors << "knife-game: cannot write the trace " << _options.trace << ": " << host.Trace().Error() << '\n';
            status = 1;
        }
        host.Trace().SetObserver(nullptr);
    }
    // The game's objects are gone before the GL context that held their meshes.
    renderer.reset();
    window.reset();
    return status;
#endif
}

}  // namespace app

#if defined(__EMSCRIPTEN__)
// What the page calls. Before the game runs and after it has ended they do nothing, but for the
// frame times, which stay.
extern "C" {

// The page went out of sight (1) or came back (0). A hidden page gets no animation frames, so
// the pause notification, which saves, must come from here and not from the next frame.
EMSCRIPTEN_KEEPALIVE void knife_web_set_hidden(int hidden) {
    // A script plays on regardless, as it does in a window that loses focus.
    if (app::s_browserGame && !app::s_browserGame->driver) app::s_browserGame->session->SetPaused(hidden != 0);
}

// The page is being left or closed.
EMSCRIPTEN_KEEPALIVE void knife_web_quit() {
    if (app::s_browserGame) app::s_browserGame->session->NotifyQuit();
}

EMSCRIPTEN_KEEPALIVE int knife_web_main_scene_up() {
    return app::s_browserGame && app::s_browserGame->host->IsMainSceneUp() ? 1 : 0;
}

// Milliseconds between buffer swaps, one a frame drawn: how many there are, and each one.
// Kept after the game has ended.
EMSCRIPTEN_KEEPALIVE int knife_web_frame_count() { return int(app::BrowserFrameMilliseconds().size()); }

// The drawing buffer and what sizes it, as JSON text valid until the next call: the screen's ratio, the density
// drawn at (its cap, floor and levels), whether it is held, the frame budget, the changes made so far, the buffer
// and CSS sizes, multisampling, whether the game is paused, and whether the graphics context is lost and how often
// it has been made anew.
EMSCRIPTEN_KEEPALIVE const char* knife_web_display() {
    static std::string text;
    nlohmann::ordered_json display = nlohmann::ordered_json::object();
    if (app::BrowserGame* game = app::s_browserGame) {
        const platform::AdaptiveDensity* density = game->session->Density();
        const glm::ivec2 buffer = game->window->DrawableSize(), css = game->window->WindowSize();
        display["ratio"] = game->window->ScreenRatio();
        display["density"] = game->window->Density();
        if (density) {
            display["levels"] = density->Levels();
            display["held"] = density->IsHeld();
            display["budget"] = density->Budget();
            display["changes"] = density->Changes();
        }
        display["buffer"] = {buffer.x, buffer.y};
        display["css"] = {css.x, css.y};
        display["samples"] = game->renderer->Samples();
        display["paused"] = game->session->IsPaused();
        display["contextLost"] = game->session->IsContextLost();
        display["restorations"] = game->renderer->Restorations();
    }
    text = display.dump();
    return text.c_str();
}

// Holds the density at that value (the nearest level), or lets it adapt again (0 or less).
EMSCRIPTEN_KEEPALIVE void knife_web_hold_density(double density) {
    if (!app::s_browserGame) return;
    if (platform::AdaptiveDensity* adaptive = app::s_browserGame->session->Density()) {
        adaptive->Hold(float(density));
        app::s_browserGame->window->SetDensity(adaptive->Density());
    }
}

// The frame time, in milliseconds, that frames are judged by (a 60 Hz refresh unless changed).
EMSCRIPTEN_KEEPALIVE void knife_web_set_frame_budget(double milliseconds) {
    if (!app::s_browserGame) return;
    if (platform::AdaptiveDensity* adaptive = app::s_browserGame->session->Density()) adaptive->SetBudget(milliseconds);
}

EMSCRIPTEN_KEEPALIVE double knife_web_frame_time(int index) {
    const std::vector<double>& times = app::BrowserFrameMilliseconds();
    return index >= 0 && std::size_t(index) < times.size() ? times[std::size_t(index)] : 0;
}
}
#endif
