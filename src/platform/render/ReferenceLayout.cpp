/*
 * Fits the fixed portrait canvas into a drawable of any size; the origin and scale that Fit stores
 * drive the two opposite mappings between window pixels and canvas units.
 */
#include "platform/render/ReferenceLayout.h"

#include <algorithm>
#include <cmath>

namespace platform {

ReferenceLayout ReferenceLayout::Fit(glm::ivec2 drawableSize) {
    ReferenceLayout layout;
    layout.drawableSize = glm::max(drawableSize, glm::ivec2(1));
    // The smaller ratio lets both sides fit. A 1080 x 1080 drawable gives min(2, 1.125) = 1.125,
    // hence a viewport of 608 x 1080 with its left edge at (1080 - 608) / 2 = 236.
    const float scale =
        std::min(float(layout.drawableSize.x) / ReferenceWidth, float(layout.drawableSize.y) / ReferenceHeight);
    layout.viewportSize =
        glm::clamp(glm::ivec2(int(std::lround(ReferenceWidth * scale)), int(std::lround(ReferenceHeight * scale))),
                   glm::ivec2(1), layout.drawableSize);
    layout.viewportOrigin = (layout.drawableSize - layout.viewportSize) / 2;
    // The rounded viewport defines the scale, so both mappings agree with what is drawn.
    layout.scale = float(layout.viewportSize.x) / ReferenceWidth;
    return layout;
}

glm::vec2 ReferenceLayout::ToReference(glm::vec2 drawablePixel) const {
    return (drawablePixel - glm::vec2(viewportOrigin)) / scale;
}

glm::vec2 ReferenceLayout::ToDrawable(glm::vec2 reference) const {
    return reference * scale + glm::vec2(viewportOrigin);
}

// The right and bottom edges are outside, so x = 540 fails.
bool ReferenceLayout::IsInside(glm::vec2 reference) {
    return reference.x >= 0.0f && reference.y >= 0.0f && reference.x < ReferenceWidth && reference.y < ReferenceHeight;
}

}  // namespace platform
