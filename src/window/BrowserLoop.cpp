#include "window/WindowedRunner.h"

// The play loop in a browser, and what the page calls.
#if defined(__EMSCRIPTEN__)

#include <SDL.h>
#include <emscripten.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver/HeadlessDriver.h"
#include "platform/render/AdaptiveDensity.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "window/WindowSession.h"

namespace app {

namespace {

// In a browser the page owns the loop: the game lives on the heap past Run, and the browser
// calls one frame per animation frame. The page reaches it through the knife_web_* functions.
struct BrowserGame {
    WindowedOptions options;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::Renderer> renderer;
    std::unique_ptr<GameHost> host;
    std::unique_ptr<WindowSession> session;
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

}  // namespace

int WindowedRunner::Run(std::ostream& errors) {
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    SdlShutdown sdl;
    std::optional<OpenedWindow> opened = OpenGameWindow(errors);
    if (!opened) return 1;
    std::unique_ptr<platform::Window> window = std::move(opened->window);
    std::unique_ptr<platform::Renderer> renderer = std::move(opened->renderer);
    auto game = std::make_unique<BrowserGame>();
    game->options = _options;
    game->window = std::move(window);
    game->renderer = std::move(renderer);
    sdl.handedOver = true;
    game->host = std::make_unique<GameHost>(_hostOptions);
    if (!OpenTrace(*game->host, _options, errors) || !game->host->LoadContent(errors)) return 1;
    game->host->Engine().SetLoadStagesPerFrame(1);
    game->host->Start();
    game->session =
        std::make_unique<WindowSession>(*game->window, *game->renderer, *game->host, game->options, errors, started);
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
}

}  // namespace app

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
