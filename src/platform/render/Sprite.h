#pragma once

#include <optional>
#include <string_view>

namespace platform {

// Procedural images for widgets, white so an image's colour tints them. A game adds pictures of
// its own with SpriteRasterizer::Register; they take the values from BuiltInSpriteCount on.
enum class Sprite {
    Circle,
    RoundedSquare,
    Gear,
    Star,
    Lock,
    Arrow,  // points right; rotate for other directions
    Play,
    Music,
    Sound,
    Mute,
    Close,
    Check,
    Clock,
    Hourglass,
    Skip,
};

inline constexpr int BuiltInSpriteCount = 15;
// Every atlas cell, built-in or free for a registered picture.
inline constexpr int SpriteCount = 40;

// Lower-case names for content files: "circle", "rounded-square", "gear", ..., and the names
// registered pictures were given. A free cell has the empty name.
std::string_view SpriteName(Sprite sprite);
std::optional<Sprite> ParseSprite(std::string_view name);

}  // namespace platform
