#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LayerCollision { Ignore, Collide };

// Named layers and their symmetric collision matrix. "Default" is layer 0; "Obstacle" and "Bounced" exist from
// the start. A new layer collides with every layer until told otherwise.
class PhysicsLayers {
public:
    static constexpr int MaxLayers = 32;
    static constexpr int DefaultLayer = 0;

    PhysicsLayers();

    // Returns the index of the layer, registering it if new; throws std::length_error when all slots are taken
    // and std::invalid_argument for an empty name.
    int Add(std::string_view name);
    // -1 when no layer has that name.
    int IndexOf(std::string_view name) const;
    const std::string& NameOf(int layer) const;
    int Count() const { return static_cast<int>(_names.size()); }

    void SetCollision(int first, int second, LayerCollision collision);
    bool Collides(int first, int second) const;
    // Bit i is set when the layer collides with layer i.
    std::uint32_t MaskOf(int layer) const;

private:
    void Check(int layer) const;

    std::vector<std::string> _names;
    std::array<std::uint32_t, MaxLayers> _masks{};
};

}  // namespace platform
