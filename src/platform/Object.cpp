#include "platform/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace platform {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    std::string text = status == 0 && name ? name.get() : type.name();
    // Types local to a source file read as their plain names.
    for (std::size_t at; (at = text.find("(anonymous namespace)::")) != std::string::npos;) text.erase(at, 23);
    return text;
}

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
