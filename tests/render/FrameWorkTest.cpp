// The work a frame saves must not show: a backdrop kept from an earlier frame is the one asked for, the 2D pass
// keeps its order across rectangles and images, and what the loading wait prepares leaves no trace.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/DrawList.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Renderer.h"
#include "render/WindowSuite.h"

using namespace platform;

namespace {

class FrameWorkTest : public WindowSuite<FrameWorkTest> {
public:
    static constexpr const char* WindowTitle = "frame work test";
};

glm::ivec3 At(const RgbaImage& image, const ReferenceLayout& layout, glm::vec2 reference) {
    const glm::ivec2 p(layout.ToDrawable(reference));
    return glm::ivec3(glm::u8vec3(image.At(p.x, p.y)));
}

int Largest(glm::ivec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

// The largest difference of any channel of any pixel.
int Difference(const RgbaImage& a, const RgbaImage& b) {
    int most = 0;
    for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
        most = std::max(most, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    return a.pixels.size() == b.pixels.size() ? most : 255;
}

Background Plain(glm::vec3 colour) {
    Background background;
    background.style = BackgroundStyle::Gradient;
    background.top = background.bottom = colour;
    return background;
}

TEST_F(FrameWorkTest, TheBackdropIsDrawnAgainOnlyWhenItChangesAndAlwaysShowsTheOneAskedFor) {
    const ReferenceLayout layout = _window->Layout();
    DrawList list;
    const auto draws = [&](const Background& background) {
        const int before = _renderer->BackdropDraws();
        list.backdrop = background;
        _renderer->Render(list, layout);
        return _renderer->BackdropDraws() - before;
    };
    Background rays;
    rays.style = BackgroundStyle::Rays;
    rays.animationSeconds = 1.0f;
    Background movedRays = rays;
    movedRays.animationSeconds = 1.5f;
    Background gradientLater = Plain({0.1f, 0.5f, 0.2f});
    gradientLater.animationSeconds = 9.0f;
    Background otherAccent = rays;
    otherAccent.accent = {0.9f, 0.1f, 0.1f};

    struct Case {
        const char* what;
        Background background;
        int drawn;
    };
    const Case cases[] = {
        {"a first gradient", Plain({0.1f, 0.5f, 0.2f}), 1},
        {"the same gradient", Plain({0.1f, 0.5f, 0.2f}), 0},
        {"the gradient at a later time (it does not move)", gradientLater, 0},
        {"another colour", Plain({0.6f, 0.1f, 0.3f}), 1},
        {"rays", rays, 1},
        {"the same rays, the same time", rays, 0},
        {"rays that moved on", movedRays, 1},
        {"another accent", otherAccent, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(draws(c.background), c.drawn) << c.what;
        // Whatever was kept, the picture is the one asked for: a plain colour shows as itself in the middle.
        if (c.background.style == BackgroundStyle::Gradient) {
            const glm::ivec3 pixel = At(_renderer->ReadPixels(layout), layout, {270, 480});
            const glm::ivec3 expected(glm::round(c.background.top * 255.0f));
            EXPECT_LE(Largest(pixel - expected), 2) << c.what;
        }
    }
    _window->SwapBuffers();
}

TEST_F(FrameWorkTest, AKeptBackdropLooksLikeOneDrawnAnew) {
    const ReferenceLayout layout = _window->Layout();
    DrawList list;
    list.backdrop.style = BackgroundStyle::Tiles;
    list.backdrop.animationSeconds = 2.0f;
    list.AddRect({{{100, 100}, {200, 300}}, {1, 1, 1, 0.5f}, 20, 0});
    _renderer->Render(list, layout);
    const RgbaImage drawn = _renderer->ReadPixels(layout);
    const int draws = _renderer->BackdropDraws();
    _renderer->Render(list, layout);
    EXPECT_EQ(_renderer->BackdropDraws(), draws) << "kept";
    EXPECT_EQ(Difference(_renderer->ReadPixels(layout), drawn), 0);
    // After a frame with another backdrop, the first one is drawn anew, the same.
    DrawList other;
    other.backdrop = Plain({1, 0, 0});
    _renderer->Render(other, layout);
    _renderer->Render(list, layout);
    EXPECT_EQ(Difference(_renderer->ReadPixels(layout), drawn), 0);
    _window->SwapBuffers();
}

TEST_F(FrameWorkTest, RectanglesAndImagesKeepTheOrderTheyWereAddedIn) {
    const ReferenceLayout layout = _window->Layout();
    const Rect area{{200, 400}, {140, 140}};
    const glm::vec4 blue{0, 0, 1, 1}, yellow{1, 1, 0, 1};
    struct Case {
        const char* what;
        bool rectFirst;
        glm::ivec3 expected;
    };
    const Case cases[] = {
        {"a picture over a rectangle", true, {255, 255, 0}},
        {"a rectangle over a picture", false, {0, 0, 255}},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.backdrop = Plain({0, 0, 0});
        // A rectangle before and after, so that the rectangles would share a draw if order were not kept.
        list.AddRect({{{0, 0}, {50, 50}}, {0, 1, 0, 1}, 0, 0});
        if (c.rectFirst) list.AddRect({area, blue, 0, 0});
        list.AddSprite({area, Sprite::RoundedSquare, yellow, 0});
        if (!c.rectFirst) list.AddRect({area, blue, 0, 0});
        list.AddText({"A", {500, 900}, 30, glm::vec4(1), TextAlign::Center, FontWeight::Bold});
        list.AddRect({{{490, 0}, {50, 50}}, {0, 1, 0, 1}, 0, 0});
        _renderer->Render(list, layout);
        const RgbaImage image = _renderer->ReadPixels(layout);
        EXPECT_LE(Largest(At(image, layout, area.Center()) - c.expected), 2) << c.what;
        EXPECT_EQ(At(image, layout, {25, 25}), glm::ivec3(0, 255, 0)) << c.what;
        EXPECT_EQ(At(image, layout, {515, 25}), glm::ivec3(0, 255, 0)) << c.what;
    }
    _window->SwapBuffers();
}

TEST_F(FrameWorkTest, WhatTheLoadingWaitPreparesLeavesNoTraceInThePicture) {
    const ReferenceLayout layout = _window->Layout();
    Renderer prepared;
    DrawList loading;
    loading.backdrop = Plain({0.2f, 0.3f, 0.4f});
    loading.AddRect({{{70, 700}, {400, 30}}, {1, 1, 1, 1}, 15, 0});
    // One piece a frame, as the window does it; each frame looks like the loading screen and nothing else.
    _renderer->Render(loading, layout);
    const RgbaImage plainLoading = _renderer->ReadPixels(layout);
    int pieces = 0;
    for (; prepared.PrepareAhead() && pieces < 10; ++pieces) {
        prepared.Render(loading, layout);
        EXPECT_EQ(Difference(prepared.ReadPixels(layout), plainLoading), 0) << "after piece " << pieces;
    }
    EXPECT_GE(pieces, 1);
    EXPECT_LT(pieces, 10) << "it ends";
    EXPECT_FALSE(prepared.PrepareAhead()) << "and stays done";
    prepared.Render(loading, layout);
    EXPECT_EQ(Difference(prepared.ReadPixels(layout), plainLoading), 0);

    // Play drawn by the prepared renderer is the same as by one that prepared nothing.
    DrawList play;
    play.backdrop = Plain({0.2f, 0.3f, 0.4f});
    play.view = Camera::LookingAt({0, 0, -6}, {0, 0, 0}, 50);
    const auto fill = [&play](MeshHandle mesh) {
        play.Clear();
        play.backdrop = Plain({0.2f, 0.3f, 0.4f});
        play.Add({mesh, Material::Wood, glm::vec4(1), glm::mat4(1)});
        play.Add({mesh, Material::Glossy, {1, 0, 0, 0.5f}, glm::translate(glm::mat4(1), glm::vec3(1, 1, -1))});
    };
    Renderer fresh;
    fill(fresh.Upload(MeshBuilder::Sphere(1.0f)));
    fresh.Render(play, layout);
    const RgbaImage expected = fresh.ReadPixels(layout);
    fill(prepared.Upload(MeshBuilder::Sphere(1.0f)));
    prepared.Render(play, layout);
    EXPECT_EQ(Difference(prepared.ReadPixels(layout), expected), 0);
    EXPECT_EQ(prepared.MeshCount(), 1u) << "no mesh of its own is left";
    _window->SwapBuffers();
}

// Each material has a program of its own: every one takes the frame's view and light (not an earlier frame's), and
// items keep the order they were added in where they meet at equal depth, whatever their materials.
TEST_F(FrameWorkTest, EveryMaterialTakesTheFramesViewAndLightAndItemsKeepTheirOrder) {
    const ReferenceLayout layout = _window->Layout();
    const auto fill = [](DrawList& list, MeshHandle sphere, MeshHandle slab, float turn, glm::vec3 light) {
        list.Clear();
        list.backdrop = Plain({0.2f, 0.3f, 0.4f});
        list.view = Camera::LookingAt({turn, 0.5f, -7}, {0, 0, 0}, 50);
        list.lighting.direction = light;
        for (int material = 0; material < MaterialCount; ++material) {
            const glm::vec3 at(float(material % 3) * 1.4f - 1.4f, float(material / 3) * 1.4f - 0.2f, 0);
            list.Add(
                {sphere, static_cast<Material>(material), {0.8f, 0.7f, 0.6f, 1}, glm::translate(glm::mat4(1), at)});
        }
        // The same slab twice in one place: the later one shows.
        const glm::mat4 low = glm::translate(glm::mat4(1), glm::vec3(0, -1.9f, 0));
        list.Add({slab, Material::Metal, {0, 1, 0, 1}, low});
        list.Add({slab, Material::Wood, {1, 0, 0, 1}, low});
    };
    Renderer earlier;
    DrawList list;
    const MeshHandle sphere = earlier.Upload(MeshBuilder::Sphere(0.6f));
    const MeshHandle slab = earlier.Upload(MeshBuilder::Box({1.0f, 0.3f, 0.3f}));
    fill(list, sphere, slab, -2.0f, {1, -1, 1});
    earlier.Render(list, layout);
    fill(list, sphere, slab, 1.5f, {-1, -0.5f, 0.5f});
    earlier.Render(list, layout);
    const RgbaImage second = earlier.ReadPixels(layout);

    Renderer fresh;
    fill(list, fresh.Upload(MeshBuilder::Sphere(0.6f)), fresh.Upload(MeshBuilder::Box({1.0f, 0.3f, 0.3f})), 1.5f,
         {-1, -0.5f, 0.5f});
    fresh.Render(list, layout);
    const RgbaImage expected = fresh.ReadPixels(layout);
    EXPECT_EQ(Difference(second, expected), 0) << "a frame looks the same whatever was drawn before it";

    const glm::ivec2 slabAt(layout.ToDrawable(list.view.WorldToReference(glm::vec3(0, -1.9f, 0)).value()));
    const glm::u8vec4 slabColour = expected.At(slabAt.x, slabAt.y);
    EXPECT_GT(int(slabColour.x), int(slabColour.y) + 40) << "the later, red slab lies over the green one";
    _window->SwapBuffers();
}

}  // namespace

namespace {

// What the edge shader gives a pixel centre at `at` (reference units) for `rect`: premultiplied colour times
// coverage. The reference the drawing of a rectangle in flat and edge pieces is held to.
glm::vec4 Covered(const RectCommand& rect, glm::vec2 at, float pixel) {
    const glm::vec2 half = glm::max(rect.area.size, glm::vec2(0.0f)) * 0.5f;
    const float radius = std::min(std::max(rect.cornerRadius, 0.0f), std::min(half.x, half.y));
    const glm::vec2 q = glm::abs(at - (rect.area.position + half)) - (half - radius);
    const float distance = glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    const float coverage = std::clamp(0.5f - distance / std::max(rect.softness, pixel), 0.0f, 1.0f);
    const float alpha = std::clamp(rect.color.w, 0.0f, 1.0f);
    return glm::vec4(glm::vec3(rect.color) * alpha, alpha) * coverage;
}

}  // namespace

// Rectangles are drawn in pieces (a flat inside, an edge ring), and what an opaque inside covers is not drawn
// under it: the picture must be the one the whole rectangles give, drawn in order, to the level.
TEST_F(FrameWorkTest, RectanglesInPiecesAndUnderOpaqueOnesLookAsDrawnWholeInOrder) {
    const ReferenceLayout layout = _window->Layout();
    const float pixel = 1.0f / layout.scale;
    struct Case {
        const char* name;
        std::vector<RectCommand> rects;
    };
    const Case cases[] = {
        {"a screen: veil, panel shadow, panel, a button's shadow and face, its shine",
         {{{{0, 0}, {540, 960}}, {0, 0, 0, 0.55f}, 0, 0},
          {{{40, 150}, {460, 620}}, {0, 0, 0, 0.35f}, 30, 24},
          {{{50, 160}, {440, 600}}, {0.18f, 0.2f, 0.3f, 1}, 28, 0},
          {{{90, 406}, {170, 88}}, {0, 0, 0, 0.35f}, 22, 3},
          {{{90, 400}, {170, 88}}, {0.3f, 0.6f, 0.9f, 1}, 22, 0},
          {{{94, 403}, {162, 37}}, {1, 1, 1, 0.16f}, 19, 0}}},
        {"translucent over opaque, opaque over translucent, overlapping corners",
         {{{{100, 100}, {200, 150}}, {0.9f, 0.2f, 0.1f, 1}, 40, 0},
          {{{150, 180}, {200, 150}}, {0.1f, 0.9f, 0.2f, 0.5f}, 12, 0},
          {{{260, 120}, {120, 260}}, {0.2f, 0.3f, 0.9f, 1}, 60, 6}}},
        {"too small for an inside, a corner radius past half, square corners, a thin bar",
         {{{{60, 600}, {30, 20}}, {1, 1, 0, 1}, 22, 0},
          {{{120, 600}, {80, 80}}, {0, 1, 1, 1}, 300, 0},
          {{{240, 600}, {90, 50}}, {1, 0, 1, 0.7f}, 0, 0},
          {{{360, 600}, {150, 2}}, {1, 1, 1, 1}, 1, 0},
          {{{100, 590}, {380, 110}}, {0.5f, 0.5f, 0.5f, 1}, 16, 40}}},
    };
    DrawList list;
    list.backdrop = Plain({0.3f, 0.5f, 0.4f});
    _renderer->Render(list, layout);
    const RgbaImage ground = _renderer->ReadPixels(layout);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.Clear();
        list.backdrop = Plain({0.3f, 0.5f, 0.4f});
        for (const RectCommand& rect : c.rects) list.AddRect(rect);
        _renderer->Render(list, layout);
        const RgbaImage image = _renderer->ReadPixels(layout);
        int worst = 0, wrong = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const glm::vec2 at = (glm::vec2(x, y) + 0.5f - glm::vec2(layout.viewportOrigin)) * pixel;
                if (at.x < 0 || at.y < 0 || at.x >= 540 || at.y >= 960) continue;
                glm::vec3 colour = glm::vec3(glm::u8vec3(ground.At(x, y))) / 255.0f;
                for (const RectCommand& rect : c.rects) {
                    const glm::vec4 cover = Covered(rect, at, pixel);
                    colour = glm::vec3(cover) + colour * (1.0f - cover.w);
                }
                const glm::ivec3 expected(glm::round(colour * 255.0f));
                const int off = Largest(glm::ivec3(glm::u8vec3(image.At(x, y))) - expected);
                worst = std::max(worst, off);
                if (off > 3) ++wrong;
            }
        }
        // Each blend rounds to the level: a few levels over a stack of six.
        EXPECT_LE(worst, 4);
        EXPECT_EQ(wrong, 0);
    }
    _window->SwapBuffers();
}

