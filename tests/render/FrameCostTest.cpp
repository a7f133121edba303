// What a frame costs under a software GL driver is mostly fragments: work that shows nothing
// must not be drawn at all.

#include <gtest/gtest.h>

#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"
#include "render/WindowSuite.h"

using namespace platform;

namespace {

class FrameCostTest : public WindowSuite<FrameCostTest> {
public:
    static constexpr const char* WindowTitle = "frame cost test";
};

TEST_F(FrameCostTest, CommandsWithoutOpacityDrawNothing) {
    const ReferenceLayout layout = _window->Layout();
    const Rect whole{{0, 0}, {ReferenceLayout::ReferenceWidth, ReferenceLayout::ReferenceHeight}};
    DrawList list;
    list.backdrop.style = BackgroundStyle::Gradient;
    list.backdrop.top = list.backdrop.bottom = glm::vec3(0.2f, 0.3f, 0.4f);
    list.AddRect({{{100, 100}, {80, 80}}, {1, 0, 0, 1}, 0.0f, 0.0f});
    _renderer->Render(list, layout);
    const RgbaImage plain = _renderer->ReadPixels(layout);
    ASSERT_EQ(_renderer->Quads2D(), 1u);

    // A veil of no opacity over the whole screen (a hidden flash, an empty panel), an unseen
    // sprite and unseen text: nothing to see, so nothing drawn.
    list.AddRect({whole, {1, 1, 1, 0}, 0.0f, 0.0f});
    list.AddRect({whole, {0, 0, 0, -0.5f}, 18.0f, 4.0f});
    list.AddSprite({whole, Sprite::Star, {1, 1, 1, 0}, 0.0f});
    list.AddText({"HIDDEN", {270, 480}, 40, {1, 1, 1, 0}, TextAlign::Center, FontWeight::Bold});
    _renderer->Render(list, layout);
    EXPECT_EQ(_renderer->Quads2D(), 1u) << "only the red square is drawn";
    const RgbaImage veiled = _renderer->ReadPixels(layout);
    EXPECT_EQ(veiled.pixels, plain.pixels) << "and the picture is the same";

    // A faint command still counts.
    list.AddRect({whole, {1, 1, 1, 0.01f}, 0.0f, 0.0f});
    _renderer->Render(list, layout);
    EXPECT_EQ(_renderer->Quads2D(), 2u);
    _window->SwapBuffers();
}

}  // namespace
