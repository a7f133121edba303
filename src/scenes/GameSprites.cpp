#include "scenes/GameSprites.h"

#include <cmath>

#include "platform/render/SpriteRasterizer.h"
#include "platform/render/SpriteShapes.h"
#include "scenes/BoosterPanel.h"
#include "scenes/RewardSprites.h"

using namespace platform;

namespace scenes {

namespace {

const glm::vec2 Middle(0.5f);
const glm::vec4 White{1.0f};

void PaintCoin(SpriteCanvas& canvas) {
    canvas.Fill([&](glm::vec2 p) { return CircleDistance(p, Middle, 0.44f); }, {0.80f, 0.55f, 0.08f, 1});
    canvas.Fill([&](glm::vec2 p) { return CircleDistance(p, Middle, 0.37f); }, {0.98f, 0.80f, 0.20f, 1});
    canvas.Fill([&](glm::vec2 p) { return std::abs(CircleDistance(p, Middle, 0.28f)) - 0.025f; },
                {0.85f, 0.62f, 0.10f, 1});
    const std::vector<glm::vec2> star = StarPoints(Middle, 0.17f, 0.075f, 5);
    canvas.Fill([&](glm::vec2 p) { return PolygonDistance(p, star); }, {1.0f, 0.93f, 0.55f, 1});
}

void PaintApple(SpriteCanvas& canvas) {
    canvas.Fill(
        [](glm::vec2 p) {
            return Union(CircleDistance(p, {0.38f, 0.56f}, 0.27f), CircleDistance(p, {0.62f, 0.56f}, 0.27f));
        },
        {0.86f, 0.13f, 0.11f, 1});
    canvas.Fill([](glm::vec2 p) { return CircleDistance(p, {0.36f, 0.46f}, 0.07f); }, {1.0f, 0.55f, 0.5f, 0.6f});
    canvas.Fill(
        [](glm::vec2 p) {
            return SegmentDistance(p, {0.5f, 0.33f}, {0.55f, 0.12f}, 0.03f);
        },
        {0.40f, 0.25f, 0.12f, 1});
    canvas.Fill(
        [](glm::vec2 p) {
            // An ellipse, tilted: distance in its stretched space, scaled back by its short axis.
            const glm::vec2 q = Rotate(p, {0.68f, 0.2f}, -0.5f) - glm::vec2(0.68f, 0.2f);
            return (glm::length(q / glm::vec2(0.14f, 0.065f)) - 1.0f) * 0.065f;
        },
        {0.27f, 0.65f, 0.20f, 1});
}

void PaintHeart(SpriteCanvas& canvas) {
    canvas.Fill(
        [](glm::vec2 p) {
            const float lobes =
                Union(CircleDistance(p, {0.33f, 0.37f}, 0.21f), CircleDistance(p, {0.67f, 0.37f}, 0.21f));
            return Union(lobes, PolygonDistance(p, {{0.13f, 0.45f}, {0.87f, 0.45f}, {0.5f, 0.88f}}));
        },
        {0.92f, 0.18f, 0.32f, 1});
    canvas.Fill([](glm::vec2 p) { return CircleDistance(p, {0.31f, 0.33f}, 0.07f); }, {1.0f, 0.62f, 0.7f, 0.8f});
}

void PaintGift(SpriteCanvas& canvas) {
    canvas.Fill(
        [](glm::vec2 p) {
            return BoxDistance(p, {0.5f, 0.64f}, {0.36f, 0.28f}, 0.03f);
        },
        {0.85f, 0.2f, 0.35f, 1});
    canvas.Fill(
        [](glm::vec2 p) {
            return BoxDistance(p, {0.5f, 0.38f}, {0.41f, 0.07f}, 0.02f);
        },
        {0.95f, 0.3f, 0.45f, 1});
    canvas.Fill(
        [](glm::vec2 p) {
            const float bows = Union(std::abs(CircleDistance(p, {0.38f, 0.21f}, 0.09f)) - 0.03f,
                                     std::abs(CircleDistance(p, {0.62f, 0.21f}, 0.09f)) - 0.03f);
            return Union(
                Union(BoxDistance(p, {0.5f, 0.62f}, {0.06f, 0.32f}), BoxDistance(p, {0.5f, 0.38f}, {0.41f, 0.035f})),
                bows);
        },
        {1.0f, 0.85f, 0.25f, 1});
}

void PaintKnife(SpriteCanvas& canvas) {
    canvas.Fill(
        [](glm::vec2 p) {
            const float blade =
                PolygonDistance(p, {{0.42f, 0.58f}, {0.42f, 0.2f}, {0.5f, 0.06f}, {0.6f, 0.22f}, {0.6f, 0.58f}});
            const float guard = BoxDistance(p, {0.51f, 0.61f}, {0.16f, 0.03f}, 0.015f);
            const float handle = BoxDistance(p, {0.51f, 0.78f}, {0.06f, 0.16f}, 0.04f);
            return Union(Union(blade, guard), handle);
        },
        White);
}

// A knife in its own colours for a cell twice as tall as wide (the knives-left row): painted
// twice as wide as it looks, since the image squeezes it to half its width.
void PaintKnifeIcon(SpriteCanvas& canvas) {
    canvas.Fill(
        [](glm::vec2 p) {
            return BoxDistance(p, {0.5f, 0.8f}, {0.15f, 0.16f}, 0.05f);
        },
        {0.66f, 0.40f, 0.20f, 1});
    canvas.Fill(
        [](glm::vec2 p) {
            return BoxDistance(p, {0.5f, 0.61f}, {0.4f, 0.03f}, 0.02f);
        },
        {0.58f, 0.60f, 0.66f, 1});
    canvas.Fill(
        [](glm::vec2 p) {
            return PolygonDistance(p, {{0.32f, 0.58f}, {0.32f, 0.2f}, {0.54f, 0.03f}, {0.68f, 0.17f}, {0.68f, 0.58f}});
        },
        {0.93f, 0.95f, 0.99f, 1});
}

// A picture struck through from top left to bottom right, with a gap either side of the stroke
// so it reads at a glance as "off".
SpriteShape StruckOut(SpriteShape picture) {
    return [picture](glm::vec2 p) {
        const float stroke = SegmentDistance(p, {0.14f, 0.14f}, {0.86f, 0.86f}, 0.055f);
        return Union(Subtract(picture(p), stroke - 0.06f), stroke);
    };
}

void PaintSoundOff(SpriteCanvas& canvas) {
    canvas.Fill(StruckOut([](glm::vec2 p) { return Union(SpeakerDistance(p), SoundWavesDistance(p)); }), White);
}

void PaintMusicOff(SpriteCanvas& canvas) { canvas.Fill(StruckOut(NotesDistance), White); }

}  // namespace

void RegisterGameSprites() {
    // The coin, apple and gift carry their own colours (draw them with a white tint); the knife is
    // white so an image's colour tints it.
    SpriteRasterizer::Register("coin", PaintCoin);
    SpriteRasterizer::Register("apple", PaintApple);
    SpriteRasterizer::Register("gift", PaintGift);
    SpriteRasterizer::Register("heart", PaintHeart);
    SpriteRasterizer::Register("knife", PaintKnife);
    RegisterBoosterSprites();
    SpriteRasterizer::Register("knife-icon", PaintKnifeIcon);
    // The settings' off states, white as the engine's icons are.
    SpriteRasterizer::Register("sound-off", PaintSoundOff);
    SpriteRasterizer::Register("music-off", PaintMusicOff);
    RegisterRewardSprites();
}

}  // namespace scenes
