#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/SpriteRasterizer.h"
#include "scenes/GameSprites.h"

using namespace platform;

namespace {
constexpr int Size = 64;

// Takes a point as fractions of the image from its top left and truncates to a pixel: 0.24 of 64
// is 15.36, so pixel 15. Fractions must stay below 1, since 1 would give an index just past the
// edge.
glm::u8vec4 Sample(const RgbaImage& image, float u, float v) {
    return image.At(int(u * float(image.width)), int(v * float(image.height)));
}
}  // namespace

TEST(SpriteRasterizer, EverySpriteIsPremultipliedVisibleAndKeepsItsCornersClear) {
    scenes::RegisterGameSprites();
    int named = 0;
    for (int i = 0; i < SpriteCount; ++i) {
        const auto sprite = static_cast<Sprite>(i);
        if (SpriteName(sprite).empty()) {
            continue;  // a free cell
        }
        ++named;
        SCOPED_TRACE(std::string(SpriteName(sprite)));
        // Name and sprite must lead back to each other, which would fail if two cells shared a
        // name.
        EXPECT_EQ(ParseSprite(SpriteName(sprite)), sprite);
        const RgbaImage image = SpriteRasterizer::Rasterize(sprite, Size);
        ASSERT_EQ(image.width, Size);
        int opaque = 0;
        for (int y = 0; y < Size; ++y) {
            for (int x = 0; x < Size; ++x) {
                const glm::u8vec4 p = image.At(x, y);
                // With premultiplied colour no channel can exceed the alpha. A brighter channel
                // would add light at the soft edges when the sprite is blended.
                ASSERT_LE(std::max({p.x, p.y, p.z}), p.w) << "not premultiplied at " << x << "," << y;
                opaque += p.w > 240 ? 1 : 0;
            }
        }
        // The limit is 4096 / 12, so more than 341 nearly opaque pixels. It catches a named sprite
        // whose painter draws next to nothing.
        EXPECT_GT(opaque, Size * Size / 12) << "too little ink";
        for (const auto& [x, y] :
             {std::pair{0, 0}, std::pair{Size - 1, 0}, std::pair{0, Size - 1}, std::pair{Size - 1, Size - 1}}) {
            EXPECT_EQ(image.At(x, y).w, 0);
        }
    }
    EXPECT_GE(named, BuiltInSpriteCount + 4);
    EXPECT_EQ(ParseSprite("unicorn"), std::nullopt);
}

// Each case pairs a point that must be covered with one that must be clear, so neither an empty
// nor a completely filled image can pass.
TEST(SpriteRasterizer, ShapesHaveTheirInkWhereTheyShouldAndNowhereElse) {
    struct Case {
        Sprite Image;
        glm::vec2 Inked;
        glm::vec2 Clear;
    };
    const Case cases[] = {
        {Sprite::Gear, {0.5f, 0.24f}, {0.5f, 0.5f}},    // a ring of teeth round a hole
        {Sprite::Play, {0.4f, 0.5f}, {0.8f, 0.15f}},    // a triangle pointing right
        {Sprite::Arrow, {0.85f, 0.5f}, {0.15f, 0.2f}},  // head on the right
        {Sprite::Close, {0.5f, 0.5f}, {0.5f, 0.15f}},   // an X
        {Sprite::Clock, {0.5f, 0.13f}, {0.3f, 0.5f}},   // a ring with hands
        {Sprite::Lock, {0.5f, 0.85f}, {0.5f, 0.4f}},    // body below, shackle's hole above
        {Sprite::Star, {0.5f, 0.2f}, {0.12f, 0.88f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(SpriteName(c.Image)));
        const RgbaImage image = SpriteRasterizer::Rasterize(c.Image, Size);
        EXPECT_GT(Sample(image, c.Inked.x, c.Inked.y).w, 200);
        EXPECT_LT(Sample(image, c.Clear.x, c.Clear.y).w, 20);
    }
    scenes::RegisterGameSprites();
    // The game's sprites must be registered first: ParseSprite gives nullopt for an unknown name,
    // and that must not be dereferenced.
    const glm::u8vec4 coin = Sample(SpriteRasterizer::Rasterize(*ParseSprite("coin"), Size), 0.5f, 0.2f);
    EXPECT_GT(coin.x, 200);
    EXPECT_GT(coin.x, coin.z + 100) << "gold, not white";
    const glm::u8vec4 apple = Sample(SpriteRasterizer::Rasterize(*ParseSprite("apple"), Size), 0.5f, 0.7f);
    // The comparison is strict, so a clear pixel fails as well, 0 not being greater than 0.
    EXPECT_GT(apple.x, 3 * apple.y) << "red";
}

TEST(SpriteRasterizer, AtlasPutsEachSpriteInItsCell) {
    // Cells of 32 pixels in 8 columns make the width of 256; the height of 160 is five rows.
    const RgbaImage atlas = SpriteRasterizer::Atlas(32, 8);
    EXPECT_EQ(atlas.width, 256);
    EXPECT_EQ(atlas.height, 160);
    const RgbaImage gear = SpriteRasterizer::Rasterize(Sprite::Gear, 32);
    const int index = static_cast<int>(Sprite::Gear);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Cells fill row by row. An index of 10 would be column 2 of row 1, with its corner at
            // (64, 32).
            ASSERT_EQ(atlas.At((index % 8) * 32 + x, (index / 8) * 32 + y), gear.At(x, y));
        }
    }
}

