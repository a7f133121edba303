// Smooth edges and cross-fades in real windows: multisampling where the driver offers it (the world and
// the screens' models), a plain picture where it does not, screenshots of either, and the kept old picture laid over
// the new one.

#include <SDL.h>
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>

#include "platform/render/CrossFade.h"
#include "platform/render/GlFunctions.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "render/TestDisplay.h"

using namespace platform;

namespace {

struct Opened {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::string error;
};

Opened Open(int samples, GraphicsApi api = GraphicsApi::DesktopCore33) {
    Opened opened;
    if (!testdisplay::PrivateXServer::Error().empty()) {
        opened.error = testdisplay::PrivateXServer::Error();
        return opened;
    }
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    testdisplay::KeepGlDriversLoaded();
    try {
        WindowSettings settings;
        settings.title = "multisample test";
        settings.sync = VerticalSync::Off;
        settings.samples = samples;
        settings.api = api;
        opened.window = std::make_unique<Window>(settings);
        opened.renderer = std::make_unique<Renderer>();
        opened.renderer->SetSamples(opened.window->Samples());
    } catch (const std::exception& failure) {
        opened.error = failure.what();
    }
    return opened;
}

void Close(Opened& opened) {
    opened.renderer.reset();
    opened.window.reset();
}

void Plain(DrawList& list, glm::vec3 colour) {
    list.Clear();
    list.backdrop.style = BackgroundStyle::Gradient;
    list.backdrop.top = list.backdrop.bottom = list.backdrop.accent = colour;
}

enum class BoxPlace { World, Screen };

// A white box turned 20 degrees on a black ground: its slanted edges cross every row. On a screen it stands on
// a black panel, with a button drawn after it, as the win cup stands under the win screen's buttons.
RgbaImage DrawTiltedBox(Opened& opened, BoxPlace place = BoxPlace::World) {
    DrawList list;
    Plain(list, glm::vec3(0.0f));
    const glm::mat4 pose = glm::rotate(glm::mat4(1.0f), glm::radians(20.0f), glm::vec3(0, 0, 1));
    if (place == BoxPlace::World) {
        const MeshHandle box = opened.renderer->Upload(MeshBuilder::Box(glm::vec3(3.0f)));
        list.Add({box, Material::Paper, glm::vec4(1.0f), pose});
    } else {
        const MeshHandle box = opened.renderer->Upload(MeshBuilder::Box(glm::vec3(300.0f * ScreenPlaneScale())));
        list.AddRect({Rect{{0, 0}, {540, 960}}, glm::vec4(0, 0, 0, 1)});
        list.AddOnScreen({box, Material::Paper, glm::vec4(1.0f), pose});
        list.AddRect({Rect{{20, 860}, {120, 80}}, glm::vec4(0.2f, 0.2f, 0.2f, 1)});
    }
    opened.renderer->Render(list, opened.window->Layout());
    RgbaImage image = opened.renderer->ReadPixels(opened.window->Layout());
    opened.window->SwapBuffers();
    return image;
}

// Pixels on the rows through the box's middle that are neither ground nor face: the blend of a
// smoothed edge.
int MixedEdgePixels(const RgbaImage& image) {
    int mixed = 0;
    for (int y = image.height / 2 - 60; y < image.height / 2 + 60; ++y) {
        int face = 0;
        for (int x = 0; x < image.width; ++x) face = std::max(face, int(image.At(x, y).y));
        for (int x = 0; x < image.width; ++x) {
            const int value = image.At(x, y).y;
            if (value > face * 0.15 && value < face * 0.85) ++mixed;
        }
    }
    return mixed;
}

TEST(MultisampleTest, EdgesAreSmoothedWhereOfferedAndAPlainWindowOpensWhereNot) {
    struct Case {
        const char* name;
        int samples;
        GraphicsApi api;
        bool smoothed;
    };
    const Case cases[] = {
        {"four samples", 4, GraphicsApi::DesktopCore33, true},
        {"four samples on GL ES", 4, GraphicsApi::Es30, true},
        {"none asked for", 0, GraphicsApi::DesktopCore33, false},
        {"more than any display offers", 64, GraphicsApi::DesktopCore33, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened opened = Open(c.samples, c.api);
        ASSERT_EQ(opened.error, "") << "the window opens in every case";
        if (c.smoothed) {
            EXPECT_GE(opened.window->Samples(), 2);
            EXPECT_EQ(opened.renderer->Samples(), opened.window->Samples());
            EXPECT_EQ(opened.window->Note(), "");
        } else {
            EXPECT_EQ(opened.window->Samples(), 0);
            EXPECT_EQ(opened.renderer->Samples(), 0);
            // Asked for and not had: one line says so; not asked for: nothing to say.
            EXPECT_EQ(opened.window->Note().find("no multisampling") == 0, c.samples > 0) << opened.window->Note();
        }
        // The samples are the renderer's own: the window's framebuffer, which the 2D pass draws into, has one.
        GLint windowSamples = -1;
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl::GetIntegerv(GL_SAMPLES, &windowSamples);
        EXPECT_EQ(windowSamples, 0);
        for (const BoxPlace place : {BoxPlace::World, BoxPlace::Screen}) {
            SCOPED_TRACE(place == BoxPlace::World ? "in the world" : "on a screen");
            const RgbaImage image = DrawTiltedBox(opened, place);
            ASSERT_EQ(image.width, opened.window->DrawableSize().x);
            // The screenshot reads the frame, multisampled or not: the box is in the middle.
            EXPECT_GT(image.At(image.width / 2, image.height / 2).y, 120);
            EXPECT_LT(image.At(10, image.height / 2).y, 20);
            if (place == BoxPlace::Screen) {
                EXPECT_NEAR(image.At(70, 900).y, 51, 3) << "the button over the screen";
            }
            const int mixed = MixedEdgePixels(image);
            if (c.smoothed) {
                EXPECT_GT(mixed, 150) << "two slanted edges a row, each blended";
            } else {
                EXPECT_LT(mixed, 40) << "hard edges";
            }
        }
        Close(opened);
    }
    SDL_Quit();
}

TEST(CrossFadeTest, TheOldPictureFadesOutSmoothlyOverItsTime) {
    CrossFade fade;
    EXPECT_EQ(fade.Opacity(0.0), 0.0f) << "nothing before a fade begins";
    fade.Begin(10.0, 0.3);
    struct Sample {
        double at;
        float opacity;
    };
    const Sample samples[] = {{10.0, 1.0f}, {10.15, 0.5f}, {10.3, 0.0f}, {11.0, 0.0f}};
    for (const Sample& s : samples) EXPECT_NEAR(fade.Opacity(s.at), s.opacity, 1e-4) << "at " << s.at;
    EXPECT_TRUE(fade.IsActive(10.29));
    EXPECT_FALSE(fade.IsActive(10.3));
    // Falling all the way, gently at both ends.
    float last = 1.0f;
    for (int frame = 1; frame <= 18; ++frame) {
        const float now = fade.Opacity(10.0 + frame / 60.0);
        EXPECT_LT(now, last) << "frame " << frame;
        last = now;
    }
    EXPECT_GT(fade.Opacity(10.0 + 1 / 60.0), 0.95f);
    EXPECT_LT(fade.Opacity(10.3 - 1 / 60.0), 0.05f);
    // A new fade starts over.
    fade.Begin(20.0, 0.25);
    EXPECT_NEAR(fade.Opacity(20.0), 1.0f, 1e-6);
}

TEST(CrossFadeTest, TheKeptPictureLiesOverTheNewOneWholeOrUnderTheScreens) {
    Opened opened = Open(4);
    ASSERT_EQ(opened.error, "");
    Renderer& renderer = *opened.renderer;
    const ReferenceLayout layout = opened.window->Layout();
    const auto frame = [&](const DrawList& list) {
        renderer.Render(list, layout);
        renderer.DrawCrossFade(layout);
        RgbaImage image = renderer.ReadPixels(layout);
        opened.window->SwapBuffers();
        return image;
    };
    // The old picture: a red world under a white panel at the top left.
    DrawList old;
    Plain(old, {1, 0, 0});
    old.AddRect({{{0, 0}, {100, 100}}, glm::vec4(1.0f), 0.0f, 0.0f});
    // The new one: a blue world under a green panel at the bottom right.
    DrawList next;
    Plain(next, {0, 0, 1});
    next.AddRect({{{440, 860}, {100, 100}}, {0, 1, 0, 1}, 0.0f, 0.0f});
    const glm::ivec2 middle(270, 480), oldPanel(50, 50), newPanel(490, 910);
    const auto near = [](glm::u8vec4 pixel, glm::ivec3 expected) {
        return std::abs(pixel.x - expected.x) < 24 && std::abs(pixel.y - expected.y) < 24 &&
               std::abs(pixel.z - expected.z) < 24;
    };
    const auto at = [](const RgbaImage& image, glm::ivec2 p) { return image.At(p.x, p.y); };
    const auto print = [](glm::u8vec4 c) {
        return std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.z);
    };

    renderer.CaptureCrossFade(old, layout, CrossFadeLayer::WholePicture);
    renderer.SetCrossFade(0.5f);
    RgbaImage image = frame(next);
    EXPECT_TRUE(near(at(image, middle), {128, 0, 128})) << print(at(image, middle)) << ": "
                                                        << "half the old red over the new blue";
    EXPECT_TRUE(near(at(image, oldPanel), {128, 128, 255})) << print(at(image, oldPanel)) << ": "
                                                            << "the old panel fades too";
    renderer.SetCrossFade(0.0f);
    image = frame(next);
    EXPECT_TRUE(near(at(image, middle), {0, 0, 255})) << print(at(image, middle)) << ": "
                                                      << "over: only the new picture";

    // A change of the world alone: the screens stay crisp, the old world lies under them.
    renderer.CaptureCrossFade(old, layout, CrossFadeLayer::UnderScreens);
    renderer.SetCrossFade(1.0f);
    image = frame(next);
    EXPECT_TRUE(near(at(image, middle), {255, 0, 0})) << print(at(image, middle)) << ": "
                                                      << "the old world still covers the new at first";
    // The backdrop darkens a little towards its corners; the point is that no white is left.
    EXPECT_TRUE(at(image, oldPanel).x > 170 && at(image, oldPanel).y < 40)
        << print(at(image, oldPanel)) << ": the old panel is not kept";
    EXPECT_TRUE(near(at(image, newPanel), {0, 255, 0})) << print(at(image, newPanel)) << ": "
                                                        << "the new panel is on top, unfaded";
    renderer.SetCrossFade(0.0f);
    Close(opened);
    SDL_Quit();
}

}  // namespace

