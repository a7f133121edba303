#pragma once

#include <cstddef>

#include "platform/SlotMap.h"

namespace platform {

// Identifies a live object: a slot in the registry and the generation of its occupant, so an
// id of a destroyed object never resolves to a later object that reuses the slot.
using ObjectId = SlotHandle;

class Object;

// The table of live objects of one running game. Every Object registers itself on construction
// and leaves on destruction; handles resolve through it.
class ObjectRegistry {
public:
    // The table of the game running on this thread (GameContext.h).
    static ObjectRegistry& Instance();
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
