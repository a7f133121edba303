#include "window/WindowedRunner.h"

// The play loop on a desktop: the game owns the loop and runs until the window closes.
#if !defined(__EMSCRIPTEN__)

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "driver/Recorder.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "window/WindowSession.h"

namespace app {

int WindowedRunner::Run(std::ostream& errors) {
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    SdlShutdown sdl;
    std::optional<OpenedWindow> opened = OpenGameWindow(errors);
    if (!opened) return 1;
    std::unique_ptr<platform::Window> window = std::move(opened->window);
    std::unique_ptr<platform::Renderer> renderer = std::move(opened->renderer);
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
        WindowSession session(*window, *renderer, host, _options, errors, started, recorder ? &*recorder : nullptr);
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

#endif
