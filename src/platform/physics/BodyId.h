#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// Names one body of a PhysicsWorld. The generation makes an id stale once its body is removed, even after the
// slot is reused; a default-constructed id names no body.
struct BodyId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    bool IsNull() const { return generation == 0; }
    friend bool operator==(const BodyId&, const BodyId&) = default;
};

} // namespace platform

template <>
struct std::hash<platform::BodyId> {
    std::size_t operator()(const platform::BodyId& id) const noexcept
    {
        return std::hash<std::uint64_t>{}((std::uint64_t(id.generation) << 32) | id.index);
    }
};
