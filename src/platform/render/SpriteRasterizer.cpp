#include "platform/render/SpriteRasterizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include <glm/gtc/constants.hpp>

namespace platform {

namespace {

constexpr std::array<std::string_view, SpriteCount> Names = {
    "circle", "rounded-square", "coin", "apple", "gear",  "star",  "lock",  "arrow",     "play", "music",
    "sound",  "mute",           "close", "check", "gift", "knife", "clock", "hourglass", "skip"};

// Signed distances in sprite units: the sprite spans [0, 1] in x and y, y down.
using Shape = std::function<float(glm::vec2)>;

float CircleDistance(glm::vec2 p, glm::vec2 centre, float radius) { return glm::length(p - centre) - radius; }

float BoxDistance(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float corner = 0.0f) {
    const glm::vec2 q = glm::abs(p - centre) - half + corner;
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - corner;
}

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius) {
    const glm::vec2 pa = p - a;
    const glm::vec2 ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - radius;
}

// Exact distance to a simple polygon (negative inside), after the well-known even-odd form.
float PolygonDistance(glm::vec2 p, const std::vector<glm::vec2>& points) {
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
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
            sign = -sign;
        }
    }
    return sign * std::sqrt(distance);
}

float Union(float a, float b) { return std::min(a, b); }
float Subtract(float a, float b) { return std::max(a, -b); }

glm::vec2 Rotate(glm::vec2 p, glm::vec2 centre, float radians) {
    const glm::vec2 d = p - centre;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return centre + glm::vec2(c * d.x - s * d.y, s * d.x + c * d.y);
}

