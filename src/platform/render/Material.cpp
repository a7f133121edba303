/*
 * Converts between Material values and their content-file names through one table indexed by the
 * enumerator's value.
 */
#include "platform/render/Material.h"

#include <array>

namespace platform {

namespace {
// Entries must follow the enumerators' order: Metal is 1, so Names[1] must be "metal".
constexpr std::array<std::string_view, MaterialCount> Names = {"wood", "metal", "glossy", "paper", "stone", "ice"};
}

std::string_view MaterialName(Material material) { return Names[static_cast<std::size_t>(material)]; }

std::optional<Material> ParseMaterial(std::string_view name) {
    for (std::size_t i = 0; i < Names.size(); ++i) {
        if (Names[i] == name) {
            return static_cast<Material>(i);
        }
    }
    if (name == "fruit") {
        return Material::Glossy;
    }
    return std::nullopt;
}

}  // namespace platform
