/*
 * Builds sprite pictures from signed distance functions. The shape functions return a distance in
 * sprite units, and Union takes the smaller of two to merge them into one picture.
 * SpriteCanvas::Fill samples such a shape, turns the distance into pixel coverage and hands it to
 * Blend, which lays the colour over what earlier fills left in _pixels, so the order of fills
 * decides what lies on top. Image then converts the accumulated layers to bytes and leaves the
 * canvas unchanged, so more fills may follow.
 */
#include "platform/render/SpriteShapes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace platform {

float CircleDistance(glm::vec2 p, glm::vec2 centre, float radius) { return glm::length(p - centre) - radius; }

float BoxDistance(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float corner) {
    const glm::vec2 q = glm::abs(p - centre) - half + corner;
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - corner;
}

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius) {
    const glm::vec2 pa = p - a;
    const glm::vec2 ba = b - a;
    // The clamp keeps the nearest point between a and b, which rounds the ends. The two must
    // differ, as their squared distance is the divisor.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - radius;
}

float SpeakerDistance(glm::vec2 p) {
    return Union(BoxDistance(p, {0.24f, 0.5f}, {0.08f, 0.11f}, 0.02f),
                 PolygonDistance(p, {{0.28f, 0.39f}, {0.46f, 0.22f}, {0.46f, 0.78f}, {0.28f, 0.61f}}));
}

float SoundWavesDistance(glm::vec2 p) {
    // Taking abs of the circle's distance and subtracting 0.035 leaves a ring 0.07 wide around the
    // radius. The max with 0.56 - p.x cuts away the part left of x = 0.56, so only an arc on the
    // right remains.
    const float inner = std::max(std::abs(CircleDistance(p, {0.46f, 0.5f}, 0.18f)) - 0.035f, 0.56f - p.x);
    const float outer = std::max(std::abs(CircleDistance(p, {0.46f, 0.5f}, 0.33f)) - 0.035f, 0.58f - p.x);
    return Union(inner, outer);
}

float NotesDistance(glm::vec2 p) {
    const float heads = Union(CircleDistance(p, {0.3f, 0.76f}, 0.11f), CircleDistance(p, {0.72f, 0.68f}, 0.11f));
    const float stems =
        Union(BoxDistance(p, {0.39f, 0.46f}, {0.03f, 0.3f}), BoxDistance(p, {0.81f, 0.38f}, {0.03f, 0.3f}));
    // The beam's left and right ends match the outer sides and tops of the stems: x = 0.36 at y =
    // 0.16 and x = 0.84 at y = 0.08. Moving a stem means moving these corners too.
    const float beam = PolygonDistance(p, {{0.36f, 0.16f}, {0.84f, 0.08f}, {0.84f, 0.2f}, {0.36f, 0.28f}});
    return Union(Union(heads, stems), beam);
}

// After the well-known even-odd form.
float PolygonDistance(glm::vec2 p, const std::vector<glm::vec2>& points) {
    // Distances stay squared until the single root at the end. There must be at least one point,
    // and neighbouring points must differ, because each edge's squared length is a divisor.
    float distance = glm::dot(p - points[0], p - points[0]);
    float sign = 1.0f;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i, ++i) {
        const glm::vec2 e = points[j] - points[i];
        const glm::vec2 w = p - points[i];
        const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        distance = std::min(distance, glm::dot(b, b));
        const bool c1 = p.y >= points[i].y;
        const bool c2 = p.y < points[j].y;
        const bool c3 = e.x * w.y > e.y * w.x;
        // Flips the sign for each edge that a horizontal ray from p crosses, whichever way the
        // edge runs, so the winding of the points does not matter. The >= and < pair counts a
        // corner level with p for one of its two edges only.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
            sign = -sign;
        }
    }
    return sign * std::sqrt(distance);
}

glm::vec2 Rotate(glm::vec2 p, glm::vec2 centre, float radians) {
    const glm::vec2 d = p - centre;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return centre + glm::vec2(c * d.x - s * d.y, s * d.x + c * d.y);
}