std::vector<glm::vec2> StarPoints(glm::vec2 centre, float outer, float inner, int tips) {
    std::vector<glm::vec2> points;
    for (int i = 0; i < tips * 2; ++i) {
        const float angle = -glm::half_pi<float>() + glm::pi<float>() * float(i) / float(tips);
        const float radius = i % 2 == 0 ? outer : inner;
        points.emplace_back(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
    }
    return points;
}

// Straight-alpha colour layers composited in order, then premultiplied on output.
class Canvas {
public:
    explicit Canvas(int size) : _size(size), _pixels(std::size_t(size) * size, glm::vec4(0.0f)) {}

    void Fill(const Shape& shape, const glm::vec4& colour) {
        for (int y = 0; y < _size; ++y) {
            for (int x = 0; x < _size; ++x) {
                const glm::vec2 p((float(x) + 0.5f) / float(_size), (float(y) + 0.5f) / float(_size));
                const float coverage = std::clamp(0.5f - shape(p) * float(_size), 0.0f, 1.0f);
                const float alpha = coverage * colour.w;
                if (alpha <= 0.0f) {
                    continue;
                }
                glm::vec4& dst = _pixels[std::size_t(y) * _size + x];
                const float outAlpha = alpha + dst.w * (1.0f - alpha);
                const glm::vec3 rgb = (glm::vec3(colour) * alpha + glm::vec3(dst) * dst.w * (1.0f - alpha)) / outAlpha;
                dst = glm::vec4(rgb, outAlpha);
            }
        }
    }

    RgbaImage Image() const {
        RgbaImage image(_size, _size);
        for (int y = 0; y < _size; ++y) {
            for (int x = 0; x < _size; ++x) {
                const glm::vec4 c = _pixels[std::size_t(y) * _size + x];
                const glm::vec4 premultiplied(glm::vec3(c) * c.w, c.w);
                image.Set(x, y, glm::u8vec4(glm::clamp(premultiplied, 0.0f, 1.0f) * 255.0f + 0.5f));
            }
        }
        return image;
    }

private:
    int _size;
    std::vector<glm::vec4> _pixels;
};

const glm::vec4 White{1.0f};

void DrawSpeaker(Canvas& canvas) {
    canvas.Fill([](glm::vec2 p) {
        return Union(BoxDistance(p, {0.24f, 0.5f}, {0.08f, 0.11f}, 0.02f),
                     PolygonDistance(p, {{0.28f, 0.39f}, {0.46f, 0.22f}, {0.46f, 0.78f}, {0.28f, 0.61f}}));
    }, White);
}

void Draw(Canvas& canvas, Sprite sprite) {
    const glm::vec2 centre(0.5f);
    switch (sprite) {
        case Sprite::Circle:
            canvas.Fill([&](glm::vec2 p) { return CircleDistance(p, centre, 0.46f); }, White);
            break;
        case Sprite::RoundedSquare:
            canvas.Fill([&](glm::vec2 p) { return BoxDistance(p, centre, {0.44f, 0.44f}, 0.12f); }, White);
            break;
        case Sprite::Coin:
            canvas.Fill([&](glm::vec2 p) { return CircleDistance(p, centre, 0.44f); }, {0.80f, 0.55f, 0.08f, 1});
            canvas.Fill([&](glm::vec2 p) { return CircleDistance(p, centre, 0.37f); }, {0.98f, 0.80f, 0.20f, 1});
            canvas.Fill([&](glm::vec2 p) { return std::abs(CircleDistance(p, centre, 0.28f)) - 0.025f; },
                        {0.85f, 0.62f, 0.10f, 1});
            canvas.Fill([&](glm::vec2 p) { return PolygonDistance(p, StarPoints(centre, 0.17f, 0.075f, 5)); },
                        {1.0f, 0.93f, 0.55f, 1});
            break;
        case Sprite::Apple:
            canvas.Fill([](glm::vec2 p) {
                return Union(CircleDistance(p, {0.38f, 0.56f}, 0.27f), CircleDistance(p, {0.62f, 0.56f}, 0.27f));
            }, {0.86f, 0.13f, 0.11f, 1});
            canvas.Fill([](glm::vec2 p) { return CircleDistance(p, {0.36f, 0.46f}, 0.07f); }, {1.0f, 0.55f, 0.5f, 0.6f});
            canvas.Fill([](glm::vec2 p) { return SegmentDistance(p, {0.5f, 0.33f}, {0.55f, 0.12f}, 0.03f); },
                        {0.40f, 0.25f, 0.12f, 1});
            canvas.Fill([](glm::vec2 p) {
                // An ellipse, tilted: distance in its stretched space, scaled back by its short axis.
                const glm::vec2 q = Rotate(p, {0.68f, 0.2f}, -0.5f) - glm::vec2(0.68f, 0.2f);
                return (glm::length(q / glm::vec2(0.14f, 0.065f)) - 1.0f) * 0.065f;
            }, {0.27f, 0.65f, 0.20f, 1});
            break;
        case Sprite::Gear:
            canvas.Fill([&](glm::vec2 p) {
                float distance = CircleDistance(p, centre, 0.30f);
                for (int tooth = 0; tooth < 8; ++tooth) {
                    const glm::vec2 q = Rotate(p, centre, glm::pi<float>() * float(tooth) / 4.0f);
                    distance = Union(distance, BoxDistance(q, {0.5f, 0.15f}, {0.07f, 0.1f}, 0.02f));
                }
                return Subtract(distance, CircleDistance(p, centre, 0.13f));
            }, White);
            break;
        case Sprite::Star:
            canvas.Fill([&](glm::vec2 p) { return PolygonDistance(p, StarPoints({0.5f, 0.53f}, 0.46f, 0.2f, 5)); }, White);
            break;
        case Sprite::Lock:
            canvas.Fill([](glm::vec2 p) {
                const float shackle = std::max(std::abs(CircleDistance(p, {0.5f, 0.4f}, 0.17f)) - 0.05f, p.y - 0.45f);
                const float legs = Union(BoxDistance(p, {0.33f, 0.5f}, {0.05f, 0.08f}), BoxDistance(p, {0.67f, 0.5f}, {0.05f, 0.08f}));
                const float body = BoxDistance(p, {0.5f, 0.68f}, {0.3f, 0.22f}, 0.06f);
                const float keyhole = Union(CircleDistance(p, {0.5f, 0.64f}, 0.055f), BoxDistance(p, {0.5f, 0.74f}, {0.022f, 0.07f}));
                return Union(Union(shackle, legs), Subtract(body, keyhole));
            }, White);
            break;
        case Sprite::Arrow:
            canvas.Fill([](glm::vec2 p) {
                return Union(BoxDistance(p, {0.36f, 0.5f}, {0.26f, 0.08f}, 0.03f),
                             PolygonDistance(p, {{0.52f, 0.2f}, {0.92f, 0.5f}, {0.52f, 0.8f}}));
            }, White);
            break;
        case Sprite::Play:
            canvas.Fill([](glm::vec2 p) { return PolygonDistance(p, {{0.22f, 0.1f}, {0.88f, 0.5f}, {0.22f, 0.9f}}) - 0.02f; }, White);
            break;
        case Sprite::Music:
            canvas.Fill([](glm::vec2 p) {
                const float heads = Union(CircleDistance(p, {0.3f, 0.76f}, 0.11f), CircleDistance(p, {0.72f, 0.68f}, 0.11f));
                const float stems = Union(BoxDistance(p, {0.39f, 0.46f}, {0.03f, 0.3f}), BoxDistance(p, {0.81f, 0.38f}, {0.03f, 0.3f}));
                const float beam = PolygonDistance(p, {{0.36f, 0.16f}, {0.84f, 0.08f}, {0.84f, 0.2f}, {0.36f, 0.28f}});
                return Union(Union(heads, stems), beam);
            }, White);
            break;
        case Sprite::Sound:
            DrawSpeaker(canvas);
            canvas.Fill([](glm::vec2 p) {
                const float inner = std::max(std::abs(CircleDistance(p, {0.46f, 0.5f}, 0.18f)) - 0.035f, 0.56f - p.x);
                const float outer = std::max(std::abs(CircleDistance(p, {0.46f, 0.5f}, 0.33f)) - 0.035f, 0.58f - p.x);
                return Union(inner, outer);
            }, White);
            break;
        case Sprite::Mute:
            DrawSpeaker(canvas);
            canvas.Fill([](glm::vec2 p) {
                return Union(SegmentDistance(p, {0.6f, 0.36f}, {0.86f, 0.64f}, 0.04f),
                             SegmentDistance(p, {0.6f, 0.64f}, {0.86f, 0.36f}, 0.04f));
            }, White);
            break;
        case Sprite::Close:
            canvas.Fill([](glm::vec2 p) {
                return Union(SegmentDistance(p, {0.18f, 0.18f}, {0.82f, 0.82f}, 0.08f),
                             SegmentDistance(p, {0.18f, 0.82f}, {0.82f, 0.18f}, 0.08f));
            }, White);
            break;
        case Sprite::Check:
            canvas.Fill([](glm::vec2 p) {
                return Union(SegmentDistance(p, {0.14f, 0.52f}, {0.4f, 0.78f}, 0.08f),
                             SegmentDistance(p, {0.4f, 0.78f}, {0.86f, 0.24f}, 0.08f));
            }, White);
            break;
        case Sprite::Gift:
            canvas.Fill([](glm::vec2 p) { return BoxDistance(p, {0.5f, 0.64f}, {0.36f, 0.28f}, 0.03f); }, {0.85f, 0.2f, 0.35f, 1});
            canvas.Fill([](glm::vec2 p) { return BoxDistance(p, {0.5f, 0.38f}, {0.41f, 0.07f}, 0.02f); }, {0.95f, 0.3f, 0.45f, 1});
            canvas.Fill([](glm::vec2 p) {
                const float bows = Union(std::abs(CircleDistance(p, {0.38f, 0.21f}, 0.09f)) - 0.03f,
                                         std::abs(CircleDistance(p, {0.62f, 0.21f}, 0.09f)) - 0.03f);
                return Union(Union(BoxDistance(p, {0.5f, 0.62f}, {0.06f, 0.32f}), BoxDistance(p, {0.5f, 0.38f}, {0.41f, 0.035f})), bows);
            }, {1.0f, 0.85f, 0.25f, 1});
            break;
        case Sprite::Knife:
            canvas.Fill([](glm::vec2 p) {
                const float blade = PolygonDistance(p, {{0.42f, 0.58f}, {0.42f, 0.2f}, {0.5f, 0.06f}, {0.6f, 0.22f}, {0.6f, 0.58f}});
                const float guard = BoxDistance(p, {0.51f, 0.61f}, {0.16f, 0.03f}, 0.015f);
                const float handle = BoxDistance(p, {0.51f, 0.78f}, {0.06f, 0.16f}, 0.04f);
                return Union(Union(blade, guard), handle);
            }, White);
            break;
        case Sprite::Clock:
            canvas.Fill([&](glm::vec2 p) {
                const float ring = std::abs(CircleDistance(p, centre, 0.38f)) - 0.06f;
                const float hands = Union(SegmentDistance(p, centre, {0.5f, 0.24f}, 0.045f), SegmentDistance(p, centre, {0.68f, 0.6f}, 0.045f));
                return Union(ring, hands);
            }, White);
            break;
        case Sprite::Hourglass:
            canvas.Fill([](glm::vec2 p) {
                const float bars = Union(BoxDistance(p, {0.5f, 0.1f}, {0.3f, 0.04f}, 0.02f), BoxDistance(p, {0.5f, 0.9f}, {0.3f, 0.04f}, 0.02f));
                const float glass = Union(PolygonDistance(p, {{0.26f, 0.14f}, {0.74f, 0.14f}, {0.52f, 0.5f}, {0.48f, 0.5f}}),
                                          PolygonDistance(p, {{0.48f, 0.5f}, {0.52f, 0.5f}, {0.74f, 0.86f}, {0.26f, 0.86f}}));
                return Union(bars, glass);
            }, White);
            break;
        case Sprite::Skip:
            canvas.Fill([](glm::vec2 p) {
                const float first = PolygonDistance(p, {{0.1f, 0.2f}, {0.46f, 0.5f}, {0.1f, 0.8f}});
                const float second = PolygonDistance(p, {{0.44f, 0.2f}, {0.8f, 0.5f}, {0.44f, 0.8f}});
                return Union(Union(first, second), BoxDistance(p, {0.85f, 0.5f}, {0.045f, 0.3f}));
            }, White);
            break;
    }
}

}  // namespace

