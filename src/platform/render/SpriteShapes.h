#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/RgbaImage.h"

namespace platform {

// Painting a sprite from signed distances. Sprite units: the picture spans [0, 1] in x and y,
// y down; a shape is negative inside, and its edge is anti-aliased over one pixel.
using SpriteShape = std::function<float(glm::vec2)>;

float CircleDistance(glm::vec2 p, glm::vec2 center, float radius);
float BoxDistance(glm::vec2 p, glm::vec2 center, glm::vec2 half, float corner = 0.0f);
// A capsule: the segment from a to b widened by radius.
float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius);
// Exact distance to a simple polygon, negative inside.
float PolygonDistance(glm::vec2 p, const std::vector<glm::vec2>& points);
inline float Union(float a, float b) { return std::min(a, b); }
inline float Subtract(float a, float b) { return std::max(a, -b); }
// The pictures some sprites share, in sprite units: a loudspeaker facing right, its two sound
// waves, and a pair of beamed notes.
float SpeakerDistance(glm::vec2 p);
float SoundWavesDistance(glm::vec2 p);
float NotesDistance(glm::vec2 p);

// p turned by radians about center.
glm::vec2 Rotate(glm::vec2 p, glm::vec2 center, float radians);
// Corners of a star with its first tip straight up, alternating outer and inner radius.
std::vector<glm::vec2> StarPoints(glm::vec2 center, float outer, float inner, int tips);

// How Fill finds a shape's pixels. A shape is a signed distance, which changes by no more than the distance
// moved, so a tile of pixels whose centre lies farther from the edge than the tile reaches is wholly outside (left
// as it is) or wholly inside (covered), and none of its pixels needs the shape: the same picture, pixel for pixel,
// in a fraction of the time. EveryPixel evaluates the shape at each pixel, the reference that shows it.
enum class SpriteEvaluation { Tiles, EveryPixel };

// Straight-alpha colour layers composited in order, premultiplied when the image is taken.
class SpriteCanvas {
public:
    explicit SpriteCanvas(int size, SpriteEvaluation evaluation = SpriteEvaluation::Tiles);

    int Size() const { return _size; }
    void Fill(const SpriteShape& shape, const glm::vec4& color);
    RgbaImage Image() const;

private:
    void Blend(int x, int y, float coverage, const glm::vec4& colour);

    int _size;
    SpriteEvaluation _evaluation;
    std::vector<glm::vec4> _pixels;
};

}  // namespace platform
