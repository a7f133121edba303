#pragma once

#include <glm/glm.hpp>

namespace platform {

// Screens are laid out on a portrait reference canvas of 540 x 960 units, y down, which is
// scaled uniformly to fit the drawable and centred, with black bars on the spare sides.
struct ReferenceLayout {
    static constexpr float ReferenceWidth = 540.0f;
    static constexpr float ReferenceHeight = 960.0f;

    glm::ivec2 drawableSize{540, 960};
    // The content rectangle in drawable pixels, origin at the top left.
    glm::ivec2 viewportOrigin{0, 0};
    glm::ivec2 viewportSize{540, 960};
    // Drawable pixels per reference unit.
    float scale = 1.0f;

    // A zero or negative size is treated as 1 x 1, so a minimised window gives no division by zero.
    static ReferenceLayout Fit(glm::ivec2 drawableSize);

    glm::vec2 ToReference(glm::vec2 drawablePixel) const;
    glm::vec2 ToDrawable(glm::vec2 reference) const;
    static bool IsInside(glm::vec2 reference);
};

}  // namespace platform
