#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/render/RgbaImage.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteShapes.h"

namespace platform {

using SpritePainter = std::function<void(SpriteCanvas&)>;

// Draws the procedural sprites into images on the CPU, anti-aliased from signed distances.
// Pixels are premultiplied by alpha; every sprite keeps a transparent margin at its border.
class SpriteRasterizer {
public:
    // Adds a picture under name, or repaints the one already under it, and gives its sprite.
    // Empty when the name is empty or a built-in one, or every free cell is taken. Pictures
    // registered after a renderer was made show in the next renderer's atlas.
    static std::optional<Sprite> Register(std::string_view name, SpritePainter painter);

    // A free cell, or a value out of range, gives a clear image.
    static RgbaImage Rasterize(Sprite sprite, int size, SpriteEvaluation evaluation = SpriteEvaluation::Tiles);

    // All sprites in one atlas of cells of cellSize pixels, SpriteCount cells in rows of
    // columns; cell i holds the sprite whose value is i.
    static RgbaImage Atlas(int cellSize, int columns);
};

}  // namespace platform