namespace {

// Two tilted boxes far apart (the target up the screen, a knife in hand at the foot of it) over a patterned
// backdrop, a panel with a model on it and a button over that.
RgbaImage DrawApartAndOnAScreen(Opened& opened) {
    DrawList list;
    list.backdrop.style = BackgroundStyle::Rays;
    list.backdrop.animationSeconds = 2.0f;
    list.view = Camera::LookingAt({0, 0, -12}, {0, 0, 0}, 50);
    const MeshHandle box = opened.renderer->Upload(MeshBuilder::Box(glm::vec3(1.2f)));
    const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), glm::radians(20.0f), glm::vec3(0, 0, 1));
    list.Add({box, Material::Paper, glm::vec4(1.0f), glm::translate(glm::mat4(1.0f), glm::vec3(0, 3.5f, 0)) * turn});
    list.Add({box, Material::Paper, glm::vec4(1.0f), glm::translate(glm::mat4(1.0f), glm::vec3(0, -3.5f, 0)) * turn});
    const MeshHandle model = opened.renderer->Upload(MeshBuilder::Box(glm::vec3(120.0f * ScreenPlaneScale())));
    list.AddRect({Rect{{300, 380}, {200, 200}}, glm::vec4(0.1f, 0.1f, 0.3f, 1), 20, 0});
    list.AddOnScreen({model, Material::Paper, glm::vec4(1.0f),
                      glm::translate(glm::mat4(1.0f), ScreenPlanePoint({400, 480})) * turn});
    list.AddRect({Rect{{310, 540}, {80, 30}}, glm::vec4(0.8f, 0.3f, 0.2f, 1), 8, 0});
    opened.renderer->Render(list, opened.window->Layout());
    RgbaImage image = opened.renderer->ReadPixels(opened.window->Layout());
    opened.window->SwapBuffers();
    return image;
}

