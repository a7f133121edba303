/*
 * Draws widget icons from distance formulas and packs them into one atlas image. A sprite's number
 * links everything: numbers below BuiltInSpriteCount index a fixed name table and a switch of
 * shapes, and higher ones index a process-wide registry of pictures added at run time. Names
 * resolve to numbers through the same two tables, and rasterizing a number runs either the switch
 * or the registered painter on a fresh canvas. The registry is shared state behind a mutex. An
 * atlas holds the pictures registered when it was built, so registration has to come before that.
 */
#include "platform/render/SpriteRasterizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

#include <glm/gtc/constants.hpp>

namespace platform {

namespace {

// Indexed by the enum's value, so the order here must match Sprite exactly; a swapped pair would
// make names draw the wrong icon.
constexpr std::array<std::string_view, BuiltInSpriteCount> Names = {
    "circle", "rounded-square", "gear",  "star",  "lock",  "arrow",     "play", "music",
    "sound",  "mute",           "close", "check", "clock", "hourglass", "skip"};

// A picture's position in the registry fixes its sprite number: position 0 is sprite 15, position
// 1 is sprite 16.
struct Registered {
    std::string name;
    SpritePainter painter;
};

// The pictures a game added, in the cells after the built-in ones.
struct Registry {
    // Held for every read or write of the pictures, and not recursive, so code running under it
    // must not call back into functions that lock it.
    std::mutex mutex;
    std::deque<Registered> pictures;  // a deque: the names stay put as pictures are added
};

// The static is built on the first call, under the language's thread-safe initialization, so a
// picture can be registered even during another file's static initialization.
Registry& Pictures() {
    static Registry registry;
    return registry;
}

const glm::vec4 White{1.0f};

// Shared by Sound and Mute so that the speaker is identical in both icons.
void DrawSpeaker(SpriteCanvas& canvas) { canvas.Fill(SpeakerDistance, White); }

// Shapes are given in fractions of the cell, with y growing downward, so one description serves
// every pixel size. A value without a case leaves the canvas as it was.
void Draw(SpriteCanvas& canvas, Sprite sprite) {
    const glm::vec2 centre(0.5f);
    switch (sprite) {
        case Sprite::Circle: canvas.Fill([&](glm::vec2 p) { return CircleDistance(p, centre, 0.46f); }, White); break;
        case Sprite::RoundedSquare:
            canvas.Fill([&](glm::vec2 p) { return BoxDistance(p, centre, {0.44f, 0.44f}, 0.12f); }, White);
            break;
        case Sprite::Gear:
            canvas.Fill(
                [&](glm::vec2 p) {
                    float distance = CircleDistance(p, centre, 0.30f);
                    // Eight teeth stand 45 degrees apart. The sample point is turned instead of
                    // the tooth, so one box at the top serves them all; it spans y 0.05 to 0.25
                    // and overlaps the disc, whose edge is at 0.20.
                    for (int tooth = 0; tooth < 8; ++tooth) {
                        const glm::vec2 q = Rotate(p, centre, glm::pi<float>() * float(tooth) / 4.0f);
                        distance = Union(distance, BoxDistance(q, {0.5f, 0.15f}, {0.07f, 0.1f}, 0.02f));
                    }
                    // The hub hole is cut last, after the teeth have joined the disc.
                    return Subtract(distance, CircleDistance(p, centre, 0.13f));
                },
                White);
            break;
        case Sprite::Star: {
            // Computed once outside the lambda, which runs for each sample point.
            const std::vector<glm::vec2> star = StarPoints({0.5f, 0.53f}, 0.46f, 0.2f, 5);
            canvas.Fill([&](glm::vec2 p) { return PolygonDistance(p, star); }, White);
            break;
        }
        case Sprite::Lock:
            canvas.Fill(
                [](glm::vec2 p) {
                    // Taking abs of the circle's distance and subtracting 0.05 leaves a ring from
                    // radius 0.12 to 0.22; the max with p.y - 0.45 keeps only its upper part. The
                    // legs below sit at 0.5 ± 0.17 to continue it.
                    const float shackle =
                        std::max(std::abs(CircleDistance(p, {0.5f, 0.4f}, 0.17f)) - 0.05f, p.y - 0.45f);
                    const float legs = Union(BoxDistance(p, {0.33f, 0.5f}, {0.05f, 0.08f}),
                                             BoxDistance(p, {0.67f, 0.5f}, {0.05f, 0.08f}));
                    const float body = BoxDistance(p, {0.5f, 0.68f}, {0.3f, 0.22f}, 0.06f);
                    const float keyhole =
                        Union(CircleDistance(p, {0.5f, 0.64f}, 0.055f), BoxDistance(p, {0.5f, 0.74f}, {0.022f, 0.07f}));
                    // The keyhole is subtracted from the body alone, before the shackle is joined.
                    return Union(Union(shackle, legs), Subtract(body, keyhole));
                },
                White);
            break;
        case Sprite::Arrow:
            canvas.Fill(
                [](glm::vec2 p) {
                    return Union(BoxDistance(p, {0.36f, 0.5f}, {0.26f, 0.08f}, 0.03f),
                                 PolygonDistance(p, {{0.52f, 0.2f}, {0.92f, 0.5f}, {0.52f, 0.8f}}));
                },
                White);
            break;
        case Sprite::Play:
            canvas.Fill(
                [](glm::vec2 p) {
                    // Subtracting a constant from a distance pushes the outline outward by 0.02
                    // and rounds the corners.
                    return PolygonDistance(p, {{0.22f, 0.1f}, {0.88f, 0.5f}, {0.22f, 0.9f}}) - 0.02f;
                },
                White);
            break;
        case Sprite::Music: canvas.Fill(NotesDistance, White); break;
        case Sprite::Sound:
            DrawSpeaker(canvas);
            canvas.Fill(SoundWavesDistance, White);
            break;
        case Sprite::Mute:
            DrawSpeaker(canvas);
            canvas.Fill(
                [](glm::vec2 p) {
                    return Union(SegmentDistance(p, {0.6f, 0.36f}, {0.86f, 0.64f}, 0.04f),
                                 SegmentDistance(p, {0.6f, 0.64f}, {0.86f, 0.36f}, 0.04f));
                },
                White);
            break;
        case Sprite::Close:
            canvas.Fill(
                [](glm::vec2 p) {
                    return Union(SegmentDistance(p, {0.18f, 0.18f}, {0.82f, 0.82f}, 0.08f),
                                 SegmentDistance(p, {0.18f, 0.82f}, {0.82f, 0.18f}, 0.08f));
                },
                White);
            break;
        case Sprite::Check:
            canvas.Fill(
                [](glm::vec2 p) {
                    return Union(SegmentDistance(p, {0.14f, 0.52f}, {0.4f, 0.78f}, 0.08f),
                                 SegmentDistance(p, {0.4f, 0.78f}, {0.86f, 0.24f}, 0.08f));
                },
                White);
            break;
        case Sprite::Clock:
            canvas.Fill(
                [&](glm::vec2 p) {
                    // A ring again: radius 0.38 with 0.06 either side, so 0.32 to 0.44.
                    const float ring = std::abs(CircleDistance(p, centre, 0.38f)) - 0.06f;
                    const float hands = Union(SegmentDistance(p, centre, {0.5f, 0.24f}, 0.045f),
                                              SegmentDistance(p, centre, {0.68f, 0.6f}, 0.045f));
                    return Union(ring, hands);
                },
                White);
            break;
        case Sprite::Hourglass:
            canvas.Fill(
                [](glm::vec2 p) {
                    const float bars = Union(BoxDistance(p, {0.5f, 0.1f}, {0.3f, 0.04f}, 0.02f),
                                             BoxDistance(p, {0.5f, 0.9f}, {0.3f, 0.04f}, 0.02f));
                    // Two trapezoids meet at y 0.5 in a neck 0.04 wide.
                    const float glass =
                        Union(PolygonDistance(p, {{0.26f, 0.14f}, {0.74f, 0.14f}, {0.52f, 0.5f}, {0.48f, 0.5f}}),
                              PolygonDistance(p, {{0.48f, 0.5f}, {0.52f, 0.5f}, {0.74f, 0.86f}, {0.26f, 0.86f}}));
                    return Union(bars, glass);
                },
                White);
            break;
        case Sprite::Skip:
            canvas.Fill(
                [](glm::vec2 p) {
                    const float first = PolygonDistance(p, {{0.1f, 0.2f}, {0.46f, 0.5f}, {0.1f, 0.8f}});
                    const float second = PolygonDistance(p, {{0.44f, 0.2f}, {0.8f, 0.5f}, {0.44f, 0.8f}});
                    return Union(Union(first, second), BoxDistance(p, {0.85f, 0.5f}, {0.045f, 0.3f}));
                },
                White);
            break;
    }
}

}  // namespace

std::string_view SpriteName(Sprite sprite) {
    const int index = static_cast<int>(sprite);
    if (index >= 0 && index < BuiltInSpriteCount) {
        return Names[static_cast<std::size_t>(index)];
    }
    Registry& registry = Pictures();
    const std::lock_guard lock(registry.mutex);
    // A negative index wraps to a huge slot here; the index test in the return rejects it, and the
    // result is the empty name.
    const std::size_t slot = std::size_t(index - BuiltInSpriteCount);
    // The name lives as long as the registry: a picture is repainted in place, never removed.
    return index >= BuiltInSpriteCount && slot < registry.pictures.size()
               ? std::string_view(registry.pictures[slot].name)
               : std::string_view();
}

// Matches exactly, case included. Built-in names are tried first and need no lock; an empty name
// finds nothing, since Register refuses it.
std::optional<Sprite> ParseSprite(std::string_view name) {
    for (std::size_t i = 0; i < Names.size(); ++i) {
        if (Names[i] == name) {
            return static_cast<Sprite>(i);
        }
    }
    Registry& registry = Pictures();
    const std::lock_guard lock(registry.mutex);
    for (std::size_t i = 0; i < registry.pictures.size(); ++i) {
        if (registry.pictures[i].name == name) {
            return static_cast<Sprite>(BuiltInSpriteCount + int(i));
        }
    }
    return std::nullopt;
}

std::optional<Sprite> SpriteRasterizer::Register(std::string_view name, SpritePainter painter) {
    if (name.empty() || !painter) {
        return std::nullopt;
    }
    // ParseSprite would always find the built-in first, so a picture under such a name could not
    // be reached by name.
    if (std::find(Names.begin(), Names.end(), name) != Names.end()) {
        return std::nullopt;
    }
    Registry& registry = Pictures();
    const std::lock_guard lock(registry.mutex);
    // A known name keeps its number and only changes its painter. This comes before the capacity
    // check, so repainting still works when every cell is taken.
    for (std::size_t i = 0; i < registry.pictures.size(); ++i) {
        if (registry.pictures[i].name == name) {
            registry.pictures[i].painter = std::move(painter);
            return static_cast<Sprite>(BuiltInSpriteCount + int(i));
        }
    }
    // With 15 built-in sprites and 40 cells, the 26th new picture is refused.
    if (BuiltInSpriteCount + int(registry.pictures.size()) >= SpriteCount) {
        return std::nullopt;
    }
    registry.pictures.push_back({std::string(name), std::move(painter)});
    // The size already counts the new picture, hence the minus one: the first gets 15 + 1 - 1 =
    // 15.
    return static_cast<Sprite>(BuiltInSpriteCount + int(registry.pictures.size()) - 1);
}

RgbaImage SpriteRasterizer::Rasterize(Sprite sprite, int size, SpriteEvaluation evaluation) {
    SpriteCanvas canvas(std::max(size, 4), evaluation);
    const int index = static_cast<int>(sprite);
    if (index >= 0 && index < BuiltInSpriteCount) {
        Draw(canvas, sprite);
    } else if (index >= BuiltInSpriteCount) {
        // The painter is copied under the lock and run after its release, so it may itself look up
        // or register sprites without deadlock, and a concurrent repaint cannot destroy it
        // mid-run. A free cell leaves it empty and nothing is painted.
        SpritePainter painter;
        {
            Registry& registry = Pictures();
            const std::lock_guard lock(registry.mutex);
            const std::size_t slot = std::size_t(index - BuiltInSpriteCount);
            if (slot < registry.pictures.size()) {
                painter = registry.pictures[slot].painter;
            }
        }
        if (painter) {
            painter(canvas);
        }
    }
    return canvas.Image();
}

RgbaImage SpriteRasterizer::Atlas(int cellSize, int columns) {
    // The same minimum as in Rasterize; otherwise a cell's image would be larger than the space
    // reserved for it.
    cellSize = std::max(cellSize, 4);
    columns = std::clamp(columns, 1, SpriteCount);
    // Rounds up: 40 cells in 7 columns give 46 / 7 = 6 rows, and the last two places stay
    // transparent.
    const int rows = (SpriteCount + columns - 1) / columns;
    RgbaImage atlas(cellSize * columns, cellSize * rows);
    for (int i = 0; i < SpriteCount; ++i) {
        const RgbaImage cell = Rasterize(static_cast<Sprite>(i), cellSize);
        // Cells run left to right, then down: with 7 columns, sprite 16 lands in column 2, row 2.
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
