#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

// Names an entry of a SlotMap: the slot and the generation of the occupant it was given to. A
// handle with generation 0 names nothing; a handle to a removed entry never names the entry
// that reuses its slot.
struct SlotHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    explicit operator bool() const { return generation != 0; }
    // One number for maps and hashes; distinct for distinct handles.
    std::uint64_t Key() const { return (std::uint64_t(index) << 32) | generation; }
    friend bool operator==(const SlotHandle&, const SlotHandle&) = default;
};

// A table of values named by handles. Insert reuses freed slots, most recently freed first.
// Removing an entry moves its slot to the next generation (skipping 0 when the count wraps past
// 2^32 - 1), so every older handle to that slot stops resolving. Pointers from Resolve stay valid
// until the next Insert.
//
// Id is SlotHandle or a type derived from it, so that handles of different tables do not mix.
template <class T, class Id = SlotHandle>
class SlotMap {
public:
    SlotMap() = default;
    // New slots start at `firstGeneration` (not 0); lets a test reach the wrap without four
    // billion removals.
    explicit SlotMap(std::uint32_t firstGeneration) : _firstGeneration(firstGeneration ? firstGeneration : 1) {}

    Id Insert(T value) {
        std::uint32_t index;
        if (!_free.empty()) {
            index = _free.back();
            _free.pop_back();
        } else {
            index = std::uint32_t(_slots.size());
            _slots.push_back(Slot{std::nullopt, _firstGeneration});
        }
        Slot& slot = _slots[index];
        slot.value.emplace(std::move(value));
        ++_liveCount;
        return MakeId(index, slot.generation);
    }

    // Destroys the entry; false (and nothing changes) when the handle is empty or stale.
    bool Erase(Id id) {
        if (!Resolve(id)) return false;
        Slot& slot = _slots[id.index];
        slot.value.reset();
        slot.generation = NextGeneration(slot.generation);
        _free.push_back(id.index);
        --_liveCount;
        return true;
    }

    // The entry the handle names, or null when it is empty, stale or was never given out.
    T* Resolve(Id id) {
        if (id.index >= _slots.size()) return nullptr;
        Slot& slot = _slots[id.index];
        return slot.value && id.generation != 0 && slot.generation == id.generation ? &*slot.value : nullptr;
    }
    const T* Resolve(Id id) const { return const_cast<SlotMap*>(this)->Resolve(id); }
    bool Contains(Id id) const { return Resolve(id) != nullptr; }

    // The handle of the entry now in slot `index`, or an empty one when the slot is free.
    Id IdAt(std::uint32_t index) const {
        return index < _slots.size() && _slots[index].value ? MakeId(index, _slots[index].generation) : Id{};
    }
    // The live entry in slot `index`; the slot must hold one.
    T& At(std::uint32_t index) { return *_slots[index].value; }
    const T& At(std::uint32_t index) const { return *_slots[index].value; }

    std::size_t Size() const { return _liveCount; }
    // One past the highest slot index ever used.
    std::uint32_t SlotCount() const { return std::uint32_t(_slots.size()); }

    // The live entries in slot order, for a range-for; the loop may not insert or erase.
    auto Values() { return ValueRange<SlotMap>{this}; }
    auto Values() const { return ValueRange<const SlotMap>{this}; }

    // Visits the live entries in slot order; `visit` may not insert or erase.
    template <class Visit>
    void ForEach(Visit&& visit) {
        for (std::uint32_t index = 0; index < _slots.size(); ++index)
            if (_slots[index].value) visit(MakeId(index, _slots[index].generation), *_slots[index].value);
    }
    template <class Visit>
    void ForEach(Visit&& visit) const {
        for (std::uint32_t index = 0; index < _slots.size(); ++index)
            if (_slots[index].value) visit(MakeId(index, _slots[index].generation), *_slots[index].value);
    }

    // Destroys every entry; all handles given out turn stale.
    void Clear() {
        for (std::uint32_t index = 0; index < _slots.size(); ++index)
            if (_slots[index].value) Erase(MakeId(index, _slots[index].generation));
    }

    static std::uint32_t NextGeneration(std::uint32_t generation) {
        return generation == UINT32_MAX ? 1 : generation + 1;
    }

private:
    struct Slot {
        std::optional<T> value;
        std::uint32_t generation = 1;  // the generation of the occupant, or of the next one when free
    };

    template <class Map>
    struct ValueRange {
        Map* map;
        struct Iterator {
            Map* map;
            std::uint32_t index;
            void SkipFree() {
                while (index < map->_slots.size() && !map->_slots[index].value) ++index;
            }
            auto& operator*() const { return *map->_slots[index].value; }
            Iterator& operator++() {
                ++index;
                SkipFree();
                return *this;
            }
            bool operator==(const Iterator& other) const { return index == other.index; }
        };
        Iterator begin() const {
            Iterator it{map, 0};
            it.SkipFree();
            return it;
        }
        Iterator end() const { return {map, std::uint32_t(map->_slots.size())}; }
    };

    static Id MakeId(std::uint32_t index, std::uint32_t generation) {
        Id id{};
        id.index = index;
        id.generation = generation;
        return id;
    }

    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _free;
    std::size_t _liveCount = 0;
    std::uint32_t _firstGeneration = 1;
};

}  // namespace platform

template <>
struct std::hash<platform::SlotHandle> {
    std::size_t operator()(const platform::SlotHandle& handle) const noexcept {
        return std::hash<std::uint64_t>{}(handle.Key());
    }
};
