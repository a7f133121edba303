#include "app/WindowedRunner.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "app/HeadlessDriver.h"
#include "app/Recorder.h"
#include "app/SceneDrawer.h"
#include "platform/render/CrossFade.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"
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
    ~SdlShutdown() { SDL_Quit(); }
};

enum class Outcome { Running, Quit, Failed };

class Session {
public:
    Session(platform::Window& window, platform::Renderer& renderer, GameHost& host, const WindowedOptions& options,
            std::ostream& errors, Recorder* recorder)
        : _window(window),
          _renderer(renderer),
          _host(host),
          _drawer(renderer),
          _options(options),
          _errors(errors),
          _recorder(recorder) {
        _host.Engine().SetRenderPhase([this] { DrawFrame(); });
        _lastSwap = Clock::now();
    }
    ~Session() { _host.Engine().SetRenderPhase(nullptr); }

    int RunInteractive();
    int RunScript(const std::vector<ScriptCommand>& commands);
    void DrawFrame();
    void WriteFrameStats() const;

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

    platform::Window& _window;
    platform::Renderer& _renderer;
    GameHost& _host;
    SceneDrawer _drawer;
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
    std::vector<double> _frameMilliseconds;
    platform::CrossFade _fade;
    bool _drewAFrame = false;
    std::uint64_t _seenActivations = 0;
    std::uint64_t _seenFadeRequests = 0;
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
                if (playerInput && !_paused) {
                    _paused = true;
                    if (_recorder) _recorder->Pause(_host, true);
                    _host.Engine().NotifyPause(true);
                }
                break;
            case InputEventKind::FocusGained:
                if (playerInput && _paused) {
                    _paused = false;
                    if (_recorder) _recorder->Pause(_host, false);
                    _host.Engine().NotifyPause(false);
                }
                break;
            default:
                if (playerInput) Route(event);
                break;
        }
    }
}

Outcome Session::Check() const {
    if (_screenshotFailed) return Outcome::Failed;
    if (_closed || _screenshotTaken || _host.QuitRequested()) return Outcome::Quit;
    return Outcome::Running;
}

int Session::Finish() {
    if (!_quitNotified) {
        _quitNotified = true;
        if (_recorder) _recorder->End();
        _host.Engine().NotifyQuit();
    }
    WriteFrameStats();
    return _screenshotFailed ? 1 : 0;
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
    _frameMilliseconds.push_back(std::chrono::duration<double, std::milli>(now - _lastSwap).count());
    _lastSwap = now;
}

int Session::RunInteractive() {
    Clock::time_point last = Clock::now();
    DrawFrame();
    while (Check() == Outcome::Running) {
        HandleEvents(true);
        if (Check() != Outcome::Running) break;
        const Clock::time_point now = Clock::now();
        if (_paused) {
            // No frames run while paused; the window still repaints, without spinning.
            DrawFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            last = Clock::now();
            continue;
        }
        const double seconds = std::chrono::duration<double>(now - last).count();
        last = now;
        if (_recorder)
            StepRecorded(seconds);
        else
            _host.Step(std::clamp(seconds, 0.0, WindowedRunner::LongestFrameSeconds));
    }
    return Finish();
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

int Session::RunScript(const std::vector<ScriptCommand>& commands) {
    HeadlessDriver driver(_host, _options.scriptName, _errors);
    DrawFrame();
    // The script starts once the main scene is up, after the loading scene and any start-up
    // advertisement, which run at the same pace as the script.
    while (!_host.IsMainSceneUp() && Check() == Outcome::Running) {
        HandleEvents(false);
        _host.Step(HeadlessDriver::FrameSeconds);
    }
    ScriptCommand oneFrame;
    oneFrame.name = "frames";
    oneFrame.number = 1;
    for (const ScriptCommand& command : commands) {
        // Long waits run frame by frame so that closing the window stops them.
        long frames = 1;
        if (command.name == "wait") frames = std::lround(command.number / HeadlessDriver::FrameSeconds);
        if (command.name == "frames") frames = std::lround(command.number);
        const bool stepwise = command.name == "wait" || command.name == "frames";
        for (long i = 0; i < frames; ++i) {
            HandleEvents(false);
            if (Check() != Outcome::Running) return Finish();
            const int status = driver.Run({stepwise ? oneFrame : command});
            if (status != 0) {
                WriteFrameStats();
                return status;
            }
        }
        if (command.name == "quit") {
            _quitNotified = true;
            return Finish();
        }
    }
    // A screenshot still to come is taken from the game running on after the script.
    while (!_options.screenshot.empty() && Check() == Outcome::Running) {
        HandleEvents(false);
        _host.Step(HeadlessDriver::FrameSeconds);
    }
    return Finish();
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
               << "); play headless with 'knife-game run --headless --script FILE --trace FILE', or in a virtual "
                  "display with 'xvfb-run -a knife-game play'\n";
        return 1;
    } catch (const std::exception& failure) {
        errors << "knife-game: cannot open the game window: " << failure.what() << '\n';
        return 1;
    }
    if (!window->Note().empty()) errors << "knife-game: " << window->Note() << '\n';
    if (!renderer->Text().HasFonts()) errors << "knife-game: texts are not shown: " << renderer->Text().Error() << '\n';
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
        if (!_options.trace.empty() && !host.Trace().Open(_options.trace)) {
            errors << "knife-game: cannot write the trace " << _options.trace << ": " << host.Trace().Error() << '\n';
            return 1;
        }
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
}

}  // namespace app
