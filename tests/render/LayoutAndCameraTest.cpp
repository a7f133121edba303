/*
 * Checks the arithmetic between three spaces: window pixels, the 540 x 960 canvas and the world.
 * The layout tests fit the canvas into drawables of several shapes and map points both ways; the
 * camera tests project world points onto that same canvas, whose y grows downwards.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Camera.h"
#include "platform/render/ReferenceLayout.h"

using namespace platform;

TEST(ReferenceLayout, FitsThePortraitCanvasCentredWithBars) {
    struct Case {
        glm::ivec2 Drawable;
        glm::ivec2 Origin;
        glm::ivec2 Size;
        float Scale;
    };
    // In the 270 x 960 case the width is the limit: 270 / 540 = 0.5, the height becomes 480, and
    // the 480 left over splits into bars of 240.
    const Case cases[] = {
        {{540, 960}, {0, 0}, {540, 960}, 1.0f},
        {{1080, 1920}, {0, 0}, {1080, 1920}, 2.0f},  // HiDPI drawable of a 540 x 960 window
        {{1080, 960}, {270, 0}, {540, 960}, 1.0f},   // landscape: bars left and right
        {{540, 1200}, {0, 120}, {540, 960}, 1.0f},   // tall phone: bars top and bottom
        {{270, 960}, {0, 240}, {270, 480}, 0.5f},
        {{0, 0}, {0, 0}, {1, 1}, 1.0f / 540.0f},  // minimised: no division by zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Drawable.x << "x" << c.Drawable.y);
        const ReferenceLayout layout = ReferenceLayout::Fit(c.Drawable);
        EXPECT_EQ(layout.viewportOrigin, c.Origin);
        EXPECT_EQ(layout.viewportSize, c.Size);
        EXPECT_FLOAT_EQ(layout.scale, c.Scale);
        const glm::vec2 corner = layout.ToReference(glm::vec2(c.Origin));
        EXPECT_NEAR(corner.x, 0.0f, 1e-3f);
        EXPECT_NEAR(corner.y, 0.0f, 1e-3f);
        // In the landscape case x = 123 lies on the left bar and maps to -147, so the round trip
        // holds only if points outside the canvas are not clamped.
        const glm::vec2 back = layout.ToDrawable(layout.ToReference({123.0f, 77.0f}));
        EXPECT_NEAR(back.x, 123.0f, 1e-3f);
        EXPECT_NEAR(back.y, 77.0f, 1e-3f);
    }
    const ReferenceLayout wide = ReferenceLayout::Fit({1080, 960});
    // The viewport starts at x = 270, so 100 maps to -170, left of the canvas.
    EXPECT_FALSE(ReferenceLayout::IsInside(wide.ToReference({100.0f, 480.0f}))) << "a press on the bar";
    EXPECT_TRUE(ReferenceLayout::IsInside(wide.ToReference({540.0f, 480.0f})));
    EXPECT_EQ(wide.ToReference({540.0f, 480.0f}), glm::vec2(270.0f, 480.0f));
}

TEST(Camera, ProjectsWorldPointsWithXRightAndYUp) {
    Camera camera;  // at (0, 0, -10), looking along +z, 60 degrees vertical
    // tan(30 degrees) * 10 = 5.7735 world units from the middle to the top edge.
    struct Case {
        glm::vec3 World;
        glm::vec2 Expected;
    };
    // The second point lands at y = 480 * (1 - 0.433), about 272, above the middle. The third uses
    // the half width 5.7735 * 540 / 960 = 3.248 and lands at x = 353. The last lies on the axis,
    // where depth moves nothing.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {270.0f, 480.0f}},
        {{0.0f, 2.5f, 0.0f}, {270.0f, 480.0f * (1.0f - 2.5f / 5.7735f)}},
        {{1.0f, 0.0f, 0.0f}, {270.0f * (1.0f + 1.0f / (5.7735f * 0.5625f)), 480.0f}},
        {{0.0f, 0.0f, 10.0f}, {270.0f, 480.0f}},
    };
    for (const Case& c : cases) {
        const auto projected = camera.WorldToReference(c.World);
        ASSERT_TRUE(projected.has_value());
        EXPECT_NEAR(projected->x, c.Expected.x, 0.05f);
        EXPECT_NEAR(projected->y, c.Expected.y, 0.05f);
    }
    EXPECT_FALSE(camera.WorldToReference({0.0f, 0.0f, -20.0f}).has_value()) << "behind the camera";
}

TEST(Camera, LookingAtTurnsTheForwardAxisToTheTarget) {
    const Camera camera = Camera::LookingAt({0.0f, 6.0f, -8.0f}, {0.0f, 2.0f, 10.0f});
    // Target minus eye: 2 - 6 = -4 and 10 + 8 = 18.
    const glm::vec3 expected = glm::normalize(glm::vec3(0.0f, -4.0f, 18.0f));
    EXPECT_NEAR(glm::distance(camera.Forward(), expected), 0.0f, 1e-5f);
    EXPECT_NEAR(camera.Right().y, 0.0f, 1e-5f) << "no roll";
    // Rules out a mirrored view, which would also pass the check for roll.
    EXPECT_GT(camera.Right().x, 0.99f);
    EXPECT_GT(camera.Up().y, 0.0f);
    // The point looked at must fall on the middle of the canvas.
    const auto centre = camera.WorldToReference({0.0f, 2.0f, 10.0f});
    ASSERT_TRUE(centre.has_value());
    EXPECT_NEAR(centre->x, 270.0f, 0.01f);
    EXPECT_NEAR(centre->y, 480.0f, 0.01f);
}