std::string_view SpriteName(Sprite sprite) { return Names[static_cast<std::size_t>(sprite)]; }

std::optional<Sprite> ParseSprite(std::string_view name) {
    for (std::size_t i = 0; i < Names.size(); ++i) {
        if (Names[i] == name) {
            return static_cast<Sprite>(i);
        }
    }
    return std::nullopt;
}

RgbaImage SpriteRasterizer::Rasterize(Sprite sprite, int size) {
    Canvas canvas(std::max(size, 4));
    Draw(canvas, sprite);
    return canvas.Image();
}

RgbaImage SpriteRasterizer::Atlas(int cellSize, int columns) {
    cellSize = std::max(cellSize, 4);
    columns = std::clamp(columns, 1, SpriteCount);
    const int rows = (SpriteCount + columns - 1) / columns;
    RgbaImage atlas(cellSize * columns, cellSize * rows);
    for (int i = 0; i < SpriteCount; ++i) {
        const RgbaImage cell = Rasterize(static_cast<Sprite>(i), cellSize);
        const int left = (i % columns) * cellSize;
        const int top = (i / columns) * cellSize;
        for (int y = 0; y < cellSize; ++y) {
            for (int x = 0; x < cellSize; ++x) {
                atlas.Set(left + x, top + y, cell.At(x, y));
            }
        }
    }
    return atlas;
}

}  // namespace platform
