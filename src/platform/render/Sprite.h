#pragma once

#include <optional>
#include <string_view>

namespace platform {

// Procedural images for widgets. Most are white so an image's colour tints them; Coin, Apple
// and Gift carry their own colours (draw them with a white tint).
enum class Sprite {
    Circle,
    RoundedSquare,
    Coin,
    Apple,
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
    Gift,
    Knife,
    Clock,
    Hourglass,
    Skip,
};

inline constexpr int SpriteCount = 19;

// Lower-case names for content files: "circle", "rounded-square", "coin", ...
std::string_view SpriteName(Sprite sprite);
std::optional<Sprite> ParseSprite(std::string_view name);

}  // namespace platform