std::vector<glm::vec2> StarPoints(glm::vec2 centre, float outer, float inner, int tips) {
    std::vector<glm::vec2> points;
    for (int i = 0; i < tips * 2; ++i) {
        // With y down, minus a quarter turn points up. Five tips give ten points 36 degrees apart:
        // outer at -90, inner at -54, outer at -18 and so on.
        const float angle = -glm::half_pi<float>() + glm::pi<float>() * float(i) / float(tips);
        const float radius = i % 2 == 0 ? outer : inner;
        points.emplace_back(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
    }
    return points;
}

SpriteCanvas::SpriteCanvas(int size, SpriteEvaluation evaluation)
    : _size(size), _evaluation(evaluation), _pixels(std::size_t(size) * size, glm::vec4(0.0f)) {}

void SpriteCanvas::Blend(int x, int y, float coverage, const glm::vec4& colour) {
    // Returning on zero alpha also keeps outAlpha above zero for the division below. Half-covered
    // white over opaque black gives outAlpha 0.5 + 1 * 0.5 = 1 and a grey of 0.5.
    const float alpha = coverage * colour.w;
    if (alpha <= 0.0f) {
        return;
    }
    glm::vec4& dst = _pixels[std::size_t(y) * _size + x];
    const float outAlpha = alpha + dst.w * (1.0f - alpha);
    const glm::vec3 rgb = (glm::vec3(colour) * alpha + glm::vec3(dst) * dst.w * (1.0f - alpha)) / outAlpha;
    dst = glm::vec4(rgb, outAlpha);
}

void SpriteCanvas::Fill(const SpriteShape& shape, const glm::vec4& colour) {
    const float size = float(_size);
    const auto coverageAt = [&](int x, int y) {
        const glm::vec2 p((float(x) + 0.5f) / size, (float(y) + 0.5f) / size);
        // The distance times size is in pixels: an edge through the pixel's centre gives 0.5, and
        // half a pixel inside or outside gives 1 or 0.
        return std::clamp(0.5f - shape(p) * size, 0.0f, 1.0f);
    };
    const int tile = _evaluation == SpriteEvaluation::Tiles ? 8 : 1;
    for (int top = 0; top < _size; top += tile) {
        const int bottom = std::min(top + tile, _size);
        for (int left = 0; left < _size; left += tile) {
            const int right = std::min(left + tile, _size);
            if (tile > 1) {
                // In pixels: how far the tile's pixel centres lie from its middle, the pixel the edge is smoothed
                // over, and one more for rounding.
                const float reach = 0.5f * std::hypot(float(right - left - 1), float(bottom - top - 1)) + 1.5f;
                const float middle =
                    shape(glm::vec2(float(left + right) * 0.5f / size, float(top + bottom) * 0.5f / size)) * size;
                // A full 8 by 8 tile has a reach of about 4.95 + 1.5 = 6.45. At that distance even
                // its farthest pixel centre is 1.5 pixels from the edge, beyond the half pixel
                // where coverage starts to change.
                if (middle >= reach) continue;
                if (middle <= -reach) {
                    for (int y = top; y < bottom; ++y)
                        for (int x = left; x < right; ++x) Blend(x, y, 1.0f, colour);
                    continue;
                }
            }
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x) Blend(x, y, coverageAt(x, y), colour);
        }
    }
}

RgbaImage SpriteCanvas::Image() const {
    RgbaImage image(_size, _size);
    for (int y = 0; y < _size; ++y) {
        for (int x = 0; x < _size; ++x) {
            const glm::vec4 c = _pixels[std::size_t(y) * _size + x];
            const glm::vec4 premultiplied(glm::vec3(c) * c.w, c.w);
            // Adding 0.5 makes the truncating conversion round to nearest: 0.5 becomes 127.5 + 0.5
            // = 128, while 1.0 becomes 255.5 and still fits as 255.
            image.Set(x, y, glm::u8vec4(glm::clamp(premultiplied, 0.0f, 1.0f) * 255.0f + 0.5f));
        }
    }
    return image;
}

}  // namespace platform
