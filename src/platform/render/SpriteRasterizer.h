#pragma once

#include "platform/render/RgbaImage.h"
#include "platform/render/Sprite.h"

namespace platform {

// Draws the procedural sprites into images on the CPU, anti-aliased from signed distances.
// Pixels are premultiplied by alpha; every sprite keeps a transparent margin at its border.
class SpriteRasterizer {
public:
    static RgbaImage Rasterize(Sprite sprite, int size);

    // All sprites in one atlas of cells of cellSize pixels, SpriteCount cells in rows of
    // columns; cell i holds the sprite whose enum value is i.
    static RgbaImage Atlas(int cellSize, int columns);
};

}  // namespace platform
