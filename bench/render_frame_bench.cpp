// What a frame of the window costs the CPU under a software GL driver (Mesa's llvmpipe under Xvfb stands in for a
// weak GPU): a play field of a few meshes over each backdrop, with a screen of panels, buttons, pictures and text
// over most of it, drawn and shown in a 540 x 960 window. Process CPU time counts the driver's raster threads;
// LP_NUM_THREADS=1 gives it one, KNIFE_SAMPLES=0 takes multisampling away. Needs a display (DISPLAY, Xvfb).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "platform/render/MeshBuilder.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

using namespace platform;

namespace {

struct Display {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::string error;
    MeshHandle disc, knife, apple;

    Display() {
        try {
            WindowSettings settings;
            settings.title = "render frame bench";
            settings.sync = VerticalSync::Off;
            if (const char* samples = std::getenv("KNIFE_SAMPLES")) settings.samples = std::atoi(samples);
            window = std::make_unique<Window>(settings);
            renderer = std::make_unique<Renderer>();
            renderer->SetSamples(window->Samples());
            disc = renderer->Upload(MeshBuilder::Cylinder(1.6f, 0.4f, 48));
            knife = renderer->Upload(MeshBuilder::Box({0.12f, 0.03f, 1.4f}));
            apple = renderer->Upload(MeshBuilder::Sphere(0.3f));
        } catch (const std::exception& failure) {
            error = failure.what();
        }
    }
    ~Display() {
        renderer.reset();
        window.reset();
        SDL_Quit();
    }
};

Display& Shared() {
    static Display display;
    return display;
}

// A play frame with the win screen up: the target, stuck knives and an apple, then a dimming veil, a panel with
// its shadow, six buttons with theirs, pictures and labels. The 2D part covers about four fifths of the canvas.
enum class Content { Backdrop, World, Everything };

void Fill(DrawList& list, const Display& display, BackgroundStyle style, float seconds, Content content) {
    list.Clear();
    list.backdrop.style = style;
    list.backdrop.animationSeconds = seconds;
    list.view = Camera::LookingAt({0, 0.5f, -9}, {0, 0.5f, 0}, 50);
    if (content == Content::Backdrop) return;
    DrawItem target{display.disc, Material::Wood, glm::vec4(1), glm::mat4(1)};
    list.Add(target);
    for (int i = 0; i < 6; ++i) {
        DrawItem knife{display.knife, Material::Metal, glm::vec4(0.9f, 0.9f, 0.95f, 1),
                       glm::rotate(glm::mat4(1), seconds + float(i), glm::vec3(0, 0, 1))};
        list.Add(knife);
    }
    list.Add({display.apple, Material::Glossy, glm::vec4(0.9f, 0.2f, 0.2f, 1),
              glm::translate(glm::mat4(1), glm::vec3(0, 2, -0.3f))});
    if (content == Content::World) return;
    list.AddRect({{{0, 0}, {540, 960}}, {0, 0, 0, 0.55f}, 0, 0});
    list.AddRect({{{40, 150}, {460, 620}}, {0, 0, 0, 0.35f}, 30, 24});
    list.AddRect({{{50, 160}, {440, 600}}, {0.18f, 0.2f, 0.3f, 1}, 28, 0});
    for (int i = 0; i < 6; ++i) {
        const glm::vec2 at{90 + float(i % 2) * 190, 400 + float(i / 2) * 110};
        list.AddRect({{at + glm::vec2(0, 6), {170, 88}}, {0, 0, 0, 0.3f}, 22, 10});
        list.AddRect({{at, {170, 88}}, {0.3f, 0.6f, 0.9f, 1}, 22, 0});
        list.AddSprite({{at + glm::vec2(12, 22), {44, 44}}, Sprite::Star, glm::vec4(1), 0});
        list.AddText({"BUTTON", at + glm::vec2(105, 44), 26, glm::vec4(1), TextAlign::Center, FontWeight::Bold});
    }
    list.AddText({"LEVEL COMPLETE", {270, 230}, 44, glm::vec4(1), TextAlign::Center, FontWeight::Bold});
    list.AddSprite({{{210, 270}, {120, 120}}, Sprite::Gear, {1, 0.8f, 0.2f, 1}, seconds * 20});
}

void BM_WindowFrame(benchmark::State& state) {
    Display& display = Shared();
    if (!display.error.empty()) {
        state.SkipWithError(("no window: " + display.error).c_str());
        return;
    }
    const auto style = static_cast<BackgroundStyle>(state.range(0));
    const auto content = static_cast<Content>(state.range(1));
    DrawList list;
    float seconds = 0;
    const ReferenceLayout layout = display.window->Layout();
    for (auto _ : state) {
        // The pattern moves every frame, as it does in play.
        seconds += 1.0f / 60;
        Fill(list, display, style, seconds, content);
        display.renderer->Render(list, layout);
        display.window->SwapBuffers();
    }
    state.counters["samples"] = display.renderer->Samples();
    state.counters["quads2D"] = double(display.renderer->Quads2D());
}
// Backdrops 0 gradient, 1 rays, 2 tiles, 3 horizon; then 0 the backdrop alone, 1 with the play field, 2 with a
// screen over it as well.
BENCHMARK(BM_WindowFrame)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}})
    ->ArgNames({"backdrop", "content"})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