// Pictures and text wholly under an opaque inside are not drawn; one that shows past its edge is, whole.
TEST_F(FrameWorkTest, ImagesUnderAnOpaquePanelAreLeftOutAndOnesThatShowPastItAreDrawn) {
    const ReferenceLayout layout = _window->Layout();
    DrawList list;
    const auto draw = [&](bool withHidden) {
        list.Clear();
        list.backdrop = Plain({0.3f, 0.5f, 0.4f});
        list.AddSprite({{{60, 100}, {80, 80}}, Sprite::Circle, {1, 1, 0, 1}, 0});  // partly past the panel
        if (withHidden) {
            list.AddSprite({{{200, 300}, {100, 100}}, Sprite::Gear, {1, 0, 0, 1}, 30});
            list.AddText({"UNDER", {270, 500}, 40, glm::vec4(1), TextAlign::Center, FontWeight::Bold});
            list.AddRect({{{150, 450}, {240, 100}}, {0, 0, 1, 0.5f}, 20, 0});
        }
        list.AddRect({{{100, 140}, {340, 500}}, {0.2f, 0.2f, 0.25f, 1}, 24, 0});
        _renderer->Render(list, layout);
        return _renderer->ReadPixels(layout);
    };
    const RgbaImage plain = draw(false);
    const std::size_t shown = _renderer->Quads2D();
    const RgbaImage hidden = draw(true);
    EXPECT_EQ(_renderer->Quads2D(), shown) << "nothing under the panel is drawn";
    EXPECT_LE(Difference(plain, hidden), 1) << "and nothing of it shows";
    EXPECT_EQ(shown, 2u) << "the circle shows past the panel's corner";
    EXPECT_GT(At(plain, layout, {75, 125}).x, 200) << "its visible part is there";
    _window->SwapBuffers();
}