TEST(SpriteRasterizer, RegisteredPicturesTakeFreeCellsByNameAndRepaintInPlace) {
    scenes::RegisterGameSprites();
    const auto coin = ParseSprite("coin");
    ASSERT_TRUE(coin.has_value());
    EXPECT_GE(static_cast<int>(*coin), BuiltInSpriteCount);
    EXPECT_EQ(SpriteName(*coin), "coin");
    // Registering the game's pictures again keeps them where they are.
    scenes::RegisterGameSprites();
    EXPECT_EQ(ParseSprite("coin"), coin);

    const auto square = [](SpriteCanvas& canvas) {
        canvas.Fill([](glm::vec2 p) { return BoxDistance(p, glm::vec2(0.5f), glm::vec2(0.3f)); }, glm::vec4(1.0f));
    };
    const auto dot = [](SpriteCanvas& canvas) {
        canvas.Fill([](glm::vec2 p) { return CircleDistance(p, glm::vec2(0.5f), 0.1f); }, glm::vec4(1.0f));
    };
    const auto test = SpriteRasterizer::Register("test-square", square);
    ASSERT_TRUE(test.has_value());
    EXPECT_EQ(ParseSprite("test-square"), test);
    EXPECT_GT(Sample(SpriteRasterizer::Rasterize(*test, Size), 0.25f, 0.25f).w, 200);
    EXPECT_EQ(SpriteRasterizer::Register("test-square", dot), test);
    EXPECT_EQ(Sample(SpriteRasterizer::Rasterize(*test, Size), 0.25f, 0.25f).w, 0) << "repainted";
    // The pictures stay registered for the whole process: what this case adds is left as a picture any sprite
    // would be (visible, corners clear), so a case that checks every sprite passes after it too.
    SpriteRasterizer::Register("test-square", square);

    // Built-in names and empty names are not taken over; a picture without a painter is refused.
    EXPECT_EQ(SpriteRasterizer::Register("gear", square), std::nullopt);
    EXPECT_EQ(SpriteRasterizer::Register("", square), std::nullopt);
    EXPECT_EQ(SpriteRasterizer::Register("test-none", SpritePainter{}), std::nullopt);
    EXPECT_EQ(ParseSprite("gear"), Sprite::Gear);

    // Once every cell is taken a new name is refused and nothing already there moves.
    std::vector<Sprite> added;
    for (int i = 0; i < SpriteCount; ++i) {
        if (auto sprite = SpriteRasterizer::Register("test-fill-" + std::to_string(i), square))
            added.push_back(*sprite);
    }
    EXPECT_LT(int(added.size()), SpriteCount);
    EXPECT_EQ(SpriteRasterizer::Register("test-one-more", square), std::nullopt);
    for (const Sprite sprite : added) {
        EXPECT_LT(static_cast<int>(sprite), SpriteCount);
    }
    EXPECT_EQ(ParseSprite("coin"), coin);

    // Out of range gives a clear image rather than reading past the set.
    const RgbaImage outside = SpriteRasterizer::Rasterize(static_cast<Sprite>(SpriteCount + 5), Size);
    EXPECT_EQ(Sample(outside, 0.5f, 0.5f).w, 0);
}

// Fill skips the shape's evaluation in tiles wholly outside or inside it; every sprite, the game's own included,
// must come out exactly as when every pixel is evaluated, at the atlas's cell size and at one that leaves partial
// tiles at the edges.
TEST(SpriteRasterizer, TilesPaintEverySpriteExactlyAsEveryPixelDoes) {
    scenes::RegisterGameSprites();
    for (const int size : {128, 61}) {
        for (int i = 0; i < SpriteCount; ++i) {
            const auto sprite = static_cast<Sprite>(i);
            if (SpriteName(sprite).empty()) continue;
            SCOPED_TRACE(std::string(SpriteName(sprite)) + " at " + std::to_string(size));
            const RgbaImage tiles = SpriteRasterizer::Rasterize(sprite, size, SpriteEvaluation::Tiles);
            const RgbaImage reference = SpriteRasterizer::Rasterize(sprite, size, SpriteEvaluation::EveryPixel);
            ASSERT_EQ(tiles.width, reference.width);
            int differing = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) differing += tiles.At(x, y) != reference.At(x, y) ? 1 : 0;
            EXPECT_EQ(differing, 0) << "pixels that differ";
        }
    }
}
