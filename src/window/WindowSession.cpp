#include "window/WindowSession.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iostream>
#include <string>
#include <thread>

#include "driver/Recorder.h"
#include "platform/Services.h"
#include "platform/audio/AudioDevice.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"
#include "platform/render/WidgetPainter.h"
#include "platform/render/Window.h"
#include "scenes/GameSprites.h"

namespace app {

using platform::InputEvent;
using platform::InputEventKind;

SdlShutdown::~SdlShutdown() {
    if (!handedOver) SDL_Quit();
}

WindowSession::WindowSession(platform::Window& window, platform::Renderer& renderer, GameHost& host,
                             const WindowedOptions& options, std::ostream& errors, Clock::time_point started,
                             Recorder* recorder)
    : _started(started),
      _window(window),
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

WindowSession::~WindowSession() { _host.Engine().SetRenderPhase(nullptr); }

void WindowSession::Route(const platform::InputEvent& event) {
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

void WindowSession::HandleEvents(bool playerInput) {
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

void WindowSession::SetPaused(bool paused) {
    if (_paused == paused) return;
    _paused = paused;
    if (_recorder) _recorder->Pause(_host, paused);
    _host.Engine().NotifyPause(paused);
    // Nothing of a paused game sounds: the music and effects under way wait for it.
    if (platform::AudioDevice* audio = platform::Services::GetAudio()) audio->SetPaused(paused);
}

bool WindowSession::KeepContext() {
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

void WindowSession::AdaptDensity(double frameMilliseconds) {
    if (!_density) return;
    // The screen's ratio first (the page zoomed, another screen), then the frame.
    _density->SetScreenRatio(_window.ScreenRatio());
    _density->OnFrame(frameMilliseconds);
    // Every frame, not only on a change: SDL sizes the buffer to one pixel a point on each of the browser's
    // resize events, also one that leaves the canvas's size as it was and so reaches the game as no event.
    _window.SetDensity(_density->Density());
}

void WindowSession::NotifyQuit() {
    // Each time: a page kept in the browser's history can come back and be left again.
    if (_recorder && !_quitNotified) _recorder->End();
    _quitNotified = true;
    _host.Engine().NotifyQuit();
}

WindowSession::Outcome WindowSession::Check() const {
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

int WindowSession::Finish() {
    if (!_quitNotified) NotifyQuit();
    WriteFrameStats();
    return _screenshotFailed || _graphicsFailed ? 1 : 0;
}

void WindowSession::TakeScreenshotIfDue() {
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

void WindowSession::StartCrossFadeIfDue(const platform::ReferenceLayout& layout) {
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

namespace {

// Whether a frame holds what multisampling smooths: meshes and particles in the world or on a screen.
bool HasEdges(const platform::DrawList& list) {
    if (!list.Items().empty() || !list.Particles().empty()) return true;
    for (const platform::ScreenLayer& layer : list.ScreenLayers())
        if (!layer.items.empty()) return true;
    return false;
}

}  // namespace

void WindowSession::DrawFrame() {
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
    // The loading wait makes what play will draw with, a piece a frame, so that the first frame of play does not
    // wait for the driver. The first frame comes as soon as it can: one with no edges to smooth (the loading
    // screen is all 2D, drawn at one sample a pixel anyway, over a backdrop) is drawn without the multisampled
    // framebuffer, whose code a software driver makes in the next frame (some 70 ms under llvmpipe), before the
    // warm-up draws in its state.
    const bool mainSceneUp = _host.IsMainSceneUp();
    if (!_samplesOn && (_framesDrawn > 0 || HasEdges(_list))) {
        _renderer.SetSamples(_window.Samples());
        _samplesOn = true;
    } else if (_framesDrawn > 0 && !mainSceneUp) {
        _renderer.PrepareAhead();
    }
    _renderer.SetCrossFade(_fade.Opacity(_host.Engine().GetTime().unscaledTime));
    _renderer.Render(_list, layout);
    _renderer.DrawCrossFade(layout);
    _drewAFrame = true;
    ++_framesDrawn;
    TakeScreenshotIfDue();
    _window.SwapBuffers();
    const Clock::time_point now = Clock::now();
    if (!_firstFrameShown) _firstFrameShown = now;
    if (!_mainSceneShown && mainSceneUp) _mainSceneShown = now;
    const double milliseconds = std::chrono::duration<double, std::milli>(now - _lastSwap).count();
    _frameMilliseconds.push_back(milliseconds);
    _lastSwap = now;
    AdaptDensity(milliseconds);
}

void WindowSession::StartInteractive() {
    _lastStep = Clock::now();
    DrawFrame();
}

std::optional<int> WindowSession::InteractiveFrame() {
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

void WindowSession::StepRecorded(double seconds) {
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

int WindowSession::RunInteractive() {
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

void WindowSession::StartScript() { DrawFrame(); }

namespace {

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

}  // namespace

std::optional<int> WindowSession::ScriptFrame(HeadlessDriver& driver, const std::vector<ScriptCommand>& commands) {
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

int WindowSession::RunScript(const std::vector<ScriptCommand>& commands) {
    HeadlessDriver driver(_host, _options.scriptName, _errors);
    StartScript();
    for (;;) {
        if (const std::optional<int> status = ScriptFrame(driver, commands)) return *status;
    }
}

void WindowSession::WriteFrameStats() const {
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
        const auto since = [this](Clock::time_point shown) {
            return std::chrono::duration<double, std::milli>(shown - _started).count();
        };
        if (_firstFrameShown) {
            std::snprintf(line, sizeof line, "start: first frame after %.0f ms", since(*_firstFrameShown));
            std::cout << line;
            if (_mainSceneShown) {
                std::snprintf(line, sizeof line, ", the main scene's after %.0f ms", since(*_mainSceneShown));
                std::cout << line;
            }
            std::cout << '\n';
        }
    }
}

namespace {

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

}  // namespace

bool OpenTrace(GameHost& host, const WindowedOptions& options, std::ostream& errors) {
    if (options.trace.empty() || host.Trace().Open(options.trace)) return true;
    errors << "knife-game: cannot write the trace " << options.trace << ": " << host.Trace().Error() << '\n';
    return false;
}

std::optional<OpenedWindow> OpenGameWindow(std::ostream& errors) {
    OpenedWindow opened;
    try {
        // The renderer paints its sprite atlas once, so the game's pictures are added first. The painting
        // needs no window and goes on while the window opens, where threads can be had.
        scenes::RegisterGameSprites();
#if defined(__EMSCRIPTEN__)
        opened.window = std::make_unique<platform::Window>(Settings(errors));
        opened.renderer = std::make_unique<platform::Renderer>();
#else
        std::future<platform::RgbaImage> atlas = std::async(std::launch::async, &platform::Renderer::PaintSpriteAtlas);
        opened.window = std::make_unique<platform::Window>(Settings(errors));
        opened.renderer = std::make_unique<platform::Renderer>(atlas.get());
#endif
    } catch (const platform::NoDisplayError& failure) {
        const bool named = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
        errors << "knife-game: there is no display to open the game window on ("
               << (named ? failure.what() : "DISPLAY and WAYLAND_DISPLAY are not set")
               << "); play headless with './knife-game run --headless --script FILE --trace FILE', or in a "
                  "virtual display with 'xvfb-run -a ./knife-game play'\n";
        return std::nullopt;
    } catch (const std::exception& failure) {
        errors << "knife-game: cannot open the game window: " << failure.what() << '\n';
        return std::nullopt;
    }
    if (!opened.window->Note().empty()) errors << "knife-game: " << opened.window->Note() << '\n';
    if (!opened.renderer->Text().HasFonts())
        errors << "knife-game: texts are not shown: " << opened.renderer->Text().Error() << '\n';
    return opened;
}

}  // namespace app
