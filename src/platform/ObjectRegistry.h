#pragma once

#include <cstddef>

#include "platform/SlotMap.h"

namespace platform {

// Identifies a live object: a slot in the registry and the generation of its occupant, so an
// id of a destroyed object never resolves to a later object that reuses the slot.
using ObjectId = SlotHandle;

class Object;

// Process-wide table of live objects. Every Object registers itself on construction and
// leaves on destruction; handles resolve through it.
class ObjectRegistry {
public:
    static ObjectRegistry& Instance() {
        static ObjectRegistry registry;
        return registry;
    }
    ObjectId Register(Object* object) { return _objects.Insert(object); }
    // Does nothing for an id that no longer names a registered object.
    void Unregister(ObjectId id) { _objects.Erase(id); }
    Object* Resolve(ObjectId id) const {
        Object* const* object = _objects.Resolve(id);
        return object ? *object : nullptr;
    }
    std::size_t LiveCount() const { return _objects.Size(); }

private:
    SlotMap<Object*, ObjectId> _objects;
};

}  // namespace platform
