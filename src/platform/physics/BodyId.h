#pragma once

#include <functional>

#include "platform/SlotMap.h"

namespace platform {

// Names one body of a PhysicsWorld. The generation makes an id stale once its body is removed, even after the
// slot is reused; a default-constructed id names no body.
struct BodyId : SlotHandle {
    bool IsNull() const { return generation == 0; }
    friend bool operator==(const BodyId&, const BodyId&) = default;
};

}  // namespace platform

template <>
struct std::hash<platform::BodyId> {
    std::size_t operator()(const platform::BodyId& id) const noexcept { return std::hash<std::uint64_t>{}(id.Key()); }
};