// Pixels in rows y0..y1 and columns x0..x1 whose green differs by more than 12 levels between the two pictures.
int MixedPixels(const RgbaImage& a, const RgbaImage& b, int y0, int y1, int x0, int x1) {
    int mixed = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (std::abs(int(a.At(x, y).y) - int(b.At(x, y).y)) > 12) ++mixed;
    return mixed;
}

}  // namespace

// Only the meshes' parts of the picture are multisampled: each of them has smooth edges, and everywhere else the
// picture is the one drawn without samples.
TEST(MultisampleTest, OnlyTheMeshesPartsGetTheSamplesAndTheRestIsAsWithout) {
    Opened smooth = Open(4);
    ASSERT_EQ(smooth.error, "");
    ASSERT_GE(smooth.renderer->Samples(), 2);
    const RgbaImage withSamples = DrawApartAndOnAScreen(smooth);
    Close(smooth);
    Opened plain = Open(0);
    ASSERT_EQ(plain.error, "");
    const RgbaImage without = DrawApartAndOnAScreen(plain);
    Close(plain);
    SDL_Quit();
    ASSERT_EQ(withSamples.width, without.width);
    ASSERT_EQ(withSamples.height, without.height);
    // The edges differ where samples smooth them: on the upper box, the lower one and the screen's model.
    const int h = without.height, w = without.width;
    EXPECT_GT(MixedPixels(withSamples, without, 0, h / 2 - 80, 0, w), 40) << "the upper box";
    EXPECT_GT(MixedPixels(withSamples, without, h / 2 + 80, h, 0, w), 40) << "the lower box";
    EXPECT_GT(MixedPixels(withSamples, without, h * 420 / 960, h * 540 / 960, w * 340 / 540, w * 460 / 540), 20)
        << "the model on the screen";
    // Between the boxes, left of the panel, the backdrop is the same to the level.
    int most = 0;
    for (int y = h * 400 / 960; y < h * 560 / 960; ++y)
        for (int x = 0; x < w * 250 / 540; ++x)
            for (int channel = 0; channel < 3; ++channel)
                most = std::max(most, std::abs(int(withSamples.At(x, y)[channel]) - int(without.At(x, y)[channel])));
    EXPECT_LE(most, 1);
    // The button over the model is drawn after it, at one sample, the same either way.
    EXPECT_EQ(glm::ivec3(glm::u8vec3(withSamples.At(w * 350 / 540, h * 555 / 960))),
              glm::ivec3(glm::u8vec3(without.At(w * 350 / 540, h * 555 / 960))));
}
