#include "platform/Object.h"

namespace platform {

ObjectRegistry& ObjectRegistry::Instance() {
    static ObjectRegistry registry;
    return registry;
}

ObjectId ObjectRegistry::Register(Object* object) {
    std::uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_slots.size());
        _slots.push_back({});
    }
    Slot& slot = _slots[index];
    slot.object = object;
    if (++slot.generation == 0) slot.generation = 1;
    return {index, slot.generation};
}

void ObjectRegistry::Unregister(ObjectId id) {
    if (id.index >= _slots.size() || _slots[id.index].generation != id.generation) return;
    Slot& slot = _slots[id.index];
    slot.object = nullptr;
    if (++slot.generation == 0) slot.generation = 1;
    _free.push_back(id.index);
}

}  // namespace platform
