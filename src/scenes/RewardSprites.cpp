#include "scenes/RewardSprites.h"

#include <cmath>

#include "platform/render/SpriteRasterizer.h"
#include "platform/render/SpriteShapes.h"

using namespace platform;

namespace scenes {

namespace {

const glm::vec2 Middle(0.5f);
const glm::vec4 White{1.0f};

// A skull over crossed bones, eyes and nose cut out: reads as death at any size.
void PaintSkull(SpriteCanvas& canvas) {
    canvas.Fill(
        [](glm::vec2 p) {
            const float boneA = SegmentDistance(p, {0.16f, 0.66f}, {0.84f, 0.9f}, 0.045f);
            const float boneB = SegmentDistance(p, {0.84f, 0.66f}, {0.16f, 0.9f}, 0.045f);
            float bones = Union(boneA, boneB);
            for (const glm::vec2 end :
                 {glm::vec2(0.16f, 0.66f), glm::vec2(0.84f, 0.9f), glm::vec2(0.84f, 0.66f), glm::vec2(0.16f, 0.9f)})
                bones = Union(bones, CircleDistance(p, end, 0.06f));
            const float cranium = CircleDistance(p, {0.5f, 0.4f}, 0.28f);
            const float jaw = BoxDistance(p, {0.5f, 0.66f}, {0.15f, 0.1f}, 0.04f);
            float skull = Union(cranium, jaw);
            skull = Subtract(skull, CircleDistance(p, {0.39f, 0.43f}, 0.075f));
            skull = Subtract(skull, CircleDistance(p, {0.61f, 0.43f}, 0.075f));
            skull = Subtract(skull, PolygonDistance(p, {{0.5f, 0.5f}, {0.545f, 0.58f}, {0.455f, 0.58f}}));
            for (const float x : {0.43f, 0.5f, 0.57f})
                skull = Subtract(skull, BoxDistance(p, {x, 0.72f}, {0.012f, 0.05f}));
            return Union(Subtract(bones, skull - 0.035f), skull);
        },
        White);
}

// A pointer with its tip up, gold with a dark rim so it shows on every section and on the backdrop.
void PaintWheelMarker(SpriteCanvas& canvas) {
    const std::vector<glm::vec2> outline = {{0.5f, 0.08f}, {0.86f, 0.7f}, {0.5f, 0.92f}, {0.14f, 0.7f}};
    canvas.Fill([&](glm::vec2 p) { return PolygonDistance(p, outline) - 0.03f; }, {0.16f, 0.09f, 0.03f, 1});
    canvas.Fill([&](glm::vec2 p) { return PolygonDistance(p, outline) + 0.04f; }, {1.0f, 0.8f, 0.2f, 1});
    canvas.Fill(
        [](glm::vec2 p) {
            return PolygonDistance(p, {{0.5f, 0.2f}, {0.64f, 0.62f}, {0.5f, 0.56f}});
        },
        {1.0f, 0.95f, 0.7f, 1});
}

// Soft light behind a prize: twelve rays and a bright core, built of faint layers that add up toward the middle.
void PaintGlow(SpriteCanvas& canvas) {
    constexpr int Rays = 12;
    for (int layer = 0; layer < 4; ++layer) {
        const float reach = 0.47f - 0.07f * float(layer);
        canvas.Fill(
            [reach](glm::vec2 p) {
                const glm::vec2 d = p - Middle;
                const float angle = std::atan2(d.y, d.x);
                // Distance to the nearest ray's middle line, as a wedge that narrows outward.
                const float sector = 6.2831853f / float(Rays);
                const float offset = std::remainder(angle, sector);
                const float across = std::abs(std::sin(offset)) * glm::length(d);
                const float ray = across - 0.05f * (1.0f - glm::length(d) / reach);
                return std::max(ray, glm::length(d) - reach);
            },
            {1, 1, 1, 0.14f});
    }
    for (int layer = 0; layer < 12; ++layer) {
        const float radius = 0.36f - 0.016f * float(layer);
        canvas.Fill([radius](glm::vec2 p) { return CircleDistance(p, Middle, radius); }, {1, 1, 1, 0.12f});
    }
    // The core, which the prize in front of it hides.
    canvas.Fill([](glm::vec2 p) { return CircleDistance(p, Middle, 0.17f); }, {1, 1, 1, 1});
}

// One scrap of a burst: a near-square that the image stretches to a strip.
void PaintConfetti(SpriteCanvas& canvas) {
    canvas.Fill([](glm::vec2 p) { return BoxDistance(p, Middle, {0.44f, 0.44f}, 0.08f); }, White);
}

}  // namespace

void RegisterRewardSprites() {
    SpriteRasterizer::Register("skull", PaintSkull);
    SpriteRasterizer::Register("wheel-marker", PaintWheelMarker);
    SpriteRasterizer::Register("glow", PaintGlow);
    SpriteRasterizer::Register("confetti", PaintConfetti);
}

}  // namespace scenes
