#pragma once

#include <glm/glm.hpp>

namespace platform {

// An axis-aligned rectangle on the reference canvas (540 x 960, y down): top-left corner and
// size. Half-open: it holds its left and top edges but not its right and bottom ones, so two
// rectangles that share an edge never both hold a point on it.
struct Rect {
    glm::vec2 position{0.0f};
    glm::vec2 size{0.0f};

    static Rect FromMinMax(glm::vec2 min, glm::vec2 max) { return {min, max - min}; }

    glm::vec2 Min() const { return position; }
    glm::vec2 Max() const { return position + size; }
    glm::vec2 Center() const { return position + size * 0.5f; }
    bool Contains(glm::vec2 point) const {
        return point.x >= position.x && point.y >= position.y && point.x < position.x + size.x &&
               point.y < position.y + size.y;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace platform
