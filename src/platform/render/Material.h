#pragma once

#include <optional>
#include <string_view>

namespace platform {

// The surface look of a mesh; each has its own diffuse and specular response in the shader.
enum class Material {
    Wood,    // warm, rough, with a fine grain
    Metal,   // strong, tight highlight and a sky reflection
    Glossy,  // smooth and shiny, like fruit skin or lacquer
    Paper,   // matte
    Stone,   // rough, speckled
    Ice,     // cold, glossy, bright at grazing angles
};

inline constexpr int MaterialCount = 6;

// The lower-case name used in content files: "wood", "metal", "glossy", "paper", "stone", "ice".
// "fruit", the older name of "glossy", still reads as Glossy.
std::string_view MaterialName(Material material);
std::optional<Material> ParseMaterial(std::string_view name);

}  // namespace platform
